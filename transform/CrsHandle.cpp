#include "transform/CrsHandle.h"

#include "transform/TransformNames.h"

#include "geo2/coordmgr/wkt_services/wkt_tree_edits.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"

namespace
{
using Vek::geo2::wkt::wkt_object;

constexpr double kRadiansPerDegree = 0.017453292519943295;

Vek::geo2::unit_of_measure WithAmericanMetre(Vek::geo2::unit_of_measure unit)
{
    if (unit.name == "metre")
        unit.name = "meter";
    return unit;
}

const wkt_object* FirstVdatum(const WktCrs& crs)
{
    return crs.Find("VDATUM");
}

// The dataset's WKT of the code, written with TOWGS84 and WKT-style names.
std::string DatasetWkt(const WktCrs& crs, int64_t code)
{
    Vek::geo2::EpsgDatabase* epsg = crs.Epsg();
    if (!epsg)
        return {};
    std::string errors;
    return epsg->GetCrsWkt(code, true, 1, errors);
}

std::string ManagerWkt(Vek::geo2::coordinate_manager& manager)
{
    Vek::geo2::wkt::wkt_writer writer(0);
    return writer.crs_wkt(manager, true);
}

int64_t VerticalCodeOf(const WktCrs& crs)
{
    return crs.Codes() ? crs.Codes()->verticalCrsCode : 0;
}
} // namespace

std::string CrsHandle::Text() const
{
    return definition ? definition->Text() : std::string();
}

std::string CrsHandle::Name() const
{
    return definition ? definition->Name() : std::string();
}

std::string CrsHandle::SystemWkt() const
{
    const wkt_object* first = definition ? definition->FirstObject() : nullptr;
    return first ? first->to_string(false) : std::string();
}

std::string CrsHandle::VerticalDatumName() const
{
    const wkt_object* vdatum = definition ? FirstVdatum(*definition) : nullptr;
    return vdatum ? vdatum->name() : empty_name;
}

std::string CrsHandle::VerticalDatumWkt() const
{
    const wkt_object* vdatum = definition ? FirstVdatum(*definition) : nullptr;
    return vdatum ? vdatum->to_string(false) : empty_name;
}

std::string CrsHandle::TransformationWkt() const
{
    return definition ? definition->TransformationText() : std::string();
}

std::string CrsHandle::HorizontalTransformationWkt() const
{
    std::string text;
    const wkt_object* tree = definition ? definition->Tree() : nullptr;
    if (!tree)
        return text;
    for (size_t i = 1; i < tree->child_count(); ++i)
    {
        const wkt_object* object = tree->child_at(i);
        if (!object->is_keyword("TRANSFORM") || object->find("VERT_CS"))
            continue;
        if (!text.empty())
            text += ',';
        text += object->to_string(false);
    }
    return text;
}

std::string CrsHandle::WktWithTransformations() const
{
    const std::string transformations = TransformationWkt();
    return SystemWkt() + (transformations.empty() ? "" : "," + transformations);
}

std::string CrsHandle::FullWkt() const
{
    const std::string transformations = TransformationWkt();
    return SystemWkt() + VerticalDatumWkt() + (transformations.empty() ? "" : "," + transformations);
}

std::string CrsHandle::BaseGeographicWkt() const
{
    // Without a GEOGCS there is no base system: a lone transformation names nothing to convert to.
    const wkt_object* geogcs = definition ? definition->Find("GEOGCS") : nullptr;
    if (!geogcs)
        return {};
    const std::string transformations = HorizontalTransformationWkt();
    return geogcs->to_string(false) + (transformations.empty() ? "" : "," + transformations);
}

std::string CrsHandle::BaseGeographicName() const
{
    const wkt_object* geogcs = definition ? definition->Find("GEOGCS") : nullptr;
    return geogcs ? geogcs->name() : std::string();
}

std::string CrsHandle::CanonicalWkt() const
{
    if (!definition)
        return {};
    std::string text;
    Vek::geo2::coordinate_manager* manager = definition->Manager();
    if (definition->HasTransformation() && manager)
        text = ManagerWkt(*manager);
    else if (const Vek::geo2::EpsgCrsCodes* codes = definition->Codes())
    {
        if (codes->horizontalIdentified)
            text = DatasetWkt(*definition, codes->HorizontalCode());
    }
    else if (manager)
        text = ManagerWkt(*manager);
    return Vek::geo2::wkt::normalize_projection_name(text);
}

std::string CrsHandle::VerticalWkt() const
{
    if (!definition || !definition->Codes())
        return {};
    if (const int64_t vertical = definition->Codes()->verticalCrsCode; vertical != 0)
        return DatasetWkt(*definition, vertical);
    const wkt_object* node = definition->Find("VERT_CS");
    return node ? node->to_string(false) : std::string();
}

double CrsHandle::HorizontalFactor() const
{
    return definition ? definition->HorizontalFactor() : 1.0;
}

double CrsHandle::VerticalFactor() const
{
    return definition ? definition->VerticalFactor() : 1.0;
}

bool CrsHandle::HasVerticalFactor() const
{
    return definition && !(definition->VerticalFactor() == 1.0);
}

Vek::geo2::unit_of_measure CrsHandle::HorizontalUnit() const
{
    return definition ? WithAmericanMetre(definition->HorizontalUnit()) : Vek::geo2::unit_of_measure(1.0, 0);
}

Vek::geo2::unit_of_measure CrsHandle::VerticalUnit() const
{
    return definition ? WithAmericanMetre(definition->VerticalUnit()) : Vek::geo2::unit_of_measure(1.0, 0);
}

std::string CrsHandle::HorizontalUnitName() const
{
    return definition ? definition->HorizontalUnit().name : std::string();
}

std::string CrsHandle::VerticalUnitAbbreviation() const
{
    if (!definition)
        return {};
    const Vek::geo2::unit_of_measure unit = definition->VerticalUnit();
    switch (unit.authority.code)
    {
    case 9001:
        return "m";
    case 9002:
        return "ft";
    case 9003:
        return "USft";
    case 9014:
        return "fath";
    default:
        return unit.alias;
    }
}

bool CrsHandle::HasVerticalUnitAbbreviation() const
{
    return !VerticalUnitAbbreviation().empty();
}

bool CrsHandle::IsValid() const
{
    return definition && definition->Code() != WktCrs::kEmptySystemCode && definition->IsValid();
}

bool CrsHandle::IsGeographic() const
{
    return definition && !definition->IsProjected();
}

bool CrsHandle::IsProjected() const
{
    return definition && definition->IsProjected();
}

bool CrsHandle::IsCompound() const
{
    return definition && definition->IsCompound();
}

bool CrsHandle::IsEngineering() const
{
    return definition && definition->IsEngineering();
}

bool CrsHandle::IsPolarStereographic() const
{
    return definition && definition->IsPolarStereographic();
}

bool CrsHandle::IsWgs84() const
{
    return definition && definition->IsWgs84Equivalent() && !definition->HasTransformation();
}

int64_t CrsHandle::Code() const
{
    return definition ? definition->Code() : 0;
}

const Vek::geo2::EpsgCrsCodes* CrsHandle::Codes() const
{
    return definition ? definition->Codes() : nullptr;
}

int32_t CrsHandle::BestCode() const
{
    const Vek::geo2::EpsgCrsCodes* codes = Codes();
    return codes ? LowerCodeHalf(codes->BestCode()) : 0;
}

bool CrsHandle::EqualsHorizontal(const CrsHandle& other) const
{
    if (!definition || !other.definition)
        return false;
    const Vek::geo2::EpsgCrsCodes* mine = definition->Codes();
    const Vek::geo2::EpsgCrsCodes* theirs = other.definition->Codes();
    if (mine && theirs && mine->horizontalIdentified && theirs->horizontalIdentified &&
        mine->HorizontalCode() != 0 && theirs->HorizontalCode() != 0)
        return mine->HorizontalCode() == theirs->HorizontalCode();
    return definition->EqualsHorizontal(other.definition.get());
}

bool CrsHandle::EqualsVertical(const CrsHandle& other, bool strict) const
{
    if (!definition || !other.definition)
        return false;
    const int64_t mine = VerticalCodeOf(*definition);
    const int64_t theirs = VerticalCodeOf(*other.definition);
    const std::string myDatum = VerticalDatumWkt();
    const std::string theirDatum = other.VerticalDatumWkt();
    if (strict)
        return mine == theirs && myDatum == theirDatum;
    if (mine != 0 && theirs != 0 && mine != theirs)
        return false;
    return myDatum.empty() || theirDatum.empty() || myDatum == theirDatum;
}

bool CrsHandle::Equals(const CrsHandle& other, bool strict) const
{
    return EqualsHorizontal(other) && EqualsVertical(other, strict);
}

double CrsHandle::Convergence(double first, double second) const
{
    const Vek::geo2::coordinate_manager* manager = definition ? definition->Manager() : nullptr;
    if (!manager)
        return 0.0;
    return manager->convergence_of({first * kRadiansPerDegree, second * kRadiansPerDegree, 0.0});
}

bool CrsHandle::ScaleFactors(double first, double second, double& firstFactor, double& secondFactor) const
{
    const Vek::geo2::coordinate_manager* manager = definition ? definition->Manager() : nullptr;
    if (!manager)
        return false;
    const auto [k1, k2] =
        manager->scale_factors_of({first * kRadiansPerDegree, second * kRadiansPerDegree, 0.0});
    firstFactor = k1;
    secondFactor = k2;
    return true;
}
