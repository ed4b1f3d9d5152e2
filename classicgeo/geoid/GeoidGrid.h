// A grid of geoid or level heights, held in memory or read node by node from its open file, with the
// bilinear and cubic-convolution interpolation of the grid calculation kinds.
#pragma once

#include "classicgeo/geoid/GeoidData.h"
#include "core/files/ReadOnlyFileMapping.h"

#include <cstdint>
#include <vector>

class CGeoidGrid : public CGeoidFile
{
    DECLARE_DYNAMIC(CGeoidGrid)

public:
    using CGeoidFile::CGeoidFile;
    ~CGeoidGrid() override;

    bool Open(CFileException* error, UINT openFlags) override;
    bool Create(CFileException* error, UINT openFlags) override;
    bool OpenShared(CFileException* error, UINT openFlags) override;
    void Abort() override;
    void Close() override;

    // With a non-zero factor, sets factor and offset; recomputes the counts and, with allocate and a
    // positive count, gives every node -999.
    int AllocateValues(bool allocate, double factor, double offset);
    // The limits in the file order of the grid's option, then the values when rows and columns match
    // the counts; the node count, 0 when they do not match.
    int SetValues(const double limits[6], const float* values, int rows, int columns);
    // The raw value scaled, or -999 for the null value and for magnitudes of a million or more.
    void StoreNodeValue(int index, float raw);
    // Writes the limits into the six header floats, in arc-seconds for geographic options.
    void SyncHeader();
    // Takes six header floats in file order and the limits from them.
    void ApplyHeader(const float header[6]);

    static int NodeIndex(int r, int c, int rows, int columns, int nodeOrder, int columnMajor);
    int NodeIndex(int r, int c) const { return NodeIndex(r, c, Rows, Columns, NodeOrder, ColumnMajor); }
    // The index of the node nearest to (a, b).
    int NodeIndexAt(double a, double b) const;
    // -999 for an index outside the grid and for a node without a value.
    double GetNodeValue(int index);
    // The node as a height: held values as they are, values read from the file finished with the
    // factor and offset.
    double GetScaledNodeValue(int index);
    // An array of this grid's nodes in its storage order put into another order.
    std::vector<float> InOrder(const std::vector<float>& values, int nodeOrder, int columnMajor) const;
    // Every node in the given storage order, as heights.
    std::vector<float> ValuesInOrder(int nodeOrder, int columnMajor);
    // Every node of this grid's limits from the nearest node of the source; nodes beyond the source
    // stay -999.
    void ResampleFrom(CGeoidGrid& source);
    double GetBilinearValue(double a, double b, double z);
    double GetSplineValue(int n, double a, double b, double z);

    std::vector<float> Values;
    std::vector<float> Header;
    int64_t DataOffset = 0;

private:
    void LimitsChanged() override { SyncHeader(); }
    double ReadNodeValue(int index);
    // The bytes inside the file's mapping, made at the first call; null outside it or without one.
    const uint8_t* MappedBytes(int64_t position, int count);
    // For a file that cannot be mapped: false when the file ends before the bytes; throws
    // CFileException for a read error.
    bool ReadFileBytes(int64_t position, uint8_t* out, int count);
    void ForgetMapping();

    // The open file mapped at the first node read: a node then costs a memory read, and the drivers of a
    // vessel that use one geoid share one copy of it.
    Vek::files::ReadOnlyFileMapping m_mapping;
    bool m_mappingTried = false;
    // Where the nodes of one point come from, looked up once per point rather than once per node.
    struct NodeSource
    {
        bool wraps = false;
        // The first node in the file's mapping and the count of whole nodes it holds; null when the nodes
        // are held in Values or read from the file.
        const uint8_t* mapped = nullptr;
        int64_t mappedNodes = 0;
        int encoding = 0;
        int size = 0;
        bool bigEndian = false;
        // Inside the grid a node's index is first + r * rowStep + c * columnStep in every storage order.
        int64_t first = 0, rowStep = 0, columnStep = 0;
    };
    NodeSource SourceOfNodes();
    // The linear index of the nodes inside the grid for the counts and storage order it was made for,
    // made again when they change.
    struct NodeLayout
    {
        int rows = -1, columns = -1, nodeOrder = -1, columnMajor = -1;
        int64_t first = 0, rowStep = 0, columnStep = 0;
    };
    NodeLayout m_layout;
    // The raw value of a node, or no value for the null value and for magnitudes of a million or more.
    double CheckedRawValue(double v) const;
    // On a grid round the globe (wraps), a column past either end is taken from the other end.
    int WrappedColumn(int c) const;
    double Node(int r, int c, const NodeSource& source);
    // The nodes (r0, c0), (r1, c0), (r0, c1), (r1, c1): inside the grid straight from where they are
    // stored, elsewhere node by node.
    void CellNodes(int r0, int r1, int c0, int c1, const NodeSource& source, double (&nodes)[4]);
    // The bilinear value before it is finished, from the nodes around (f, g).
    double BilinearCell(double a, double b, double f, double g, const NodeSource& source);
};

// An AUSGeoid text record: "GEO", the value, then an S with the southern latitude (%2d%3d%lf) and an
// E with the longitude (%3d%3d%lf); false for any other line.
bool ParseAusGeoidRecord(const char* line, double& latitude, double& longitude, double& value);
