// A planned survey line: straight and arc sections with chainage, positioning on it and lines made from it.
#pragma once

#include "cad/polygon/CRealPolygon.h"
#include "cad/surveyline/CSection.h"
#include "cad/surveyline/SurveyLineProperties.h"
#include "core/archive/ISerializable.h"

#include <string>
#include <vector>

// Appends a vertex to a record vector: closes the last record at it and opens a new one there.
void AppendVertex(std::vector<sSectionRecord>& records, double x, double y, double z, double kp,
                  double value);
// The radius comes ahead of the coordinates. All arguments are doubles, so only their number picks
// the overload: with six of them the first is a radius.
void AppendVertex(std::vector<sSectionRecord>& records, double radius, double x, double y, double z,
                  double kp, double value);

// Holds the sections in line order together with the outcome of the last search. FindSection
// stores the queried position and the section chosen for it, and the offset, KP and distance
// queries then ask that section. Such queries write to the object and are not const, so threads
// sharing one line need a lock even for them. The const direction queries answer for whichever
// section was chosen last.
class CSurveyLine : public Vek::ISerializable, public Vek::SurveyLineProperties
{
public:
    // Selector of the accessors: the first, current or (any other value) last section; kWholeLine
    // gives the whole line's value where one exists.
    static constexpr int kFirst = 0;
    // Depends on the queries made before, since FindSection and PointAtKp both move the current
    // section.
    static constexpr int kCurrent = 1;
    static constexpr int kLast = 2;
    static constexpr int kWholeLine = 3;

    CSurveyLine();
    explicit CSurveyLine(const Vek::SurveyLineProperties& properties);
    CSurveyLine(const std::string& firstText, const std::string& secondText, int lineType, int firstNumber,
                int secondNumber);
    // Drops the still open last record of a vertex-built vector, then builds from the rest.
    explicit CSurveyLine(std::vector<sSectionRecord>& records);
    CSurveyLine(const CSurveyLine&) = default;
    CSurveyLine& operator=(const CSurveyLine& other);
    ~CSurveyLine() override;

    // Version 5 with the tracking window; version 4 lacks it.
    void serialize_to(Vek::IArchive& archive, int version) const override;
    // Any version but 4 or 5, or a negative section count, raises archive error 7 "Survey line". Only
    // the version changes unless the whole line has been read; a count grows the sections with the bytes.
    void serialize_from(Vek::IArchive& archive) override;

    void Reset();
    void ClearGeometry();
    void ClearSections();
    void SetProperties(const std::string& firstText, const std::string& secondText, int lineType,
                       int firstNumber, int secondNumber);
    void SetNameAndNumbers(const std::string& firstText, const std::string& secondText, int firstNumber,
                           int secondNumber);
    int GetVersion() const { return 5; }

    void SetPoint(double x, double y, double z, double startValue, double endValue, double radius = 0.0);
    void SetSection(double sx, double sy, double sz, double ex, double ey, double ez, double startKp,
                    double endKp, double radius, double startValue, double endValue);
    void SetSections(const std::vector<sSectionRecord>* records);
    void AddPoint(double x, double y, double z, double kp, double startValue, double endValue);
    void AddPoint(double x, double y, double z, double startValue, double endValue);
    void AddPoints(const std::vector<CRealPolygon::sRealPoint>& points, bool keep);
    void ExtendLine(double distance);
    void ExpandPointToLine(double length);
    bool RemoveSections(int first, int count, bool keepKps);
    // Reverses the sections; the new state of the offset negation flag, false for a point.
    bool Reverse(bool keepCurrent);

    void AssignKp(double startKp);
    void AssignKpRange(double firstKp, double lastKp);
    void UpdateKpScaleFlags(double scale);
    double GetLineKpScale() const;
    // Type 0 is handled as a point with distance and bearing. Types 1 and 2 are handled as lines
    // with KP and offset, where type 2 exchanges KPs with callers in thousandths of the stored
    // value.
    void UpdateType();
    // Comes last once the sections have been replaced, as in MakeBargeTrack and Densify.
    void Finalise();

    bool GetSectionEnds(int i, CRealPolygon::sRealPoint* start, CRealPolygon::sRealPoint* end,
                        double* startKp, double* endKp, double* startValue, double* endValue) const;
    bool GetSectionMidPoint(int i, CRealPolygon::sRealPoint& point, double& kp, double& startValue,
                            double& endValue) const;
    bool GetSectionRecord(int i, sSectionRecord& record) const;
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    // Is -1 before the first search, on a line without sections, and after CheckCorridor has
    // dropped the section.
    int GetCurrentIndex() const { return m_current; }

    double GetTotalLength() const;
    double GetTotalLength3D() const;
    // Direction from the first start to the last end; 0 without sections.
    double GetOverallDirection() const;

    // Selector accessors; without sections they answer 0 (and no section, no arc).
    const CSection* GetSectionPtr(int which) const;
    double GetLength(int which) const;
    double GetLength3D(int which) const;
    double GetKpScale(int which) const;
    double GetStartDirection(int which) const;
    double GetEndDirection(int which) const;
    double GetStartX(int which) const;
    double GetStartY(int which) const;
    double GetStartZ(int which) const;
    double GetEndX(int which) const;
    double GetEndY(int which) const;
    double GetEndZ(int which) const;
    double GetStartKp(int which) const;
    double GetEndKp(int which) const;
    // Stored KPs are in metres, so 1500 is answered as 1.5.
    double GetStartKpKm(int which) const { return GetStartKp(which) * 0.001; }
    double GetEndKpKm(int which) const { return GetEndKp(which) * 0.001; }
    double GetStartValue(int which) const;
    double GetEndValue(int which) const;
    double GetRadius(int which) const;
    bool IsArc(int which) const;
    // Easting, northing, height and chainage are other names for x, y, z and KP, with the same
    // selector rules.
    double GetStartEasting(int which) const { return GetStartX(which); }
    double GetStartNorthing(int which) const { return GetStartY(which); }
    double GetStartHeight(int which) const { return GetStartZ(which); }
    double GetEndEasting(int which) const { return GetEndX(which); }
    double GetEndNorthing(int which) const { return GetEndY(which); }
    double GetEndHeight(int which) const { return GetEndZ(which); }
    double GetStartChainage(int which) const { return GetStartKp(which); }
    double GetEndChainage(int which) const { return GetEndKp(which); }

    // Position accessors: the section found for (x, y), or the first.
    const CSection* GetSectionPtrAt(double x, double y);
    double GetLengthAt(double x, double y);
    double GetLength3DAt(double x, double y);
    double GetStartDirectionAt(double x, double y);
    double GetEndDirectionAt(double x, double y);
    double GetStartXAt(double x, double y);
    double GetStartYAt(double x, double y);
    double GetStartZAt(double x, double y);
    double GetEndXAt(double x, double y);
    double GetEndYAt(double x, double y);
    double GetEndZAt(double x, double y);
    double GetStartKpAt(double x, double y);
    double GetEndKpAt(double x, double y);
    double GetStartKpKmAt(double x, double y) { return GetStartKpAt(x, y) * 0.001; }
    double GetEndKpKmAt(double x, double y) { return GetEndKpAt(x, y) * 0.001; }
    bool IsArcAt(double x, double y);
    double GetStartEastingAt(double x, double y) { return GetStartXAt(x, y); }
    double GetStartNorthingAt(double x, double y) { return GetStartYAt(x, y); }
    double GetStartHeightAt(double x, double y) { return GetStartZAt(x, y); }
    double GetEndEastingAt(double x, double y) { return GetEndXAt(x, y); }
    double GetEndNorthingAt(double x, double y) { return GetEndYAt(x, y); }
    double GetEndHeightAt(double x, double y) { return GetEndZAt(x, y); }
    double GetStartChainageAt(double x, double y) { return GetStartKpAt(x, y); }
    double GetEndChainageAt(double x, double y) { return GetEndKpAt(x, y); }

    void ToPolygon(CRealPolygon& polygon, bool close) const;
    bool IsVgfLine() const;
    bool operator==(const CSurveyLine& other) const;
    bool operator!=(const CSurveyLine& other) const { return !(*this == other); }
    bool IsEqual(const CSurveyLine& other, bool ignoreSections) const;

    // Positioning.
    int FindSection(double x, double y);
    // Looks only at sections from <= i < to, and at the position in m_lastX and m_lastY, which the
    // caller must set first. Gives -1 when no section in the range accepts the position.
    int SearchSections(int from, int to) const;
    // Gives 0 inside the corridor or when the line type is not 2, -1 outside it or without a
    // section, and 1 when the line is flagged for full searches, in which case no test is made.
    int CheckCorridor(double x, double y, double halfWidth);
    // When off, a position that fits no nearby section while tracking is on the first or last one
    // may go straight to the nearer line end. When on, the whole line is searched first.
    void SetFullSearchAtEnds(bool on) { m_fullSearchAtEnds = on; }
    double GetOffset(double x, double y, double ref = 0.0);
    double GetKp(double x, double y);
    double GetKpOffset(double x, double y);
    double GetHeightDifference(double x, double y, double z);
    // Negative ahead of the line start, which GetSteering uses to recognise an approach.
    // GetDistanceToGo is likewise negative past the end.
    double GetDistanceFromStart(double x, double y, double ref = 0.0);
    double GetDistanceToGo(double x, double y, double ref = 0.0);
    double GetKpDistanceFromStart(double x, double y);
    double GetKpDistanceToGo(double x, double y);
    // Makes no search of its own; call FindSection or a query that does so first, or use
    // GetDirectionAt.
    double GetDirection() const;
    double GetKpDirection() const;
    double GetDirectionAt(double x, double y);
    double GetKpDirectionAt(double x, double y);
    // Measured to the outer ends of the line whatever the current section is, so tracking is left
    // undisturbed.
    double GetDistanceToLineStart(double x, double y) const;
    double GetDistanceToLineEnd(double x, double y) const;
    double GetRangeToLineStart(double x, double y) const { return GetDistanceToLineStart(x, y); }
    double GetRangeToLineEnd(double x, double y) const { return GetDistanceToLineEnd(x, y); }
    double GetBearingToLineStart(double x, double y) const;
    double GetBearingToLineEnd(double x, double y) const;
    double GetDistanceToSectionStart(double x, double y);
    double GetDistanceToSectionEnd(double x, double y);
    double GetBearingToNext(double x, double y);
    int GetSideCode(double x, double y);
    // Returns the 3D distance and leaves the current section alone. Without sections it returns 0
    // and does not write the output point.
    double NearestPoint(double x, double y, double z, double& outX, double& outY, double& outZ) const;

    // Each output pointer may be null. Makes the section of the KP current and remembers the
    // computed point as the last position.
    bool PointAtKp(double kp, double offset, double* x, double* y, double* z);
    // For a point, a is the distance and b the bearing towards the point; for a line they are KP
    // and offset. The result is the line type, even when nothing could be written to x and y.
    int PositionFromKp(double a, double b, double& x, double& y);
    int KpFromPosition(double x, double y, double& a, double& b);
    int KpFromPositionWithLabels(double x, double y, double& a, double& b, std::string& firstLabel,
                                 std::string& secondLabel);
    void GetLabels(std::string& firstLabel, std::string& secondLabel) const;
    static void GetTypeLabels(int lineType, std::string& firstLabel, std::string& secondLabel,
                              bool shortBearing);

    // Mode 0 times the run to the line end being approached, mode 1 to the next section end, and
    // mode 2 to the line start only. A time of 0 also means that there is no such target ahead.
    bool GetSteering(double x, double y, double speed, double course, double& along, double& across,
                     double& time, int mode);

    // Derived lines. This line becomes the barge track of the source: -1 without source or position,
    // 0 when already up to date, 1 when rebuilt.
    int MakeBargeTrack(CSurveyLine* source, double across, double along, double x, double y, double w,
                       double heading);
    // The target keeps the properties of this line but gets vertices in place of sections; an
    // empty line gives an empty target and still true.
    bool ArcsToChords(CSurveyLine& target, double stepAngle) const;
    // False for a point or an empty line, with the target left as it was.
    bool Densify(CSurveyLine& target, double step) const;

private:
    // What the last barge-track build of this line was made from.
    struct BargeTrackMemory
    {
        // Starts so large that no real offset comes within the 0.005 tolerance, which makes the
        // first MakeBargeTrack call build the track.
        double across = 8.988465674311579e307;
        double along = 8.988465674311579e307;
        // Kept apart from firstNumber, which the build overwrites with the size of the offset.
        int32_t sourceNumber = -1;
        bool mirrored = false;
    };

    const CSection* Selected(int which) const;
    double Field(int which, double (CSection::*get)() const) const;
    double FieldAt(double x, double y, double (CSection::*get)() const);
    const CSection* CurrentOrFirst(double x, double y);
    // Null when the index is -1 or no longer fits the sections.
    const CSection* Current() const;
    // Needs at least one section, since it reads the first and last without a check.
    int SectionOfKp(double kp) const;
    // The section at index itself is not counted, so index 0 gives 0.
    double LengthBefore(int index) const;
    double LengthAfter(int index) const;

    // Order matters: distances add up the lengths before or after an index, and the KP search
    // needs end KPs that run one way.
    std::vector<CSection> m_sections;
    // With m_lastY, the position m_current was chosen for; the same position again is answered
    // without a search.
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    // An index rather than a pointer, so it survives reallocation of m_sections, but it can
    // outlive the section it meant.
    int32_t m_current = -1;
    bool m_fullSearchAtEnds = false;
    BargeTrackMemory m_barge;
};
