/*
 * Imports a geoid height file into the model's grid in two phases. The first finds the limits and
 * spacings, from a header or by scanning the points; once these give the node count and memory is
 * allocated, the second reads the values into the nodes. GridImport::Run keeps that order, and the
 * file option picks the matching method in each phase. Layouts that were scanned are rewound for
 * the second phase, while those with a text header go on reading where it ended. ImportGridFile
 * opens the file, runs the import and closes the file, or drops the grid when reading throws.
 */
#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidGridHeaders.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "core/files/PathTexts.h"
#include "core/log/VLog.h"
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr UINT kTextMode = 16384;
constexpr UINT kBinaryMode = 32768;
// One thousandth of an arc-second in degrees: coordinate differences below it are no step.
constexpr double kStepThreshold = 2.7777777777777776e-7;

// These layouts are plain text: six limits, then the node values in sequence without coordinates.
bool IsSixNumberOption(int o)
{
    return o == 10 || o == 11 || o == 20 || o == 21 || o == 25 || o == 26;
}

// Each line carries its own coordinates, so the limits have to be found by a scan. Option 14 takes
// latitude and longitude in either order, while option 22 has its north-south coordinate second.
bool IsCoordinateListOption(int o)
{
    return o == 14 || o == 22;
}

bool IsOrdnanceSurveyOption(int o)
{
    return o == 23 || o == 24;
}

// The value scaled as a node of the grid is, without the null test; -999 for magnitudes of a million and
// for a "nan" in the text.
float Converted(const CGeoidGrid& grid, double raw)
{
    // A factor of 0 counts as not set, so the raw value is kept instead of collapsing to the
    // offset.
    const double scaled = grid.Offset + (grid.Factor == 0 ? raw : raw * grid.Factor);
    // The comparison is written so that NaN fails it and falls to -999 too; turning it round to
    // test for large values would let NaN through.
    return static_cast<float>(std::fabs(scaled) < 1000000.0 ? scaled : -999.0);
}

// The numbers at the start of a line; reading stops at the first text that is no number and at an
// infinite value. With commas, one comma right after a number is passed over.
std::vector<double> Numbers(const CString& line, bool commas)
{
    std::vector<double> numbers;
    const char* p = line.GetString();
    for (;;)
    {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // strtod leaves end at p when it converts nothing, which also ends the loop at the end of
        // the line. The comma must follow at once: "1.5,2.5 ,3" gives 1.5 and 2.5, then stops at
        // the comma after the space.
        if (end == p || std::isinf(v))
            break;
        numbers.push_back(v);
        p = end;
        if (commas && *p == ',')
            ++p;
    }
    return numbers;
}

// The extent and spacing of one axis found by scanning the coordinates of a point list.
struct AxisScan
{
    // step is the smallest difference seen so far, and threshold a tenth of it once there is one.
    // sum and count gather later differences of at least step but under twice step, for Refine.
    double min = 0, max = 0, last = 0, step = 0, threshold = kStepThreshold, sum = 0;
    int count = 0;
    bool any = false;

    // 0 for a new minimum, 1 for a new maximum, -1 otherwise.
    int Add(double v)
    {
        int extreme = -1;
        if (!any)
        {
            min = max = last = v;
            any = true;
            return extreme;
        }
        else if (v < min)
        {
            min = v;
            extreme = 0;
        }
        else if (v > max)
        {
            max = v;
            extreme = 1;
        }
        // Differences are taken between neighbouring lines. For 0, 0.5, 1, 1.5 and back to 0, the
        // first 0.5 becomes the step, the next two are summed, and the jump of 1.5 at the row end
        // is ignored as it is not below twice the step.
        const double d = std::fabs(v - last);
        if (d > threshold)
        {
            if (step == 0 || d < step)
            {
                step = d;
                threshold = 0.1 * d;
            }
            else if (d < 2 * step)
            {
                sum += d;
                ++count;
            }
        }
        last = v;
        return extreme;
    }

    // The mean of the steps when it lies within 10 % of the smallest.
    void Refine()
    {
        if (count > 1 && sum > threshold)
        {
            const double mean = sum / count;
            if (std::fabs(step / mean - 1) < 0.1)
                step = mean;
        }
    }
};

class GridImport
{
public:
    // Dereferences GridData, so OpenGridData must have succeeded before. The option and the unit
    // are fixed here for both phases.
    GridImport(CGeoidModel& model, const Vek::classicgeo::GridProgress* progress)
        : m_model(model), m_grid(*model.GridData), m_progress(progress), m_option(model.Info.DataOption),
          m_seconds(model.Info.DataUnit == 1)
    {
    }

    // False fails the import; the caller closes the file.
    bool Run()
    {
        m_grid.File.SeekToBegin();
        // A model factor of 0 leaves the grid's own factor in place.
        if (m_model.Factor != 0)
            m_grid.Factor = m_model.Factor;
        m_grid.Offset = m_model.Offset;
        if (m_option >= 0)
            m_grid.FileOption = m_option;
        CGeoidModel::ReportProgress(m_progress, 0, 100, -10);
        // Must precede everything below: the node count, the allocation and the summary all rest
        // on the limits found here.
        if (!ReadLimits())
            return false;
        m_grid.RoundLimits();
        m_grid.SyncHeader();
        if (!FileHoldsItsNodes())
            return false;
        m_grid.AllocateValues(true, 0, 0);
        // At least 1, because Store takes a remainder by it: 25000 nodes give 250, but 50 nodes
        // would give 0.
        m_step = std::max(m_grid.NodeCount / 100, 1);
        CGeoidModel::ReportProgress(m_progress, 0, 100, -10);
        if (m_grid.NodeCount == 0)
            m_ok = false;
        // The user sees the limits and the node order before any value is read, and declining ends
        // the import. A false m_ok from the header has not stopped the run yet, so the question
        // may still appear.
        if (m_model.Verbose && m_progress && m_progress->confirm && !m_progress->confirm(Summary()))
            m_ok = false;
        if (!m_ok)
            return false;
        // The storage settings are passed on only now, because the node order and the encoding are
        // known once the limits phase is over. They must be in place before ReadValues stores the
        // first node.
        m_grid.NullValue = m_model.Info.Mask;
        m_grid.ColumnMajor = IsGridOption(m_option) ? 1 : 0;
        m_grid.NodeOrder = m_nodeOrder;
        m_grid.ValueEncoding = m_encoding;
        return ReadValues();
    }

private:
    // False ends the import, and the methods called here report their own errors. An option that
    // no test matches returns true with the limits untouched.
    bool ReadLimits()
    {
        if (IsSixNumberOption(m_option))
            return ReadSixNumbers();
        if (IsCoordinateListOption(m_option))
            return ScanCoordinateList();
        if (m_option == 15)
            return ScanAusGeoid();
        if (m_option == 18)
            return ReadIgnHeader();
        if (IsOrdnanceSurveyOption(m_option))
            return ScanOrdnanceSurvey();
        if (Vek::classicgeo::BinaryGridHeaderSize(m_option) > 0)
            return ReadBinaryHeader();
        if (m_option == 27)
        {
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Grid file format not yet supported %s",
                               CGeoidModel::AbbreviatePath(m_model.ModelPath).GetString());
            return false;
        }
        return true;
    }

    // The tests must pair each option with the same layout as in ReadLimits. Only the Ordnance
    // Survey branch can return false, since it also writes files; elsewhere a file that ends early
    // still counts as read.
    bool ReadValues()
    {
        if (IsSixNumberOption(m_option))
            ReadNumbersInSequence();
        else if (IsCoordinateListOption(m_option))
            ReadCoordinateList();
        else if (m_option == 15)
            ReadAusGeoid();
        else if (m_option == 18)
            ReadIgnValues();
        else if (IsOrdnanceSurveyOption(m_option))
            return ReadOrdnanceSurvey();
        else if (Vek::classicgeo::BinaryGridHeaderSize(m_option) > 0)
            ReadBinaryValues();
        return true;
    }

    void Store(int index, float raw)
    {
        m_grid.StoreNodeValue(index, raw);
        // Counts calls, not distinct nodes, so a repeated point advances the progress too. With
        // 25000 nodes every 250th call reports one more percent.
        if (++m_stored % m_step == 0)
            CGeoidModel::ReportProgress(m_progress, m_stored / m_step, -1, 0);
    }

    bool ReadSixNumbers()
    {
        CString line;
        int index = 0;
        // The limits may be spread over several lines. The file is left after the line with the
        // sixth number, which is where ReadNumbersInSequence goes on, so the values must begin on
        // a new line.
        while (index < 6 && m_grid.File.ReadString(line))
            for (double v : Numbers(line, false))
                m_grid.SetLimit(index++, v, m_seconds);
        return true;
    }

    void ReadNumbersInSequence()
    {
        CString line;
        int n = 0;
        while (m_grid.File.ReadString(line))
            for (double v : Numbers(line, false))
                if (n < m_grid.NodeCount)
                    Store(n++, static_cast<float>(v));
    }

    // The first coordinate, the second and the height of a list line; false with fewer than three.
    bool Point(const std::vector<double>& numbers, double& first, double& second, double& height)
    {
        // DataField counts from 1, and the first two fields are the coordinates, so the height is
        // at index 2 at the earliest. A field of 0 or 1 gives index 2, and field 5 gives index 4
        // and needs five numbers on the line.
        const std::size_t h = static_cast<std::size_t>(std::max(m_model.Info.DataField - 1, 2));
        if (numbers.size() <= h)
            return false;
        first = numbers[0];
        second = numbers[1];
        // After the swap, first is the latitude whichever way the file has them, as the axis order
        // of the limits requires.
        if (m_option == 14 && m_longitudeFirst)
            std::swap(first, second);
        height = numbers[h];
        return true;
    }

    bool ScanCoordinateList()
    {
        AxisScan axes[2];
        CString line;
        bool firstNumber = true;
        while (m_grid.File.ReadString(line))
        {
            const auto numbers = Numbers(line, true);
            if (firstNumber && !numbers.empty())
            {
                // The first number in the file settles the order for the whole scan: above -90 and
                // up to 90 it is taken as a latitude, while 135 means longitude first. Point
                // relies on the flag, so it is set before the call.
                m_longitudeFirst = !(numbers[0] > -90 && numbers[0] <= 90);
                firstNumber = false;
            }
            double first = 0, second = 0, height = 0;
            if (!Point(numbers, first, second, height))
            {
                // A blank or text line has no point either and raises the question as well. The
                // coordinates shown are those of the last good point, to help find the place.
                if (!DataError(axes[0].last, axes[1].last))
                    return false;
                continue;
            }
            // Latitude is axis 0 in option 14, and northing is axis 1 in option 22. The latest new
            // extreme on that axis decides: rows going from 50 down to 40 keep setting minima,
            // which gives order 0.
            const int northSouth = m_option == 14 ? 0 : 1;
            const int extremes[2] = {axes[0].Add(first), axes[1].Add(second)};
            if (extremes[northSouth] >= 0)
                m_nodeOrder = extremes[northSouth];
        }
        // Refined, as the coordinates of a list may be rounded; the other scans keep the smallest
        // step.
        SetScannedLimits(axes, true);
        return true;
    }

    void ReadCoordinateList()
    {
        // The scan has read to the end of the file, so the second pass starts over.
        m_grid.File.SeekToBegin();
        CString line;
        bool stored = false;
        while (m_grid.File.ReadString(line))
        {
            const auto numbers = Numbers(line, true);
            if (!stored && !numbers.empty())
                m_longitudeFirst = !(numbers[0] > -90 && numbers[0] <= 90);
            double first = 0, second = 0, height = 0;
            // Skipped without a question, because the scan has already asked about this line.
            if (!Point(numbers, first, second, height))
                continue;
            // Brings arc-seconds to degrees before the node is looked up: 126000 becomes 35.
            if (m_seconds)
            {
                first /= 3600.0;
                second /= 3600.0;
            }
            Store(m_grid.NodeIndexAt(first, second), static_cast<float>(height));
            stored = true;
        }
    }

    // Lines that do not parse as a record are passed over without a question. No direction is
    // taken from the extremes, so the node order stays 0.
    bool ScanAusGeoid()
    {
        AxisScan axes[2];
        CString line;
        double lat = 0, lon = 0, value = 0;
        while (m_grid.File.ReadString(line))
            if (ParseAusGeoidRecord(line, lat, lon, value))
            {
                axes[0].Add(lat);
                axes[1].Add(lon);
            }
        SetScannedLimits(axes, false);
        return true;
    }

    void ReadAusGeoid()
    {
        m_grid.File.SeekToBegin();
        CString line;
        double lat = 0, lon = 0, value = 0;
        while (m_grid.File.ReadString(line))
            if (ParseAusGeoidRecord(line, lat, lon, value))
                Store(m_grid.NodeIndexAt(lat, lon), static_cast<float>(value));
    }

    bool ReadIgnHeader()
    {
        CString line;
        // An empty file is not refused here; the limits simply stay as they were.
        if (!m_grid.File.ReadString(line))
            return true;
        const auto numbers = Numbers(line, false);
        // Missing trailing numbers read as 0. The ninth and tenth must be 1, so a header that ends
        // before them is refused.
        const auto number = [&](std::size_t i) { return i < numbers.size() ? numbers[i] : 0.0; };
        for (int i = 0; i < 6; ++i)
            if (static_cast<std::size_t>(i) < numbers.size())
                m_grid.SetLimit(i, numbers[static_cast<std::size_t>(i)], m_seconds);
        // Translates the file's order code to the grid's: 1 to 3, 2 to 0, 3 to 2 and 4 to 1. Entry
        // 0 only fills the place of a code that is not used, and codes outside 1 to 4 give 0.
        static constexpr int kOrders[5] = {0, 3, 0, 2, 1};
        const int code = static_cast<int>(number(6));
        m_nodeOrder = code >= 1 && code <= 4 ? kOrders[code] : 0;
        // Only clears m_ok: the limits remain valid, and Run stops once it has dealt with them.
        if (static_cast<int>(number(7)) != 0 || static_cast<int>(number(8)) != 1 ||
            static_cast<int>(number(9)) != 1)
            m_ok = false;
        if (numbers.size() > 10)
            m_model.Offset = numbers[10];
        return true;
    }

    void ReadIgnValues()
    {
        // A "mnt" file holds its values as one text: value and precision alternate across its lines.
        CString extension = PathExtension(m_grid.Name, false);
        extension.MakeLower();
        const bool oneText = extension == "mnt";
        CString line;
        int n = 0;
        bool take = true;
        while (m_grid.File.ReadString(line))
        {
            // Otherwise each line starts afresh with a value: "45.1 1 45.2 1" stores 45.1 and
            // 45.2. In an "mnt" file a line may end between a value and its precision, so the
            // alternation runs on into the next line.
            if (!oneText)
                take = true;
            for (double v : Numbers(line, false))
            {
                if (take)
                    Store(n++, static_cast<float>(v));
                take = !take;
            }
        }
    }

    // Ordnance Survey records: a record number, easting, northing, then the heights (and shifts).
    std::size_t RecordSize() const { return m_option == 23 ? 7 : 5; }

    // The next record line; the header lines before the first record are passed over.
    bool NextRecord(CString& line, bool& inRecords)
    {
        while (m_grid.File.ReadString(line))
        {
            // Only lines before the first record are filtered; after it each line is returned,
            // blank ones included, and the caller checks its length. The caller's flag must start
            // as false in each pass. The empty test comes first, as such a line has no first
            // character.
            if (!inRecords && (line.IsEmpty() || line[0] != '1'))
                continue;
            inRecords = true;
            return true;
        }
        return false;
    }

    bool ScanOrdnanceSurvey()
    {
        AxisScan axes[2];
        CString line;
        bool inRecords = false;
        while (NextRecord(line, inRecords))
        {
            const auto numbers = Numbers(line, true);
            // Seven numbers are needed for option 23 and five for 24. Index 0 is the record
            // number, so the coordinates are at 1 and 2.
            if (numbers.size() < RecordSize())
            {
                if (!DataError(axes[0].last, axes[1].last))
                    return false;
                continue;
            }
            axes[0].Add(numbers[1]);
            const int extreme = axes[1].Add(numbers[2]);
            if (extreme >= 0)
                m_nodeOrder = extreme;
        }
        SetScannedLimits(axes, false);
        return true;
    }

    bool ReadOrdnanceSurvey()
    {
        m_grid.File.SeekToBegin();
        const bool shifts = m_option == 23;
        // Nodes no record sets are missing, never left undefined.
        std::vector<float> east, north;
        if (shifts)
        {
            east.assign(static_cast<std::size_t>(m_grid.NodeCount), -999.0f);
            north.assign(static_cast<std::size_t>(m_grid.NodeCount), -999.0f);
        }
        CString line;
        bool inRecords = false;
        while (NextRecord(line, inRecords))
        {
            const auto numbers = Numbers(line, true);
            if (numbers.size() < RecordSize())
                continue;
            // The node comes from the coordinates, not from the record number, so gaps and any
            // record order are allowed.
            const int index = m_grid.NodeIndexAt(numbers[1], numbers[2]);
            if (shifts && index >= 0)
            {
                // These two arrays do not pass through StoreNodeValue, so the factor and offset
                // are applied here. The height below is handed over raw.
                east[static_cast<std::size_t>(index)] = Converted(m_grid, numbers[3]);
                north[static_cast<std::size_t>(index)] = Converted(m_grid, numbers[4]);
            }
            // Option 23 has the two shifts at 3 and 4 and the height at 5; option 24 has its
            // height at 3.
            Store(index, static_cast<float>(numbers[shifts ? 5 : 3]));
        }
        if (!shifts)
            return true;
        // Beside the source file, in the order the working files have.
        const CString folder = m_model.ModelPath.Left(m_model.ModelPath.GetLength() -
                                                      ExtractFileName(m_model.ModelPath, false).GetLength());
        // The temporary returned by InOrder lives until the end of the full expression, so its
        // data stays valid during the write. If the first file cannot be written the second is not
        // tried, and the import fails.
        return m_model.WriteGridBinary(folder + "OSTNyyE.BIN", m_grid.InOrder(east, 0, 1).data()) > 0 &&
               m_model.WriteGridBinary(folder + "OSTNyyN.BIN", m_grid.InOrder(north, 0, 1).data()) > 0;
    }

    void SetScannedLimits(AxisScan (&axes)[2], bool refine)
    {
        for (int a = 0; a < 2; ++a)
        {
            if (refine)
                axes[a].Refine();
            // Limits are numbered minimum, maximum, spacing for the first axis (0 to 2), then the
            // same for the second (3 to 5), as in a six-number header. An axis with a single
            // coordinate has a step of 0.
            m_grid.SetLimit(3 * a, axes[a].min, m_seconds);
            m_grid.SetLimit(3 * a + 1, axes[a].max, m_seconds);
            m_grid.SetLimit(3 * a + 2, axes[a].step, m_seconds);
        }
    }

    // Asks whether to go on past a line without a point; without anyone to ask, or on Cancel, the
    // error is logged and the import stops.
    bool DataError(double first, double second)
    {
        CString text;
        text.Format("Geoid height data error at\n( %.6lf ; %.6lf ).\nPlease fix the geoid data file.", first,
                    second);
        if (m_progress && m_progress->confirm && m_progress->confirm(text))
            return true;
        VLog::LogWithFlags(0, VLog::Error, "%s", text.GetString());
        return false;
    }

    bool ReadBinaryHeader()
    {
        std::vector<uint8_t> bytes(Vek::classicgeo::BinaryGridHeaderSize(m_option));
        // Cut to the bytes really read, so a file that is too short is refused as a short header
        // instead of being decoded from zeros.
        bytes.resize(m_grid.File.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        // The dereference holds because ReadLimits comes here only for options with a header size,
        // and for those the result is not null.
        if (!m_model.ApplyBinaryHeader(*Vek::classicgeo::ReadBinaryGridHeader(m_option, bytes)))
            return false;
        // Copied back because Run later writes both members into the grid; without this it would
        // overwrite the header's settings with 0.
        m_nodeOrder = m_grid.NodeOrder;
        m_encoding = m_grid.ValueEncoding;
        return true;
    }

    // A binary header, or the six limits of a text layout, that promise more nodes than the file holds are
    // refused before any memory is taken for them. A text value takes at least a digit and a separator.
    bool FileHoldsItsNodes()
    {
        const bool text = IsSixNumberOption(m_option);
        // Scanned layouts get their limits from points that are in the file, so they are not
        // measured; option 18 passes as well.
        if (!text && Vek::classicgeo::BinaryGridHeaderSize(m_option) == 0)
            return true;
        // The node count is needed before AllocateValues runs, so it is worked out from the
        // rounded limits here.
        m_grid.ComputeNodeCounts();
        const int64_t length = static_cast<int64_t>(m_grid.File.GetLength());
        const int64_t nodes = m_grid.NodeCount;
        // The last text value needs no separator, hence the extra 1: "1 2 3" is 5 bytes, and 6 <=
        // 6 passes. Option 16 has its record lengths among the data, so nothing is deducted for
        // it.
        if (text ? 2 * nodes <= length + 1 : 4 * nodes <= length - (m_option == 16 ? 0 : m_grid.DataOffset))
            return true;
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Number of grid lines invalid %s",
                           CGeoidModel::AbbreviatePath(m_model.ModelPath).GetString());
        return false;
    }

    void ReadBinaryValues()
    {
        const bool nga = m_option == 16;
        // Option 16 is read from the very start, because the length word before each row is
        // counted as an item below.
        m_grid.File.Seek(nga ? 0 : m_grid.DataOffset, CFile::begin);
        const bool swap = m_grid.ByteOrder == -1;
        int item = 0;
        float first = 0;
        int n = 0;
        // Room for the widest encoding's bytes, though the binary layouts store four per node.
        uint8_t bytes[8] = {};
        // Ends at the end of the file; a trailing piece of fewer than four bytes is dropped.
        while (m_grid.File.Read(bytes, 4) == 4)
        {
            const float value = Vek::classicgeo::DecodeNodeValue(bytes, m_encoding, swap);
            if (!nga)
            {
                Store(n++, value);
                continue;
            }
            // Each record: its length, the row's values from 0 degrees, its length again; the last
            // node of a row (360 degrees) repeats the first.
            ++item;
            if (item == 1)
                continue;
            if (item == 2)
                first = value;
            // With four values to a row there are 5 columns: item 1 is the length, items 2 to 5
            // are stored, and item 6, the closing length, is replaced by the first value as the
            // fifth node. Setting item to 0 then starts the next record.
            if (item <= m_grid.Columns)
                Store(n++, value);
            else
            {
                Store(n++, first);
                item = 0;
            }
        }
    }

    CString Summary() const
    {
        static const char* const kGeographic[6] = {
            "Minimum latitude  : %12.6f \n", "Maximum latitude  : %12.6f \n",
            "Spacing latitude  : %12.6f \n", "Minimum longitude : %12.6f \n",
            "Maximum longitude : %12.6f \n", "Spacing longitude : %12.6f \n"};
        static const char* const kEastNorth[6] = {
            "Minimum easting   : %12.3f \n", "Maximum easting   : %12.3f \n",
            "Spacing easting   : %12.3f \n", "Minimum northing  : %12.3f \n",
            "Maximum northing  : %12.3f \n", "Spacing northing  : %12.3f \n"};
        static const char* const kLocal[6] = {
            "Minimum local x   : %12.3f \n", "Maximum local x   : %12.3f \n",
            "Spacing local x   : %12.3f \n", "Minimum local y   : %12.3f \n",
            "Maximum local y   : %12.3f \n", "Spacing local y   : %12.3f \n"};
        static const char* const kOrders[4] = {
            "[north-west to south-east]  \n", "[south-west to north-east]  \n",
            "[north-west to south to east]  \n", "[south-west to north to east]  \n"};
        // Options 20 to 24 are labelled as eastings and northings, 25 and 26 as local axes, and
        // the rest as degrees. The three tables must keep the same order as the limits array
        // below.
        const char* const* lines = kGeographic;
        if (m_option >= 20 && m_option <= 24)
            lines = kEastNorth;
        else if (m_option == 25 || m_option == 26)
            lines = kLocal;
        const double limits[6] = {m_grid.Min1, m_grid.Max1, m_grid.Step1,
                                  m_grid.Min2, m_grid.Max2, m_grid.Step2};
        CString text, part;
        for (int i = 0; i < 6; ++i)
        {
            part.Format(lines[i], limits[i]);
            text += part;
        }
        part.Format("\nNumber of values  : %12d   \n\n", m_grid.NodeCount);
        text += part;
        // Keeps the index inside the table; another order leaves the line out.
        if (m_nodeOrder >= 0 && m_nodeOrder < 4)
            text += kOrders[m_nodeOrder];
        return text;
    }

    CGeoidModel& m_model;
    // Refers to the grid owned by the model, so this object must be gone before GridData is
    // deleted.
    CGeoidGrid& m_grid;
    const Vek::classicgeo::GridProgress* m_progress;
    const int m_option;
    // True when the file gives its coordinates in arc-seconds.
    const bool m_seconds;
    // Found in the limits phase and passed to the grid just before the values are read; Summary
    // spells out the codes 0 to 3.
    int m_nodeOrder = 0;
    int m_encoding = 0;
    int m_step = 1;
    int m_stored = 0;
    // Cleared for refusals that should not cut the limits phase short; Run tests it once, before
    // it reads values.
    bool m_ok = true;
    bool m_longitudeFirst = false;
};
} // namespace

bool CGeoidModel::ImportGridFile(const Vek::classicgeo::GridProgress* progress)
{
    if (ModelPath.IsEmpty())
        return false;
    // Has to come first, as GridImport works on the GridData opened here.
    if (!OpenGridData(false, static_cast<UINT>(Info.DataType)))
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error,
                               "Unable to open file: %s \nType %d (text %d binary %d)\n",
                               AbbreviatePath(ModelPath).GetString(), Info.DataType, kTextMode, kBinaryMode);
        return false;
    }
    LineBufferSize = std::max(LineBufferSize, 80);
    try
    {
        // The importer is a temporary that ends with this statement, so its reference to the grid
        // is gone before the grid can be deleted below. A false result still closes the file, and
        // the grid stays with the model.
        const bool done = GridImport(*this, progress).Run();
        GridData->Close();
        return done;
    }
    catch (const CFileException&)
    {
        GridData->Abort();
        Report("Unable to read from file: %s", ModelPath);
        // A read error may leave the nodes half filled, so the grid is discarded. The pointer is
        // cleared with it so that the model does not keep a dangling one.
        delete GridData;
        GridData = nullptr;
        return false;
    }
}
