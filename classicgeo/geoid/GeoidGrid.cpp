/*
 * Answers height queries on a regular grid whose nodes are either held in Values or decoded from
 * the open file, normally through a memory mapping; an empty Values selects the file. A query
 * turns its coordinates into a fractional row and column, takes one NodeSource for the whole
 * point, fetches the surrounding nodes through Node or CellNodes, interpolates, and passes the
 * result to Finish. Missing nodes travel through all of this as kNoValue. NodeIndex ties rows and
 * columns to the storage order, so limits, counts and order must be set before a node is asked
 * for.
 */
#include "classicgeo/geoid/GeoidGrid.h"

#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/geoid/GeoidGridHeaders.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CGeoidGrid, CGeoidFile)

namespace
{
using Vek::classicgeo::kNoValue;

// Tests against this limit are written as !(x < limit), so that a not-a-number value, for which
// every comparison is false, is refused as well.
constexpr double kLargeValue = 1000000.0;
constexpr double kNullTolerance = 0.0001;
// Measured in cells, not in coordinate units: a point within a thousandth of a spacing on both
// axes takes the node's own value without interpolation.
constexpr double kOnNode = 0.001;
// Beyond this a cell coordinate cannot name a node.
constexpr double kLargestCell = 1e9;

bool IsValid(double v)
{
    // An exact comparison is enough because the marker is a small whole number, which passes
    // through the float storage of Values unchanged.
    return v != kNoValue;
}

// The floor of a cell coordinate below kLargestCell without a call into the maths library.
int Floor(double x)
{
    // The cast cuts toward zero, so -2.5 becomes -2 and the next line lowers it to -3, while -2.0
    // stays -2. Callers test against kLargestCell first, since converting a double that does not
    // fit an int is undefined.
    const int t = static_cast<int>(x);
    return t > x ? t - 1 : t;
}
} // namespace

CGeoidGrid::~CGeoidGrid() = default;

bool CGeoidGrid::Open(CFileException* error, UINT openFlags)
{
    // A mapping belongs to the file that was open when it was made; kept across a new opening, it
    // would go on supplying the nodes of the earlier file.
    ForgetMapping();
    return CGeoidFile::Open(error, openFlags);
}

bool CGeoidGrid::Create(CFileException* error, UINT openFlags)
{
    ForgetMapping();
    return CGeoidFile::Create(error, openFlags);
}

bool CGeoidGrid::OpenShared(CFileException* error, UINT openFlags)
{
    ForgetMapping();
    return CGeoidFile::OpenShared(error, openFlags);
}

void CGeoidGrid::Abort()
{
    ForgetMapping();
    CGeoidFile::Abort();
}

void CGeoidGrid::Close()
{
    ForgetMapping();
    CGeoidFile::Close();
}

// Clearing the tried flag as well lets the next node read map whichever file is open then.
// Pointers taken from the mapping, such as those in a NodeSource, end here, so a NodeSource must
// not outlive the query it was made for.
void CGeoidGrid::ForgetMapping()
{
    m_mapping = {};
    m_mappingTried = false;
}

// Needs an open file, because the first call takes the descriptor from its stream. A count of 0 is
// allowed and gives the address of the position itself.
const uint8_t* CGeoidGrid::MappedBytes(int64_t position, int count)
{
    if (!m_mappingTried)
    {
        // Set before the attempt, so that a file that cannot be mapped is tried once and not again
        // for each node.
        m_mappingTried = true;
        // Data still in the stream's buffer would be absent from the mapping, which sees only what
        // has reached the file.
        File.Flush();
        m_mapping = Vek::files::ReadOnlyFileMapping(fileno(File.m_pStream));
    }
    const auto bytes = m_mapping.bytes();
    // The signs are tested before the casts: two non-negative values of these types cannot
    // overflow the unsigned 64-bit sum.
    if (bytes.empty() || position < 0 || count < 0 ||
        static_cast<uint64_t>(position) + static_cast<uint64_t>(count) > bytes.size())
        return nullptr;
    return bytes.data() + position;
}

bool CGeoidGrid::ReadFileBytes(int64_t position, uint8_t* out, int count)
{
    // ReadNodeValue comes here after MappedBytes gave null. If a mapping exists all the same, the
    // bytes lie outside it, and the stream is not tried.
    if (!m_mapping.empty() || position < 0 || count < 0)
        return false;
    File.Seek(position, CFile::begin);
    return File.Read(out, static_cast<UINT>(count)) == static_cast<UINT>(count);
}

// A factor of 0 leaves both Factor and Offset as they were. Without allocate, Values ends up
// empty, which switches the node reads to the file; the node count is returned either way.
int CGeoidGrid::AllocateValues(bool allocate, double factor, double offset)
{
    if (factor != 0)
    {
        Factor = factor;
        Offset = offset;
    }
    ComputeNodeCounts();
    Values.clear();
    if (allocate && NodeCount > 0)
        Values.assign(static_cast<std::size_t>(NodeCount), static_cast<float>(kNoValue));
    return NodeCount;
}

// The values are copied as they are, without factor, offset or null test, and must already be in
// this grid's storage order. The limits are replaced before the shape is compared, so after a
// mismatch the grid has the new limits and only missing nodes. Null values also leave the nodes
// missing but return the count.
int CGeoidGrid::SetValues(const double limits[6], const float* values, int rows, int columns)
{
    SetLimitsInFileOrder(limits, nullptr);
    AllocateValues(true, 0, 0);
    if (rows != Rows || columns != Columns)
        return 0;
    if (values && NodeCount > 0)
        std::copy(values, values + NodeCount, Values.begin());
    return NodeCount;
}

void CGeoidGrid::StoreNodeValue(int index, float raw)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Values.size())
        return;
    // A factor of 0 counts as 1: raw 2.5 with offset 10 is stored as 12.5. The null value is
    // compared with the raw number, the size limit with the scaled one.
    const double scaled = Offset + (Factor == 0 ? raw : raw * Factor);
    // A node written as not-a-number (no data in many exported grids) is a missing node.
    if (std::fabs(raw - NullValue) < kNullTolerance || !(std::fabs(scaled) < kLargeValue))
        Values[index] = static_cast<float>(kNoValue);
    else
        Values[index] = static_cast<float>(scaled);
}

// Limits are held in degrees for geographic options, so a step of 0.25 becomes 900 in the header.
// Which unit is written depends on FileOption, which must therefore be set first.
void CGeoidGrid::SyncHeader()
{
    const double scale = IsGeographicOption(FileOption) ? 3600.0 : 1.0;
    Header = {static_cast<float>(Min1 * scale),  static_cast<float>(Max1 * scale),
              static_cast<float>(Step1 * scale), static_cast<float>(Min2 * scale),
              static_cast<float>(Max2 * scale),  static_cast<float>(Step2 * scale)};
}

void CGeoidGrid::ApplyHeader(const float header[6])
{
    const double scale = IsGeographicOption(FileOption) ? 3600.0 : 1.0;
    for (int i = 0; i < 6; ++i)
        if (double* limit = LimitAt(i))
            *limit = header[i] / scale;
    // Division of a float header gives inexact limits; they are rounded, then written back so that
    // Header and the limits describe the same grid.
    RoundLimits();
    SyncHeader();
}

// Row 0 lies at Min1 and column 0 at Min2, whatever the storage order. With 3 rows and 4 columns,
// node (0, 1) has index 9 in order 0 (2 * 4 + 1), 1 in order 1, 5 in order 2 (1 * 3 + 2) and 3 in
// order 3.
int CGeoidGrid::NodeIndex(int r, int c, int rows, int columns, int nodeOrder, int columnMajor)
{
    // Column by column is row by row with the two axes exchanged.
    if (columnMajor != 0)
    {
        std::swap(r, c);
        std::swap(rows, columns);
    }
    // In 64 bits: a position far outside the grid gives an index outside it, never a wrapped one.
    const long long R = rows, C = columns;
    // Each clamp works at one end only. In order 1 a row of -1 is taken as row 0, while row 3 of a
    // 3 by 4 grid gives index 12 at column 0, past the last node, which the readers then treat as
    // missing.
    const long long fromLow = std::max<long long>(r, 0);
    const long long fromHigh = std::max(R - 1 - r, 0LL);
    const long long across = std::min<long long>(c, C - 1);
    long long index = 0;
    switch (nodeOrder)
    {
    case 0:
        index = fromHigh * C + across;
        break;
    case 1:
        index = fromLow * C + across;
        break;
    case 2:
        index = across * R + fromHigh;
        break;
    case 3:
        index = across * R + fromLow;
        break;
    }
    // The -1 for an index that does not fit an int is caught by the range tests in GetNodeValue,
    // ReadNodeValue and Node.
    return index >= INT32_MIN && index <= INT32_MAX ? static_cast<int>(index) : -1;
}

double CGeoidGrid::GetNodeValue(int index)
{
    // Nodes from the file come back raw, without factor and offset; GetScaledNodeValue makes up
    // for that difference.
    if (Values.empty())
        return ReadNodeValue(index);
    // An index outside the grid is a node that does not exist, not a height of 0.
    if (index < 0 || index >= NodeCount || static_cast<std::size_t>(index) >= Values.size())
        return kNoValue;
    return Values[index];
}

int CGeoidGrid::NodeIndexAt(double a, double b) const
{
    const double f = std::round((a - Min1) / Step1);
    const double g = std::round((b - Min2) / Step2);
    // Tested as doubles before the casts, and negated so that not-a-number coordinates also give
    // -1. A point up to nearly half a step outside the limits still finds the edge node.
    if (!(f >= 0 && f < Rows && g >= 0 && g < Columns))
        return -1;
    return NodeIndex(static_cast<int>(f), static_cast<int>(g));
}

CGeoidGrid::NodeSource CGeoidGrid::SourceOfNodes()
{
    NodeSource source;
    source.wraps = WrapsLongitude();
    const int size = Vek::classicgeo::NodeValueSize(ValueEncoding);
    // Leaving mapped null here sends Node to GetNodeValue, which serves held values and reports
    // nodes of a closed file as missing.
    if (!Values.empty() || size == 0 || !IsOpen() || DataOffset < 0)
        return source;
    if (const uint8_t* first = MappedBytes(DataOffset, 0))
    {
        source.mapped = first;
        const auto after = m_mapping.bytes().size() - static_cast<uint64_t>(DataOffset);
        // The division drops an incomplete node at the end of a short file.
        source.mappedNodes = static_cast<int64_t>(after / static_cast<uint64_t>(size));
        source.encoding = ValueEncoding;
        source.size = size;
        source.bigEndian = ByteOrder == -1;
        if (m_layout.rows != Rows || m_layout.columns != Columns || m_layout.nodeOrder != NodeOrder ||
            m_layout.columnMajor != ColumnMajor)
        {
            // Inside the grid the clamps of NodeIndex do nothing, so three probes fix the whole
            // linear formula. For 3 by 4 nodes in order 0, first is 8, rowStep -4 and columnStep
            // 1; node (2, 3) is then 8 - 8 + 3 = 3, as NodeIndex gives. The key fields save the
            // probes while shape and order stay the same.
            m_layout = {Rows, Columns, NodeOrder, ColumnMajor, NodeIndex(0, 0), 0, 0};
            m_layout.rowStep = static_cast<int64_t>(NodeIndex(1, 0)) - m_layout.first;
            m_layout.columnStep = static_cast<int64_t>(NodeIndex(0, 1)) - m_layout.first;
        }
        source.first = m_layout.first;
        source.rowStep = m_layout.rowStep;
        source.columnStep = m_layout.columnStep;
    }
    return source;
}

double CGeoidGrid::Node(int r, int c, const NodeSource& source)
{
    if (source.wraps)
        c = WrappedColumn(c);
    const int index = NodeIndex(r, c);
    if (!source.mapped)
        return GetNodeValue(index);
    if (index < 0 || index >= NodeCount || index >= source.mappedNodes)
        return kNoValue;
    const int size = Vek::classicgeo::NodeValueSize(source.encoding);
    const double raw = Vek::classicgeo::DecodeNodeValue(source.mapped + static_cast<int64_t>(index) * size,
                                                        source.encoding, source.bigEndian);
    // A file cut short under the mapping reads zeros where its nodes were: those are no heights.
    return m_mapping.truncated() ? kNoValue : CheckedRawValue(raw);
}

// The remainder keeps the sign of c in C++, hence the added Columns: with 360 columns, -1 gives
// 359 and 360 gives 0.
int CGeoidGrid::WrappedColumn(int c) const
{
    // Most columns are inside: a division only for those past either end.
    return c >= 0 && c < Columns ? c : (c % Columns + Columns) % Columns;
}

void CGeoidGrid::CellNodes(int r0, int r1, int c0, int c1, const NodeSource& source, double (&nodes)[4])
{
    if (source.wraps)
    {
        c0 = WrappedColumn(c0);
        c1 = WrappedColumn(c1);
    }
    const int rows[4] = {r0, r1, r0, r1};
    const int columns[4] = {c0, c0, c1, c1};
    const int64_t nodesThere = std::min<int64_t>(NodeCount, source.mappedNodes);
    // The linear formula equals NodeIndex only inside the grid, since it has no clamps; a cell
    // that reaches over an edge goes through Node instead.
    const bool inside = source.mapped && r0 >= 0 && r1 >= 0 && r0 < Rows && r1 < Rows && c0 >= 0 && c1 >= 0 &&
                        c0 < Columns && c1 < Columns;
    if (inside)
    {
        for (int i = 0; i < 4; ++i)
        {
            const int64_t index = source.first + rows[i] * source.rowStep + columns[i] * source.columnStep;
            // A file with fewer nodes than its limits promise yields missing nodes here rather
            // than reads past the mapping.
            if (index < 0 || index >= nodesThere)
            {
                nodes[i] = kNoValue;
                continue;
            }
            nodes[i] = CheckedRawValue(Vek::classicgeo::DecodeNodeValue(source.mapped + index * source.size,
                                                                        source.encoding, source.bigEndian));
        }
        // A file cut short under the mapping reads zeros where its nodes were: those are no heights.
        if (m_mapping.truncated())
            std::fill(std::begin(nodes), std::end(nodes), kNoValue);
        return;
    }
    for (int i = 0; i < 4; ++i)
        nodes[i] = Node(rows[i], columns[i], source);
}

double CGeoidGrid::GetScaledNodeValue(int index)
{
    // This is the same test that GetNodeValue makes, so a node is finished exactly when it was
    // read raw from the file.
    return Values.empty() ? Finish(GetNodeValue(index), 0) : GetNodeValue(index);
}

std::vector<float> CGeoidGrid::ValuesInOrder(int nodeOrder, int columnMajor)
{
    // The target index below is not range-checked, so NodeCount must agree with Rows times
    // Columns.
    std::vector<float> ordered(static_cast<std::size_t>(std::max(NodeCount, 0)),
                               static_cast<float>(kNoValue));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            ordered[static_cast<std::size_t>(NodeIndex(r, c, Rows, Columns, nodeOrder, columnMajor))] =
                static_cast<float>(GetScaledNodeValue(NodeIndex(r, c)));
    return ordered;
}

std::vector<float> CGeoidGrid::InOrder(const std::vector<float>& values, int nodeOrder, int columnMajor) const
{
    std::vector<float> ordered(values.size(), static_cast<float>(kNoValue));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
        {
            const auto from = static_cast<std::size_t>(NodeIndex(r, c));
            const auto to = static_cast<std::size_t>(NodeIndex(r, c, Rows, Columns, nodeOrder, columnMajor));
            // A negative index turns into a huge unsigned one and fails this test too. Nodes that
            // a short input array lacks stay kNoValue.
            if (from < values.size() && to < ordered.size())
                ordered[to] = values[from];
        }
    return ordered;
}

// Values must have been allocated for this grid's counts beforehand, as the writes are not
// range-checked. The source may hold its nodes in memory or read them from its file, and in any
// storage order.
void CGeoidGrid::ResampleFrom(CGeoidGrid& source)
{
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
        {
            const double a = Min1 + r * Step1;
            const double b = source.NormalizeLongitude(Min2 + c * Step2);
            const int from = source.NodeIndexAt(a, b);
            if (from < 0)
                continue;
            Values[static_cast<std::size_t>(NodeIndex(r, c))] =
                static_cast<float>(source.GetScaledNodeValue(from));
        }
}

double CGeoidGrid::ReadNodeValue(int index)
{
    const int size = Vek::classicgeo::NodeValueSize(ValueEncoding);
    if (index < 0 || index >= NodeCount || size == 0 || !IsOpen())
        return kNoValue;
    const int64_t position = DataOffset + static_cast<int64_t>(index) * size;
    uint8_t bytes[8];
    // Points either at the local buffer or into the mapping; the last line compares the two to
    // know whether a truncated mapping matters.
    const uint8_t* node = bytes;
    try
    {
        if (const uint8_t* mapped = MappedBytes(position, size))
            node = mapped;
        else if (!ReadFileBytes(position, bytes, size))
            return kNoValue;
    }
    catch (const CFileException&)
    {
        // A read error counts as a missing node, so height queries do not pass on this exception.
        return kNoValue;
    }
    const double raw = Vek::classicgeo::DecodeNodeValue(node, ValueEncoding, ByteOrder == -1);
    return node != bytes && m_mapping.truncated() ? kNoValue : CheckedRawValue(raw);
}

double CGeoidGrid::CheckedRawValue(double v) const
{
    // A NullValue of 0 switches the null test off here, so a stored 0 remains a height.
    if ((NullValue != 0 && std::fabs(v - NullValue) < kNullTolerance) || !(std::fabs(v) < kLargeValue))
        return kNoValue;
    return v;
}

// A, B, C and D are the nodes (r0, c0), (r1, c0), (r0, c1) and (r1, c1). The result depends on
// which of them have values, so a cell with gaps can still give a height.
double CGeoidGrid::BilinearCell(double a, double b, double f, double g, const NodeSource& source)
{
    const int r0 = Floor(f), c0 = Floor(g);
    // On a grid line both indices are the same: f = 2.0 gives rows 2 and 2, f = 2.3 gives 2 and 3.
    // A point on the last row therefore asks for no row beyond it.
    const int r1 = r0 + (f > r0 ? 1 : 0), c1 = c0 + (g > c0 ? 1 : 0);
    double nodes[4];
    CellNodes(r0, r1, c0, c1, source, nodes);
    const double A = nodes[0], B = nodes[1], C = nodes[2], D = nodes[3];
    const double u = a - Min1 - r0 * Step1;
    const double v = b - Min2 - c0 * Step2;
    const double ub = Step1 - u;
    const double vb = Step2 - v;
    // One bit per corner: with only C missing, the mask is 1 + 2 + 8 = 11, the triangle whose
    // right angle is at B.
    const int mask =
        (IsValid(A) ? 1 : 0) | (IsValid(B) ? 2 : 0) | (IsValid(C) ? 4 : 0) | (IsValid(D) ? 8 : 0);
    // The cases with gaps turn the cell until its valid corners fit the pattern the kernel
    // expects. Seen from B, the first axis runs to D with distance v and the second to A with
    // distance ub, so nodes, distances and steps must change places together.
    switch (mask)
    {
    case 15:
        return InterpolateBilinear(A, B, C, D, u, Step1, v, Step2);
    case 1:
        return InterpolateNearest(A, u, Step1, v, Step2);
    case 2:
        return InterpolateNearest(B, v, Step2, ub, Step1);
    case 4:
        return InterpolateNearest(C, vb, Step2, u, Step1);
    case 8:
        return InterpolateNearest(D, ub, Step1, vb, Step2);
    case 1 | 2:
        return InterpolateLinear(A, B, u, Step1, v, Step2);
    case 1 | 4:
        return InterpolateLinear(C, A, vb, Step2, u, Step1);
    case 2 | 8:
        return InterpolateLinear(B, D, v, Step2, ub, Step1);
    case 4 | 8:
        return InterpolateLinear(D, C, ub, Step1, vb, Step2);
    case 1 | 8:
        return InterpolateDiagonal(A, D, u, Step1, v, Step2);
    case 2 | 4:
        return InterpolateDiagonal(B, C, v, Step2, ub, Step1);
    case 1 | 2 | 4:
        return InterpolateTriangle(A, B, C, u, Step1, v, Step2);
    case 1 | 2 | 8:
        return InterpolateTriangle(B, D, A, v, Step2, ub, Step1);
    case 1 | 4 | 8:
        return InterpolateTriangle(C, A, D, vb, Step2, u, Step1);
    case 2 | 4 | 8:
        return InterpolateTriangle(D, C, B, ub, Step1, vb, Step2);
    default:
        return kNoValue;
    }
}

double CGeoidGrid::GetBilinearValue(double a, double b, double z)
{
    const NodeSource source = SourceOfNodes();
    const double f = (a - Min1) / Step1;
    const double g = (b - Min2) / Step2;
    // Also refuses the infinite or not-a-number quotients of a zero step, before Floor casts them.
    if (!(std::fabs(f) < kLargestCell && std::fabs(g) < kLargestCell))
        return kNoValue;
    const int rf = Floor(f + 0.5);
    const int rg = Floor(g + 0.5);
    // With f = 12.0004 and g = 7.9995, node (12, 8) is used directly. Its neighbours are not read,
    // so gaps or edges beside it do not matter.
    const double v = std::fabs(f - rf) < kOnNode && std::fabs(g - rg) < kOnNode
                         ? Node(rf, rg, source)
                         : BilinearCell(a, b, f, g, source);
    return Finish(v, z);
}

// Interpolates over n by n nodes around the point, with cubic convolution for n = 4 and splines
// for other sizes. Wherever such a window cannot be filled, it falls back to the bilinear cell.
double CGeoidGrid::GetSplineValue(int n, double a, double b, double z)
{
    if (ColumnMajor == 1 || n < 2 || Rows < n || Columns < n)
        return GetBilinearValue(a, b, z);
    const NodeSource source = SourceOfNodes();
    const double f = (a - Min1) / Step1;
    const double g = (b - Min2) / Step2;
    if (!(std::fabs(f) < kLargestCell && std::fabs(g) < kLargestCell))
        return kNoValue;
    const double rf = std::round(f);
    const double rg = std::round(g);
    if (std::fabs(f - rf) < kOnNode && std::fabs(g - rg) < kOnNode)
        return Finish(Node(static_cast<int>(rf), static_cast<int>(rg), source), z);

    // Places the point in the middle of the window. For n = 4, x = 5.3 starts at 4, with two nodes
    // on either side; for n = 3 the window centres on the nearest node, starting at 4 for 5.3 and
    // at 5 for 5.7.
    const auto windowStart = [n](double x)
    {
        int start = static_cast<int>(std::floor(x));
        if (n % 2 == 1 && x - std::floor(x) < 0.5)
            --start;
        return start - (n / 2 - 1);
    };
    const int rs = windowStart(f);
    const int cs = windowStart(g);
    // Columns may run past the ends of a grid that wraps, because Node brings them back; rows
    // never wrap.
    if (rs < 0 || rs + n > Rows || (!source.wraps && (cs < 0 || cs + n > Columns)))
        return Finish(BilinearCell(a, b, f, g, source), z);

    std::vector<double> window(static_cast<std::size_t>(n) * n);
    // Node by node: in the column-by-column storage orders a row's nodes do not follow one another.
    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < n; ++k)
        {
            const double v = Node(rs + i, cs + k, source);
            // A single missing node rules out the window, whereas BilinearCell can work with the
            // corners that remain.
            if (!IsValid(v))
                return Finish(BilinearCell(a, b, f, g, source), z);
            window[static_cast<std::size_t>(i) * n + k] = v;
        }
    }
    // The column fraction is counted from the second window column, the row fraction backwards
    // from the third row: f = 5.3 with rs = 4 passes 0.7.
    if (n == 4)
        return Finish(InterpolateCubicConvolution(g - (cs + 1), 1.0 - (f - (rs + 1)), window.data()), z);

    // A spline along each window row gives one value at the point's column; a last spline through
    // those n values gives the height at its row. Positions count from the window's start.
    std::vector<double> second(n), across(n), acrossSecond(n);
    for (int i = 0; i < n; ++i)
    {
        const double* row = window.data() + static_cast<std::size_t>(i) * n;
        ComputeSplineSecondDerivatives(n, row, second.data());
        across[i] = EvaluateCubicSpline(n, g - cs, row, second.data());
    }
    ComputeSplineSecondDerivatives(n, across.data(), acrossSecond.data());
    return Finish(EvaluateCubicSpline(n, f - rs, across.data(), acrossSecond.data()), z);
}

// The outputs are filled while the line is parsed, so after a false they may hold parts of a
// rejected record.
bool ParseAusGeoidRecord(const char* line, double& latitude, double& longitude, double& value)
{
    if (!line || std::strncmp(line, "GEO", 3) != 0 || std::strlen(line) < 40)
        return false;
    // The search begins after the tag, whose own E would otherwise be found as the longitude mark.
    const char* south = std::strchr(line + 3, 'S');
    const char* east = std::strchr(line + 3, 'E');
    if (!south || !east)
        return false;
    // Cut off at the S so that the number cannot run on into the latitude.
    const std::string valueText(line + 3, south);
    int degrees = 0, minutes = 0;
    double seconds = 0;
    if (std::sscanf(valueText.c_str(), "%lf", &value) != 1 ||
        std::sscanf(south + 1, "%2d%3d%lf", &degrees, &minutes, &seconds) != 3)
        return false;
    // Degrees 10, minutes 30 and seconds 36 give 10 + 0.5 + 0.01, stored as -10.51 because south
    // is negative.
    latitude = -(degrees + minutes / 60.0 + seconds / 3600.0);
    if (std::sscanf(east + 1, "%3d%3d%lf", &degrees, &minutes, &seconds) != 3)
        return false;
    longitude = degrees + minutes / 60.0 + seconds / 3600.0;
    return true;
}
