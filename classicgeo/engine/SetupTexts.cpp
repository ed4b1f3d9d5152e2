#include "classicgeo/engine/SetupTexts.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/engine/ProjectionTypeNames.h"
#include "classicgeo/geoid/ModelNames.h"
#include "classicgeo/geoid/ModelSelectionLists.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/ShiftGridFiles.h"
#include "classicgeo/shifts/ShiftInfo.h"
#include "core/system/PlatformTexts.h"
#include "database/blockfile/ByteReader.h"

#include <array>
#include <cstring>
#include <type_traits>

using Vek::classicgeo::TextOr;

namespace
{
constexpr UINT kNoVerticalModelText = 42177;
constexpr UINT kNoDatumText = 42236;
constexpr UINT kUndefinedText = 42806;

// Bytes 4-22 and 23-43 of a "Datum Ellipsoid" record; the ellipsoid field ends where the grid id begins.
constexpr size_t kDatumNameWidth = 19;
constexpr size_t kEllipsoidNameWidth = 21;
// Name, shift id and shift method of a "Projection" record.
constexpr size_t kProjectionRecordSize = 80;
constexpr size_t kProjectionNameOffset = 16;
constexpr size_t kProjectionNameWidth = 59;

CString TrimmedRight(CString text)
{
    text.TrimRight();
    return text;
}

CString FieldText(const char* field, size_t width)
{
    return TrimmedRight(CString(field, static_cast<int>(strnlen(field, width))));
}

CString TextBeforeParenthesis(const CString& text)
{
    const int open = text.Find('(');
    return open < 0 ? text : text.Left(open);
}

CString EntryDisplayName(const CString& name, const sDatumEllipsoid& entry, bool withGrid, bool byId)
{
    const int method = Vek::classicgeo::DatumGridMethod(entry);
    if (name.IsEmpty() || !withGrid || !IsEllipsoidGridShift(method))
        return name;
    return FormatNameWithQualifier(TextBeforeParenthesis(name),
                                   GetShiftOrMeridianName(Vek::classicgeo::DatumGridId(entry), method, byId),
                                   1);
}

// A qualifier alone is no name: an unnamed projection stays empty so that callers show their own text.
CString WithCorrectionGrid(const CString& name, int shiftId, int method, bool withGrid, bool byId)
{
    if (name.IsEmpty() || !withGrid || !IsProjectionGridShift(method))
        return name;
    return FormatNameWithQualifier(name, GetShiftOrMeridianName(shiftId, method, byId), 1);
}

// Entry n-1 of the set-up holds datum number n.
const sDatumEllipsoid* EntryOfDatum(const sGeodeticSetup& setup, int datumNumber)
{
    constexpr int entries = static_cast<int>(std::extent_v<decltype(sGeodeticSetup::datums)>);
    return datumNumber >= 1 && datumNumber <= entries ? &setup.datums[datumNumber - 1] : nullptr;
}
} // namespace

CString FormatNameWithQualifier(const CString& name, const CString& qualifier, int style)
{
    const CString base = TrimmedRight(name);
    const CString extra = TrimmedRight(qualifier);
    if (extra.IsEmpty())
        return base;
    CString text;
    const char* format = style == 2 ? "%s <%s>" : style == 3 ? "%s [%s]" : "%s (%s)";
    text.Format(format, base.GetString(), extra.GetString());
    return text;
}

CString Vek::classicgeo::TextOr(const CString& text, UINT fallbackId)
{
    return text.IsEmpty() ? LoadResourceText(fallbackId) : text;
}

CString GetDatumDisplayName(const sDatumEllipsoid* datumEntry, bool withGrid, bool byId)
{
    if (datumEntry == nullptr)
        return {};
    return EntryDisplayName(FieldText(datumEntry->datumName, kDatumNameWidth), *datumEntry, withGrid, byId);
}

CString GetEllipsoidDisplayName(const sDatumEllipsoid* datumEntry, bool withGrid, bool byId)
{
    if (datumEntry == nullptr)
        return {};
    return EntryDisplayName(FieldText(datumEntry->ellipsoidName, kEllipsoidNameWidth), *datumEntry, withGrid,
                            byId);
}

CString GetDatumPairDisplayName(const sDatumShiftParams* shift, const sDatumEllipsoid* fromEntry,
                                const sDatumEllipsoid* toEntry, int flags, bool byId)
{
    if (shift == nullptr)
        return {};
    CString from = GetDatumDisplayName(fromEntry, (flags & 1) != 0, byId);
    CString to = GetDatumDisplayName(toEntry, (flags & 1) != 0, byId);
    if (from.IsEmpty() || to.IsEmpty())
        return {};
    const bool qualified = (flags & 2) != 0 && IsSupportedShiftMethod(shift->shiftKind);
    // The shift's name replaces what each datum name has in brackets; cutting the joined text instead
    // would drop the target datum whenever the source name holds a bracket.
    if (qualified)
    {
        from = TrimmedRight(TextBeforeParenthesis(from));
        to = TextBeforeParenthesis(to);
    }
    CString pair;
    pair.Format("%s to %s", from.GetString(), to.GetString());
    if (!qualified)
        return pair;
    return FormatNameWithQualifier(pair, GetShiftOrMeridianName(shift->shiftId, shift->shiftKind, byId), 2);
}

CString GetProjectionTypeDisplayName(int type, int shiftId, int shiftMethod, bool withGrid, bool byId)
{
    return WithCorrectionGrid(GetProjectionTypeName(type), shiftId, shiftMethod, withGrid, byId);
}

CString GetProjectionRecordDisplayName(const unsigned char* projectionRecord, bool withGrid, bool byId)
{
    if (projectionRecord == nullptr)
        return {};
    const Vek::database::ByteReader record(projectionRecord, kProjectionRecordSize);
    const auto name = record.get<std::array<char, kProjectionNameWidth>>(kProjectionNameOffset);
    return WithCorrectionGrid(FieldText(name.data(), name.size()), record.get<int16_t>(76),
                              record.get<int16_t>(78), withGrid, byId);
}

CString GetSetupDatumName(const sGeodeticSetup* setup, int index)
{
    const bool valid = setup != nullptr && index >= 0 && index < kMaxEngineDatums;
    return TextOr(valid ? GetDatumDisplayName(&setup->datums[index], true, false) : CString(), kNoDatumText);
}

CString GetSetupEllipsoidName(const sGeodeticSetup* setup, int index)
{
    const bool valid = setup != nullptr && index >= 0 && index < kMaxEngineDatums;
    return TextOr(valid ? GetEllipsoidDisplayName(&setup->datums[index], false, false) : CString(),
                  kUndefinedText);
}

CString GetSetupShiftDisplayName(const sGeodeticSetup* setup, int slot)
{
    CString name;
    if (setup != nullptr && slot >= 0 && slot < kShiftSlots)
    {
        const sDatumShiftParams& shift = setup->shifts[slot];
        name = GetDatumPairDisplayName(&shift, EntryOfDatum(*setup, shift.fromDatum),
                                       EntryOfDatum(*setup, shift.toDatum), 0, false);
    }
    return TextOr(name, kUndefinedText);
}

CString GetSetupProjectionDisplayName(const sGeodeticSetup* setup, bool extra)
{
    if (setup == nullptr)
        return LoadResourceText(kUndefinedText);
    return TextOr(GetProjectionTypeDisplayName(setup->projectionType, setup->projectionShiftId,
                                               setup->projectionShiftMethod, extra, false),
                  kUndefinedText);
}

CString GetSetupProjectionName(const sGeodeticSetup* setup, bool extra)
{
    if (setup == nullptr)
        return LoadResourceText(kUndefinedText);
    return TextOr(WithCorrectionGrid(FieldText(setup->name, sizeof setup->name), setup->projectionShiftId,
                                     setup->projectionShiftMethod, extra, false),
                  kUndefinedText);
}

CString GetSetupVerticalModelName(const sGeodeticSetup* setup)
{
    if (setup != nullptr && setup->chartDatumSelection.levelModelId > 1000)
        return GetGeoidModelDatumName(setup->chartDatumSelection.levelModelId);
    if (setup != nullptr && setup->chartDatumSelection.geoidModelId > 0)
        return GetGeoidModelDatumName(setup->chartDatumSelection.geoidModelId);
    return LoadResourceText(kNoVerticalModelText);
}

CString GetChartDatumGeoidName(const sGeodeticSetup* setup)
{
    return setup ? GetGeoidModelDatumName(setup->chartDatumSelection.geoidModelId) : CString();
}

CString GetChartDatumLevelName(const sGeodeticSetup* setup)
{
    return setup ? GetGeoidModelDatumName(setup->chartDatumSelection.levelModelId) : CString();
}

int CountDatums(const sDatumEllipsoid* entries)
{
    int count = 0;
    while (entries != nullptr && count < kMaxEngineDatums && entries[count].datumNumber != 0)
        ++count;
    return count;
}

int CountSetupDatums(const sGeodeticSetup* setup)
{
    return setup ? CountDatums(setup->datums) : 0;
}

int CountShifts(const sDatumShiftParams* slots)
{
    int count = 0;
    while (slots != nullptr && count < kShiftSlots && slots[count].fromDatum != 0 &&
           slots[count].toDatum != 0)
        ++count;
    return count;
}

int CountSetupShifts(const sGeodeticSetup* setup)
{
    return setup ? CountShifts(setup->shifts) : 0;
}

int FindComboItemByData(const CComboBox* combo, DWORD_PTR data)
{
    for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == data)
            return i;
    return -1;
}

bool FillFileComboBox(CComboBox* combo, const CString& folder, const CStringArray& extensions, bool fullPaths)
{
    return FillModelFileComboBox(combo, folder, extensions, fullPaths);
}
