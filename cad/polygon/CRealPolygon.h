// A serialisable chain of 3-D points, read as a closed ring or an open polyline in plan, with its geometry.
#pragma once

#include "core/archive/ISerializable.h"

#include <cstddef>
#include <vector>

class CRealPolygon : public Vek::ISerializable
{
public:
    struct sRealPoint : public Vek::ISerializable
    {
        sRealPoint() = default;
        sRealPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
        sRealPoint(const sRealPoint&) = default;
        sRealPoint& operator=(const sRealPoint&) = default;
        ~sRealPoint() override = default;

        // The three doubles, without a version of their own.
        void serialize_to(Vek::IArchive& archive, int version) const override;
        void serialize_from(Vek::IArchive& archive) override;

        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };

    CRealPolygon() = default;
    // That many points at (0, 0, 0).
    explicit CRealPolygon(size_t count) : m_points(count) {}
    CRealPolygon(const CRealPolygon&) = default;
    CRealPolygon& operator=(const CRealPolygon&) = default;
    ~CRealPolygon() override = default;

    // Version 1, the point count in the compact count form, then the points.
    void serialize_to(Vek::IArchive& archive, int version) const override;
    // An unknown version raises archive error 7 "Real Polygon". The points change only when the
    // whole polygon has been read.
    void serialize_from(Vek::IArchive& archive) override;

    size_t GetCount() const { return m_points.size(); }
    const sRealPoint& GetAt(size_t index) const { return m_points[index]; }

    void AddPoint(double x, double y, double z);
    void Clear();
    // Copies the other's points (nothing to do for itself); true when the polygon then has points.
    bool Assign(const CRealPolygon& other);
    // False when the index is outside the points.
    bool SetPoint(int index, double x, double y, double z);
    // The other's points in order, or last to first; the polygon itself may be the other.
    void AppendPoints(const CRealPolygon& other, bool reverse);
    // Four corners (x1, y1), (x2, y1), (x2, y2), (x1, y2); existing points keep their z, new ones get 0.
    void SetRectangle(double x1, double y1, double x2, double y2);

    // Shoelace area of the plan ring, positive counter-clockwise; 0 below three points.
    double GetArea() const;
    bool IsClockwise() const;
    // Plan length of the open chain, without the closing segment.
    double GetLength() const;
    bool GetBoundingBox(double& minX, double& minY, double& maxX, double& maxY) const;
    // Mean x, y and z; all 0 when empty.
    void GetCentroid(double& x, double& y, double& z) const;
    // Writes the extreme z values and returns their difference: negative infinity when empty.
    double GetZRange(double& minZ, double& maxZ) const;

    // True when a point of the other lies inside this ring by the even-odd rule; false for the polygon
    // itself and below three points.
    bool ContainsAnyPointOf(const CRealPolygon& other) const;
    // True when the closed segment meets an edge of the open chain.
    bool IntersectsSegment(double x1, double y1, double x2, double y2) const;

    // The plan hull, counter-clockwise from the lowest point (the rightmost of several), collinear
    // boundary points kept; below four points a copy. The output may be the polygon itself.
    void GetConvexHull(CRealPolygon& hull) const;
    // Drops interior points of the open chain that lie on the line through their neighbours, within the
    // rounding of their coordinates; returns how many went.
    int RemoveCollinearPoints();
    // Each run of n points (the last one maybe shorter) becomes its mean point; nothing for n < 2.
    void AverageBlocks(int n);
    // Moves every edge of the ring outward by d (inward for negative d) and puts each vertex where its
    // two moved edges meet, or moved along its first edge's normal where they are parallel.
    void Offset(double d);

    // True when the closed segments 1-2 and 3-4 meet; near-parallel segments (|cross| < 1e-6) do not.
    static bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4);
    // Direction from one point to the other growing counter-clockwise from +x: 0, 90, 180, 270 along
    // +x, +y, -x, -y, below 360.
    static double PseudoAngle(const sRealPoint& from, const sRealPoint& to);

private:
    std::vector<sRealPoint> m_points;
};
