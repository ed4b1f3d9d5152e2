/*
 * Produces label and value texts for the geodetic setup in use, one numbered item at a time, along
 * with the item counts and the names of transformations. The text methods first set a default
 * label and an empty value, then fill them for a known item and return the length of the value.
 * Shifts and their rates share one path, SlotText, which tries the common rows and then the
 * extension rows. The name methods share a template that chooses between a datum's own grid and a
 * shift slot.
 */
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/engine/SetupTexts.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/ShiftGridFiles.h"
#include "classicgeo/shifts/ShiftInfo.h"
#include "core/system/PlatformTexts.h"

#include <array>

using Vek::classicgeo::TextOr;

namespace
{
constexpr UINT kDefaultLabel = 42806;
constexpr UINT kUnnamedText = 42721;
constexpr UINT kNoTransformationText = 42710;

CString Number(const char* format, double number)
{
    CString text;
    text.Format(format, number);
    return text;
}

int Result(CString& value)
{
    // Trims the caller's text in place and returns its length, so an item whose text is blank
    // gives 0, just like an unknown item.
    value.Trim();
    return value.GetLength();
}

// A text of one of the values of a kind field, empty for a kind without one.
CString KindText(int kind, std::initializer_list<UINT> texts)
{
    // The kind indexes the list: kind 1 of {42221, 42215} loads 42215, while kind 2 or -1 gives an
    // empty text.
    return kind >= 0 && kind < static_cast<int>(texts.size()) ? LoadResourceText(texts.begin()[kind])
                                                              : CString();
}

// Pairs a label with a pointer to the member it describes, so one expression can read any of the
// seven values.
struct ValueRow
{
    UINT label;
    double sDatumShiftParams::*field;
};
// Items 2 to 8 of a shift or its rates: translations, rotations (arc-seconds), scale.
constexpr std::array<ValueRow, 7> kShiftValues = {{{42228, &sDatumShiftParams::dX},
                                                   {42231, &sDatumShiftParams::dY},
                                                   {42234, &sDatumShiftParams::dZ},
                                                   {42226, &sDatumShiftParams::rX},
                                                   {42229, &sDatumShiftParams::rY},
                                                   {42232, &sDatumShiftParams::rZ},
                                                   {42224, &sDatumShiftParams::scale}}};
// Read by items 12 to 14; item 11 is the extension's mode.
constexpr std::array<double sDatumShiftAccumulator::*, 3> kExtensionValues = {
    &sDatumShiftAccumulator::totalX, &sDatumShiftAccumulator::totalY, &sDatumShiftAccumulator::totalZ};

// Items 0 to 10, shared by a shift and its rates; false for another item.
bool ShiftRow(const sGeodeticSetup& setup, const sDatumShiftParams& shift, int slot, int item, CString& label,
              CString& value)
{
    if (item == 0)
    {
        // Item 0 is a heading: label and value are the same text.
        label = value = LoadResourceText(42218);
    }
    else if (item == 1)
    {
        label = LoadResourceText(42216);
        value = GetSetupShiftDisplayName(&setup, slot);
    }
    else if (item >= 2 && item <= 8)
    {
        // Items start at 2 and the table at 0: item 5 reads kShiftValues[3], the X rotation.
        const ValueRow& row = kShiftValues[item - 2];
        label = LoadResourceText(row.label);
        const double number = shift.*row.field;
        // The item chooses the unit: 2 to 4 are plain lengths with six decimals, 5 to 7 carry the
        // arc-second sign, and 8 is the scale in ppm. The order of kShiftValues must agree with
        // these bounds.
        value = item <= 4   ? Number("%+.6lf", number)
                : item <= 7 ? Number("%+.8lf \"", number)
                            : Number("%+.10lf ppm", number);
    }
    else if (item == 9)
    {
        label = LoadResourceText(42223);
        value = KindText(shift.rotationConvention, {42221, 42215});
    }
    else if (item == 10)
    {
        label = LoadResourceText(42220);
        value = TextOr(GetShiftName(shift.shiftId), kUnnamedText);
    }
    else
        return false;
    return true;
}

bool ExtensionRow(const sDatumShiftAccumulator& extension, int item, const std::array<UINT, 4>& labels,
                  std::initializer_list<UINT> kinds, const char* format, CString& label, CString& value)
{
    // Follows on from the last item of ShiftRow. Both the labels and the values are indexed from
    // the item, so a caller passes exactly four labels.
    if (item < 11 || item > 14)
        return false;
    label = LoadResourceText(labels[item - 11]);
    value =
        item == 11 ? KindText(extension.mode, kinds) : Number(format, extension.*kExtensionValues[item - 12]);
    return true;
}

// The rows of shift slot `slot` - 1 or of its rates; usable when the engine has a pair of datums.
int SlotText(const sGeodeticSetup& setup, bool usable, bool epoch, int slot, int item, CString& label,
             CString& value)
{
    // Set before the checks, so that a refused call still leaves a usable label and no value from
    // an earlier call.
    label = LoadResourceText(kDefaultLabel);
    value.Empty();
    if (!usable || slot < 1 || slot > kShiftSlots - 1)
        return 0;
    const int k = slot - 1;
    // ExtensionRow runs only when ShiftRow does not know the item. Rates read the epoch records,
    // with their own labels and four decimals instead of six.
    const bool found = ShiftRow(setup, epoch ? setup.epochs[k] : setup.shifts[k], k, item, label, value) ||
                       (epoch ? ExtensionRow(setup.epochExts[k], item, {42850, 42850, 42851, 42852},
                                             {42719, 42851, 42852}, "%.4lf", label, value)
                              : ExtensionRow(setup.shiftExts[k], item, {42222, 42227, 42230, 42233},
                                             {42719, 42623}, "%+.6lf", label, value));
    return found ? Result(value) : 0;
}
} // namespace

// Describes one datum entry, whose index counts from 0. The result is the length of the value; 0
// stands for no engine, an index out of range, an unknown item or an empty text.
int CDatumTrafo::GetDatumParameterText(int datumIndex, int item, CString& label, CString& value) const
{
    label = LoadResourceText(kDefaultLabel);
    value.Empty();
    if (!targetEllipsoid || datumIndex < 0 || datumIndex >= kMaxEngineDatums)
        return 0;
    const sDatumEllipsoid& entry = working.datums[datumIndex];
    const double a = entry.semiMajorAxis;
    const double rf = entry.inverseFlattening;
    switch (item)
    {
    case 0:
        label = LoadResourceText(42179);
        value = KindText(datumIndex, {42236, 42213});
        break;
    case 1:
        label = LoadResourceText(42181);
        value = GetSetupDatumName(&working, datumIndex);
        break;
    case 2:
        label = LoadResourceText(42185);
        value = GetSetupEllipsoidName(&working, datumIndex);
        break;
    case 3:
        label = LoadResourceText(42183);
        value = Number("%.3lf", a);
        break;
    case 4:
        label = LoadResourceText(42184);
        // The semi-minor axis is a * (1 - 1 / rf). An inverse flattening of 0 means a sphere,
        // where it equals a, and would otherwise divide by zero. With a = 6378137 and rf =
        // 298.257223563 the text is 6356752.314.
        value = Number("%.3lf", rf == 0.0 ? a : (1.0 - 1.0 / rf) * a);
        break;
    case 5:
        label = LoadResourceText(42180);
        value = Number("%.7lf", rf);
        break;
    case 6:
        label = LoadResourceText(42178);
        value = Number("%.14lf", entry.axisUnitFactor);
        break;
    case 7:
    {
        const int method = Vek::classicgeo::DatumGridMethod(entry);
        // A prime-meridian shift gets its own label, while the value below is found the same way
        // for each grid method.
        label = LoadResourceText(IsPrimeMeridianShift(method) ? 42854 : 42182);
        // Without a grid method the id field is 0, which names the built-in Helmert definition.
        value = TextOr(IsEllipsoidGridShift(method) ? GetShiftName(Vek::classicgeo::DatumGridId(entry))
                                                    : CString(),
                       kUnnamedText);
        break;
    }
    default:
        return 0;
    }
    return Result(value);
}

// Slots count from 1. A pair of two different datums is required, since a single datum has no
// shift to describe.
int CDatumTrafo::GetDatumShiftParameterText(int slot, int item, CString& label, CString& value) const
{
    return SlotText(working, targetEllipsoid && sourceIndex != targetIndex, false, slot, item, label, value);
}

int CDatumTrafo::GetDatumEpochParameterText(int slot, int item, CString& label, CString& value) const
{
    return SlotText(working, targetEllipsoid && sourceIndex != targetIndex, true, slot, item, label, value);
}

int CDatumTrafo::GetDatumParameterCount() const
{
    return targetEllipsoid ? 6 : 0;
}

int CDatumTrafo::GetShiftParameterCount() const
{
    if (!targetEllipsoid || sourceIndex == targetIndex)
        return 0;
    // The same slot rule as in PairMethod. Equal indices were turned away above, so the pair 0 and
    // 0 cannot lead to slot -1 here.
    const int slot = (sourceIndex != 0 ? sourceIndex : targetIndex) - 1;
    return slot < kShiftSlots && working.shifts[slot].shiftKind == 1 ? 10 : 9;
}

// Rates have the same layout as the shift, so its count serves for both.
int CDatumTrafo::GetEpochParameterCount() const
{
    return GetShiftParameterCount();
}

int CDatumTrafo::GetProjectionParameterCount() const
{
    switch (working.projectionType)
    {
    case 6:
    case 9:
    case 12:
    case 13:
    case 15:
    case 16:
    case 19:
    case 21:
    case 22:
        return 8;
    case 5:
    case 20:
        return 7;
    case 10:
        // Type 10 has an optional last parameter: it counts as a seventh item only when it is not
        // 0.
        return working.projectionParams[5] != 0.0 ? 7 : 6;
    default:
        // The remaining types from 1 to 22 have six items; a type outside that range, such as 0 or
        // 23, has none.
        return working.projectionType >= 1 && working.projectionType <= 22 ? 6 : 0;
    }
}

namespace
{
// The name of a datum entry's grid or of a shift slot's definition, by the given naming.
template <class Name>
CString TransformationName(const sGeodeticSetup& setup, int datumIndex, int slot, bool datumGrid, Name name)
{
    // Stays empty when no branch applies, which the last line turns into the text for no
    // transformation.
    CString text;
    if (datumGrid)
    {
        if (datumIndex >= 0 && datumIndex < kMaxEngineDatums)
        {
            const sDatumEllipsoid& entry = setup.datums[datumIndex];
            const int method = Vek::classicgeo::DatumGridMethod(entry);
            // A datum entry has a name here only if its method is a grid on the ellipsoid; for
            // another method the id is not looked up.
            if (IsEllipsoidGridShift(method))
                text = name(Vek::classicgeo::DatumGridId(entry), method);
        }
    }
    else if (slot < kShiftSlots)
        text = TextOr(name(setup.shifts[slot].shiftId, setup.shifts[slot].shiftKind), kUnnamedText);
    // A slot without a name has already received the unnamed text, so this fallback is left for a
    // datum without a grid, an index out of range or a slot past the last.
    return TextOr(text, kNoTransformationText);
}
} // namespace

// A negative slot, or a pair with one datum on both sides, asks for the datum's own grid instead
// of a slot. This test also keeps negative slots away from the array access in TransformationName.
CString CDatumTrafo::GetDatumShiftName(int datumIndex, int slot) const
{
    return TransformationName(working, datumIndex, slot, slot < 0 || sourceIndex == targetIndex,
                              [](int id, int) { return GetShiftName(id); });
}

// Chooses between grid and slot as GetDatumShiftName does, but names the method and ignores the
// id.
CString CDatumTrafo::GetDatumShiftMethodName(int datumIndex, int slot) const
{
    return TransformationName(working, datumIndex, slot, slot < 0 || sourceIndex == targetIndex,
                              [](int, int method) { return GetShiftMethodName(method); });
}
