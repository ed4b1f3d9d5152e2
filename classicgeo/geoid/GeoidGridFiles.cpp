/*
 * Writes the model's grid data to disk in four forms: a working file of six header floats and the
 * nodes, the grid's header with a caller's array, numbered text lines, and a Surfer binary grid
 * sampled from the DLL data. Each writer opens its target through CreateOutput, owns it for the
 * length of the call and closes it before returning a size or node count. A CFileException on the
 * way ends in WriteFailed and a result of 0. Progress goes through ReportProgress, which sets the
 * range first and then positions in it.
 */
#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "core/log/VLog.h"
#include "database/blockfile/ByteReader.h"
#include "navmath/Rounding.h"
#include "platform/mfc/CFileException.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
// Four signature bytes, two 16-bit counts and six doubles: 4 + 4 + 48.
constexpr std::size_t kSurferHeaderSize = 56;
// The share of a spacing by which requested limits may pass the grid's own.
constexpr double kLimitTolerance = 0.01;

// Working files of grid coordinates are stored column by column; geographic ones row by row.
int WorkingColumnMajor(int fileOption)
{
    return fileOption == 20 || fileOption == 25 ? 1 : 0;
}

// With a step of 0.25 the limits may pass by 0.0025, which absorbs small rounding differences
// between equal limits.
bool Within(double low, double high, double min, double max, double step)
{
    const double tolerance = kLimitTolerance * step;
    return low >= min - tolerance && high <= max + tolerance;
}

// The requested limits lie inside the source grid, the second axis brought into its longitude range.
bool LiesWithin(const CGeoidData& part, const CGeoidData& source)
{
    return Within(part.Min1, part.Max1, source.Min1, source.Max1, source.Step1) &&
           Within(source.NormalizeLongitude(part.Min2), source.NormalizeLongitude(part.Max2), source.Min2,
                  source.Max2, source.Step2);
}

// The floats go out in the machine's own byte order, with no count before them.
void WriteFloats(CStdioFile& file, const std::vector<float>& values)
{
    if (!values.empty())
        file.Write(values.data(), static_cast<UINT>(values.size() * sizeof(float)));
}

using OutputGrid = std::unique_ptr<CGeoidGrid>;
} // namespace

// A negative rangeMax or position means that this part is not reported, so one call can set the
// range, the position or both. The range comes first because a position has meaning only within
// it.
void CGeoidModel::ReportProgress(const Vek::classicgeo::GridProgress* progress, int position, int rangeMax,
                                 int rangeMin)
{
    if (!progress || !progress->report)
        return;
    if (rangeMax >= 0)
        progress->report(-1, std::max(rangeMax, 1), rangeMin);
    if (position >= 0)
        progress->report(position, -1, rangeMin);
}

// The caller owns the returned grid, and the writers put it into an OutputGrid at once. With no
// exception object passed, a failed opening shows only as a null result.
CGeoidGrid* CGeoidModel::CreateOutput(const CString& fileName, UINT openFlags) const
{
    auto output = std::make_unique<CGeoidGrid>(fileName);
    if (!output->Create(nullptr, openFlags))
    {
        Report("Unable to open file: %s", ModelPath);
        return nullptr;
    }
    return output.release();
}

void CGeoidModel::WriteFailed(CGeoidGrid* output) const
{
    // Abort instead of Close, since closing an MFC file flushes its buffer and could throw again
    // while the first error is being handled.
    output->Abort();
    Report("Unable to write to file: %s", ModelPath);
}

// Null limits write the whole grid, others a part of it resampled at the requested steps. A
// negative fileOption keeps the option of the grid itself.
int CGeoidModel::WriteGridData(const double* limits, int fileOption,
                               const Vek::classicgeo::GridProgress* progress)
{
    if (ModelPath.IsEmpty() || !GridData)
        return 0;
    const OutputGrid output(CreateOutput(ModelPath, CFile::typeBinary));
    if (!output)
        return 0;
    try
    {
        output->File.SeekToBegin();
        // Must come before the limits: the option decides the unit of the header and whether the
        // nodes go out by rows or by columns.
        output->FileOption = fileOption >= 0 ? fileOption : GridData->FileOption;
        CGeoidGrid* written = GridData;
        if (limits)
        {
            output->SetLimitsInFileOrder(limits, GridData);
            output->File.Write(output->Header.data(),
                               static_cast<UINT>(output->Header.size() * sizeof(float)));
            if (!LiesWithin(*output, *GridData))
                return 0;
            // Computes the counts from the new limits and marks every node missing; ResampleFrom
            // relies on both, as it writes only the nodes that the source covers.
            output->AllocateValues(true, 0, 0);
            output->ResampleFrom(*GridData);
            written = output.get();
        }
        else
        {
            // The header in the output's option: arc-seconds for geographic options, units for others.
            output->Min1 = GridData->Min1;
            output->Max1 = GridData->Max1;
            output->Step1 = GridData->Step1;
            output->Min2 = GridData->Min2;
            output->Max2 = GridData->Max2;
            output->Step2 = GridData->Step2;
            // The limits were copied straight into the fields, so Header has to be brought up to
            // date before it is written.
            output->SyncHeader();
            output->File.Write(output->Header.data(),
                               static_cast<UINT>(output->Header.size() * sizeof(float)));
        }
        ReportProgress(progress, 0, 100, 0);
        // The loader reads working files from the north row by row (column by column for grid
        // coordinates): grids held in another order are turned into that one.
        WriteFloats(output->File, written->ValuesInOrder(0, WorkingColumnMajor(output->FileOption)));
        ReportProgress(progress, 100, -1, 0);
        // Closed inside the try block because buffered data may reach the disk only now, and a
        // failure then must still give 0.
        output->Close();
        // The size in bytes: six header floats and four bytes per node, so 3 by 4 nodes give 24 +
        // 48 = 72. For a part, the count is that of the output grid, not of the source.
        return static_cast<int>(24 + 4 * static_cast<int64_t>(written->NodeCount));
    }
    catch (const CFileException&)
    {
        WriteFailed(output.get());
        return 0;
    }
}

// The array must hold at least NodeCount floats and is written in the order given, without any
// reordering. The result counts the bytes of the nodes alone, not those of the header.
int CGeoidModel::WriteGridBinary(const char* fileName, const float* values)
{
    if (!fileName || !*fileName || !values || !GridData)
        return 0;
    const OutputGrid output(CreateOutput(fileName, CFile::typeBinary));
    if (!output)
        return 0;
    try
    {
        output->File.SeekToBegin();
        if (!GridData->Header.empty())
            output->File.Write(GridData->Header.data(),
                               static_cast<UINT>(GridData->Header.size() * sizeof(float)));
        if (GridData->NodeCount > 0)
            output->File.Write(values, static_cast<UINT>(GridData->NodeCount * sizeof(float)));
        output->Close();
        return GridData->NodeCount * 4;
    }
    catch (const CFileException&)
    {
        WriteFailed(output.get());
        return 0;
    }
}

int CGeoidModel::WriteGridText(const Vek::classicgeo::GridProgress* progress)
{
    if (ModelPath.IsEmpty() || !GridData)
        return 0;
    const OutputGrid output(CreateOutput(ModelPath + ".txt", CFile::typeText));
    if (!output)
        return 0;
    try
    {
        CGeoidGrid& grid = *GridData;
        CString line;
        // The limits are written in the units the grid holds, not in the arc-seconds that the
        // binary header uses for geographic options.
        const double limits[6] = {grid.Min1, grid.Max1, grid.Step1, grid.Min2, grid.Max2, grid.Step2};
        for (int i = 0; i < 6; ++i)
        {
            line.Format("%012d %18.12lf\n", i + 1, limits[i]);
            output->File.WriteString(line);
        }
        // Small grids report every node rather than dividing by a step of 0.
        const int step = std::max(grid.NodeCount / 100, 1);
        ReportProgress(progress, 0, 100, -10);
        for (int d = 0; d < grid.NodeCount; ++d)
        {
            // Numbering starts again at 1 after the six limit lines. Nodes follow the grid's
            // storage order, and those read from the file appear raw, without factor and offset.
            line.Format("%012d %12.6lf\n", d + 1, grid.GetNodeValue(d));
            output->File.WriteString(line);
            // With 1000 nodes the step is 10, so every tenth node reports and the position runs
            // from 0 to 99.
            if (d % step == 0)
                ReportProgress(progress, d / step, -1, 0);
        }
        ReportProgress(progress, 100, -1, 0);
        output->Close();
        return grid.NodeCount;
    }
    catch (const CFileException&)
    {
        WriteFailed(output.get());
        return 0;
    }
}

// Samples the DLL data at each node of its own limits and steps instead of copying stored nodes.
// The first two arguments are ignored.
int CGeoidModel::WriteDllData(int, int, const Vek::classicgeo::GridProgress* progress)
{
    if (ModelPath.IsEmpty() || !DllData)
        return 0;
    CGeoidDLL& dll = *DllData;
    // Rows and Columns are tested and written to the header below, so they must first agree with
    // the current limits.
    dll.ComputeNodeCounts();
    // The Surfer header holds 16-bit line counts: a larger grid cannot be described by it.
    if (dll.Rows > INT16_MAX || dll.Columns > INT16_MAX)
    {
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Number of grid lines invalid %s",
                           AbbreviatePath(ModelPath).GetString());
        return 0;
    }
    const OutputGrid output(CreateOutput(ModelPath, CFile::typeBinary));
    if (!output)
        return 0;
    try
    {
        std::array<uint8_t, kSurferHeaderSize> header{'D', 'S', 'B', 'B'};
        Vek::database::PutBytes(header.data() + 4, static_cast<int16_t>(dll.Columns));
        Vek::database::PutBytes(header.data() + 6, static_cast<int16_t>(dll.Rows));
        // The second axis, longitude, goes first to match the column count written ahead of the
        // row count. The last pair is written as zeros.
        const double extent[6] = {dll.Min2, dll.Max2, dll.Min1, dll.Max1, 0.0, 0.0};
        for (std::size_t i = 0; i < 6; ++i)
            Vek::database::PutBytes(header.data() + 8 + 8 * i, extent[i]);
        output->File.SeekToBegin();
        output->File.Write(header.data(), static_cast<UINT>(header.size()));
        ReportProgress(progress, 0, 100, 0);
        // Rows run upward from Min1 and columns from Min2, matching the low-to-high extents in the
        // header. Each coordinate is computed from its index, so rounding errors do not add up
        // along the grid.
        for (int r = 0; r < dll.Rows; ++r)
        {
            const double latitude = RoundToResolution(r * dll.Step1 + dll.Min1, 3600000);
            for (int c = 0; c < dll.Columns; ++c)
            {
                const double longitude = RoundToResolution(c * dll.Step2 + dll.Min2, 3600000);
                const float value = static_cast<float>(dll.GetValue(latitude, longitude, 0));
                output->File.Write(&value, sizeof value);
            }
        }
        ReportProgress(progress, 100, -1, 0);
        output->Close();
        // Widened to 64 bits before multiplying, so the product itself does not overflow an int; 3
        // rows of 4 columns give 56 + 48 = 104 bytes.
        return static_cast<int>(kSurferHeaderSize + 4 * static_cast<int64_t>(dll.Rows) * dll.Columns);
    }
    catch (const CFileException&)
    {
        WriteFailed(output.get());
        return 0;
    }
}
