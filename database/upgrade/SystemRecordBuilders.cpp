#include "database/upgrade/SystemRecordBuilders.h"

#include "database/DefinitionTypeCatalogue.h"
#include "platform/unit/Unit.h"

namespace Vek::database::upgrade
{
namespace
{
// The height code of an old GNSS position: its value at 0 less 4, or 0.
int32_t OldHeightCode(const NewRecord& r)
{
    const int64_t code = int64_t{r.OldInt(0)} - 4;
    return code > 0 ? static_cast<int32_t>(code) : 0;
}
} // namespace

void FillGnssPosition205FromOld(NewRecord& r)
{
    r.Copy(0, 0, 16);
    r.Selection(16, OldHeightCode(r), 0, 0.0, 0.0);
    r.Copy(592, 16, 12);
    r.Set<float>(604, GetDefaultObsStdDevInUnit(30, 25, 0));
    r.Set<float>(608, GetDefaultObsStdDevInUnit(31, 25, 0));
    r.Set<float>(612, GetDefaultObsStdDevInUnit(32, 25, 0));
    r.Text(616, 37, 28, 36);
}

void FillGnssPositionFromOld(NewRecord& r)
{
    r.Set<int32_t>(0, -1);
    r.Copy(8, 0, 16);
    r.Selection(32, OldHeightCode(r), 0, 0.0, 0.0);
    r.Copy(608, 16, 12);
    r.Set<float>(620, GetDefaultObsStdDevInUnit(30, 0, 0));
    r.Set<float>(624, GetDefaultObsStdDevInUnit(31, 0, 0));
    r.Set<float>(628, GetDefaultObsStdDevInUnit(32, 0, 0));
    r.Text(632, 37, 28, 36);
}

void FillGnssPositionFrom205(NewRecord& r)
{
    r.Copy(8, 0, 16);
    r.Copy(32, 16, 576);
    r.Copy(608, 592, 12);
    for (size_t i = 0; i < 3; ++i)
        r.Set<float>(620 + 4 * i, NarrowToFloat(UnitsToMeters(r.OldFloat(604 + 4 * i))));
    r.Text(632, 37, 616, 36);
}

void FillUsblFromOld(NewRecord& r)
{
    r.Copy(4, 0, 12);
    r.Text(16, 11, 12, 10);
    r.Text(27, 11, 23, 10);
}
} // namespace Vek::database::upgrade

namespace
{
template <class Fill> void Build(int oldId, const BYTE* old, int newId, BYTE* out, Fill fill)
{
    sHdrEntry entry{const_cast<BYTE*>(old), oldId, FixedRecordSize(oldId), -1, -1, -1, 0};
    Vek::database::upgrade::NewRecord record(newId, entry);
    fill(record);
    std::memcpy(out, record.Data(), static_cast<size_t>(record.Size()));
}
} // namespace

void MakeGnssPositionFromOld(const BYTE* record73, BYTE* record258)
{
    Build(73, record73, 258, record258, Vek::database::upgrade::FillGnssPositionFromOld);
}

void MakeGnssPositionFrom205(const BYTE* record205, BYTE* record258)
{
    Build(205, record205, 258, record258, Vek::database::upgrade::FillGnssPositionFrom205);
}

void MakeUsblFromOld(const BYTE* record128, BYTE* record260)
{
    Build(128, record128, 260, record260, Vek::database::upgrade::FillUsblFromOld);
}
