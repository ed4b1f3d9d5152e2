// One straight or circular piece of a planned survey line between two chainaged ends.
#pragma once

#include "core/archive/ISerializable.h"

#include <cstdint>
#include <vector>

// The plain exchange form of a section.
struct sSectionRecord
{
    double startX = 0.0, startY = 0.0, startZ = 0.0;
    double endX = 0.0, endY = 0.0, endZ = 0.0;
    double radius = 0.0;
    double startKp = 0.0, endKp = 0.0;
    double startValue = 0.0, endValue = 0.0;
};
static_assert(sizeof(sSectionRecord) == 11 * sizeof(double));

// Derived from the ends and the radius.
struct sSectionGeometry
{
    double radius = 0.0;
    double dx = 0.0, dy = 0.0, dz = 0.0;
    double centreX = 0.0, centreY = 0.0;
    double length = 0.0, length3D = 0.0;
    double chord = 0.0, chord3D = 0.0;
    double sagitta = 0.0;
    double startDirection = 0.0, chordDirection = 0.0, endDirection = 0.0;
    double kpScale = 1.0;
    double arcToChord = 1.0;
};
static_assert(sizeof(sSectionGeometry) == 16 * sizeof(double));

// The last projection of a query onto the section.
struct sSectionProjection
{
    double queryX = 0.0, queryY = 0.0, queryZ = 0.0, reference = 0.0;
    double fromStartX = 0.0, fromStartY = 0.0;
    double fromEndX = 0.0, fromEndY = 0.0;
    double along = 0.0, offset = 0.0;
    double distanceToStart = 0.0, distanceToEnd = 0.0;
    double directionToStart = 0.0, directionToEnd = 0.0;
    double direction = 0.0;
    double heightDifference = 0.0;
    double kp = 0.0;
};
static_assert(sizeof(sSectionProjection) == 17 * sizeof(double));

class CSection : public Vek::ISerializable
{
public:
    static constexpr int32_t kOpenStart = 1;
    static constexpr int32_t kOpenEnd = 2;
    // Sagitta above which a section is an arc.
    static constexpr double kArcSagitta = 0.05;

    CSection() = default;
    CSection(double sx, double sy, double sz, double ex, double ey, double ez, double startKp, double endKp,
             double radius, double startValue, double endValue, bool openStart, bool openEnd);
    CSection(const sSectionRecord& record, bool openStart, bool openEnd);
    CSection(const CSection&) = default;
    CSection& operator=(const CSection&) = default;
    ~CSection() override = default;

    // Version 3, the eleven doubles of the record form, the flags.
    void serialize_to(Vek::IArchive& archive, int version) const override;
    // Any version but 3 raises archive error 7 "Section"; the geometry is rebuilt and no projection kept.
    void serialize_from(Vek::IArchive& archive) override;

    void Clear();
    void Set(double sx, double sy, double sz, double ex, double ey, double ez, double startKp, double endKp,
             double radius);
    void SetEnds(double sx, double sy, double sz, double ex, double ey, double ez);
    void SetEnds(double sx, double sy, double sz, double ex, double ey, double ez, double radius);
    void SetRadius(double radius);
    void SetKps(double startKp, double endKp);
    void SetValues(double startValue, double endValue);
    void SetFlags(int32_t flags) { m_flags = flags; }
    // Swaps ends, KPs and open flags and turns the radius; a section of zero length stays.
    void Reverse();
    // This section becomes the source moved across to its right and along forward (both reversed when
    // mirrored); its own KPs, values and flags stay.
    void MakeOffsetCopy(const CSection& source, double across, double along, bool mirrored);
    sSectionRecord GetRecord() const;
    // Straight sections longer than step / 0.8 become equal chords carrying the section's KPs
    // interpolated and its values; others are copied whole. False for a section without length.
    bool Split(std::vector<CSection>& pieces, double step) const;

    double GetAlong(double x, double y, double ref = 0.0) const;
    double GetToGo(double x, double y, double ref = 0.0) const;
    double GetOffset(double x, double y, double ref = 0.0) const;
    double GetKpOffset(double x, double y) const;
    double GetKp(double x, double y) const;
    double GetHeightDifference(double x, double y, double z) const;
    double GetDirectionAt(double x, double y) const;
    double GetDistanceToStart(double x, double y) const;
    double GetDistanceToEnd(double x, double y) const;
    double GetBearingToStart(double x, double y) const;
    double GetBearingToEnd(double x, double y) const;
    double GetBearingToNext(double x, double y) const;
    // 1 east, 2 west, 3 north, 4 south of the section, 0 on it.
    int GetSideCode(double x, double y) const;
    // The point at a KP and an offset to the right of growing KP; a section whose KPs are equal gives
    // its start moved by the offset, since no KP can be told from another there.
    void PointAt(double kp, double offset, double& x, double& y, double& z) const;
    double CornerBisector(const CSection& next) const;
    double GetDistance3D(double x, double y, double z) const;
    void GetClosestPoint(double x, double y, double z, double& outX, double& outY, double& outZ) const;
    // The projection of the position with query z and reference direction.
    const sSectionProjection& Project(double x, double y, double z, double ref) const;

    bool operator==(const CSection& other) const;
    bool operator!=(const CSection& other) const { return !(*this == other); }

    double StartX() const { return m_startX; }
    double StartY() const { return m_startY; }
    double StartZ() const { return m_startZ; }
    double EndX() const { return m_endX; }
    double EndY() const { return m_endY; }
    double EndZ() const { return m_endZ; }
    double StartKp() const { return m_startKp; }
    double EndKp() const { return m_endKp; }
    double StartValue() const { return m_startValue; }
    double EndValue() const { return m_endValue; }
    double Radius() const { return m_geometry.radius; }
    int32_t Flags() const { return m_flags; }
    bool IsOpenStart() const { return (m_flags & kOpenStart) != 0; }
    bool IsOpenEnd() const { return (m_flags & kOpenEnd) != 0; }
    bool IsArc() const { return m_geometry.sagitta > kArcSagitta; }
    const sSectionGeometry& Geometry() const { return m_geometry; }
    double Length() const { return m_geometry.length; }
    double Length3D() const { return m_geometry.length3D; }
    double KpScale() const { return m_geometry.kpScale; }
    double StartDirection() const { return m_geometry.startDirection; }
    double EndDirection() const { return m_geometry.endDirection; }
    // The remembered projection, absent before the first query.
    const sSectionProjection* LastProjection() const { return m_hasProjection ? &m_projection : nullptr; }

private:
    void Recompute();
    void Refresh();
    void ProjectArc(sSectionProjection& p) const;

    int32_t m_version = 3;
    double m_startX = 0.0, m_startY = 0.0, m_startZ = 0.0, m_startKp = 0.0, m_startValue = 0.0;
    double m_endX = 0.0, m_endY = 0.0, m_endZ = 0.0, m_endKp = 0.0, m_endValue = 0.0;
    sSectionGeometry m_geometry;
    int32_t m_flags = 0;
    mutable sSectionProjection m_projection;
    mutable bool m_hasProjection = false;
};
