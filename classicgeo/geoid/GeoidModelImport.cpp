/*
 * Turns a grid model description of the newer geodesy into a classic catalogue entry.
 * LoadFromGeo2Catalogue looks up the entry's own id in the installed catalogue and passes the
 * description found to SetFromGridModel. That method translates the numeric codes through the
 * mapping functions, which give a default for an absent or unlisted code, so a sparse description
 * still yields an entry.
 */
#include "classicgeo/geoid/GeoidModelImport.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidModelCatalogue.h"
#include "database/geodesy/Geo2Guards.h"

#include "core/system/InstallSlot.h"

namespace
{
constinit Vek::InstallSlot<Vek::classicgeo::GeoidModelCatalogue*> installedCatalogue("geoid model catalogue");
} // namespace

Vek::classicgeo::GeoidModelIdentifier Vek::classicgeo::MakeGeoidModelIdentifier(int id)
{
    // The zero start leaves bytes 8 to 15 at zero. Id 300 gives 2C 01 and then zeros; id -2 gives
    // FE, seven times FF, then eight zeros.
    GeoidModelIdentifier identifier{};
    auto value = static_cast<uint64_t>(static_cast<int64_t>(id));
    for (std::size_t i = 0; i < 8; ++i, value >>= 8)
        identifier[i] = static_cast<uint8_t>(value & 0xFF);
    return identifier;
}

int Vek::classicgeo::ClassicGeoidId(const GeoidModelIdentifier& identifier)
{
    uint32_t value = 0;
    // Runs from byte 3 down to byte 0, so the lowest byte ends up lowest. The other twelve bytes
    // are not checked.
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | identifier[i];
    return static_cast<int>(value);
}

Vek::classicgeo::GeoidModelCatalogue* Vek::classicgeo::SetGeoidModelCatalogue(GeoidModelCatalogue* catalogue)
{
    return installedCatalogue.Install(catalogue);
}

Vek::classicgeo::GeoidModelCatalogue* Vek::classicgeo::GetGeoidModelCatalogue()
{
    return installedCatalogue.Use();
}

int CalcOptionFromGridModel(const Vek::classicgeo::GeoidModelDescription& model)
{
    switch (model.interpolation.value_or(-1))
    {
    case 1:
        return 11;
    case 2:
        return 32;
    default:
        return 10;
    }
}

int FileOptionFromGridModel(const Vek::classicgeo::GeoidModelDescription& model)
{
    // The results follow no fixed offset (9 gives 28, but 10 gives 20), so each format needs its
    // own case.
    switch (model.fileFormat.value_or(-1))
    {
    case 1:
        return 11;
    case 2:
        return 12;
    case 3:
        return 13;
    case 4:
        return 16;
    case 5:
        return 17;
    case 7:
        return 19;
    case 9:
        return 28;
    case 10:
        return 20;
    case 11:
        return 21;
    case 20:
        return 42;
    default:
        return 10;
    }
}

int FileUnitFromGridModel(const Vek::classicgeo::GeoidModelDescription& model)
{
    // Codes 2 to 4 move down by one; code 1 shares 0 with an absent unit.
    switch (model.fileUnit.value_or(-1))
    {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

int FileTypeFromGridModel(const Vek::classicgeo::GeoidModelDescription&)
{
    return 0x8000;
}

int FileDatumFromGridModel(const Vek::classicgeo::GeoidModelDescription& model)
{
    if (!model.sourceEllipsoid)
        return 0;
    if (Vek::classicgeo::IsWgs84ModelEllipsoid(*model.sourceEllipsoid))
        return -2;
    return Vek::classicgeo::IsGrs80ModelEllipsoid(*model.sourceEllipsoid) ? -3 : 0;
}

CGeoidInfo::CGeoidInfo(const Vek::classicgeo::GeoidModelDescription& description)
{
    // Must come first: parameters absent from the description leave their fields as they were.
    SetDefaults();
    SetFromGridModel(description);
}

void CGeoidInfo::SetFromGridModel(const Vek::classicgeo::GeoidModelDescription& model)
{
    // A built-in id replaces the whole entry, and nothing else of the description is used.
    if (IsBuiltInId(model.code))
    {
        *this = GetBuiltIn(model.code);
        return;
    }
    status = 1;
    id = model.code;
    CalcOption = CalcOptionFromGridModel(model);
    FileOption = FileOptionFromGridModel(model);
    FileUnit = FileUnitFromGridModel(model);
    FileType = FileTypeFromGridModel(model);
    FileDatum = FileDatumFromGridModel(model);
    const CString name(model.name);
    if (!name.IsEmpty())
        GeoidName = DatumName = name;
    const CString fileName(model.dataFileName);
    // The data file, when named, decides ShortName; the model name is only the substitute.
    if (!fileName.IsEmpty())
    {
        ShortName = ExtractFileName(fileName, true);
        if (!model.areaOfUseName.empty())
            ShortName += CString(" (") + model.areaOfUseName.c_str() + ")";
        GeoidFile = LocateGeodeticFile(fileName, CString());
    }
    else if (!name.IsEmpty())
        ShortName = name;
    if (model.noDataValue)
        Mask = *model.noDataValue;
    if (model.defaultAccuracy)
        StDev = *model.defaultAccuracy;
}

bool CGeoidInfo::LoadFromGeo2Catalogue()
{
    Geo2StartIfNeeded();
    const Vek::classicgeo::GeoidModelCatalogue* catalogue = Vek::classicgeo::GetGeoidModelCatalogue();
    if (!catalogue)
        return false;
    // The entry's id must be set before the call. When nothing is found, the entry's fields stay
    // unchanged.
    const auto model = catalogue->FindById(Vek::classicgeo::MakeGeoidModelIdentifier(id));
    if (!model)
        return false;
    SetFromGridModel(*model);
    return true;
}
