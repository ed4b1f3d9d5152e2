// Lines made from a survey line: the barge track, arcs replaced by chords, the densified line.
#include "cad/surveyline/CSurveyLine.h"

#include "core/text/FormatString.h"
#include "core/text/StringFunctions.h"
#include "navmath/AngleNormalize.h"
#include "navmath/Interpolation.h"
#include "navmath/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

int CSurveyLine::MakeBargeTrack(CSurveyLine* source, double across, double along, double x, double y,
                                double w, double heading)
{
    // All four position values count as absent only together; a zero x and y with a positive w or
    // heading still passes. This line is emptied so that no old track remains.
    if (source == nullptr || (x == 0.0 && y == 0.0 && w <= 0.0 && heading <= 0.0))
    {
        Reset();
        return -1;
    }
    // GetDirection answers for the current section, so the source must be searched first. This
    // moves the source's own tracking.
    source->FindSection(x, y);
    const double delta = source->GetDirection();
    // A heading 100 degrees or more away from the line means it is run backwards. For a line at
    // 90, heading 270 differs by 180 and mirrors, while heading 180 differs by 90 and does not. A
    // negative heading never mirrors.
    const bool mirrored = !(heading < 0.0 || std::fabs(NormalizeAngle180(delta - heading)) < 100.0);
    if (StringEquals(firstText, source->firstText, true) &&
        (flags & kNegateOffsets) == (source->flags & kNegateOffsets) && mirrored == m_barge.mirrored &&
        source->firstNumber == m_barge.sourceNumber && std::fabs(across - m_barge.across) <= 0.005 &&
        std::fabs(along - m_barge.along) <= 0.005)
        return 0;
    Reset();
    *this = *source;
    // Set after the assignment, which could otherwise replace it with the source's values.
    m_barge = {across, along, source->firstNumber, mirrored};
    // The offset length cut to a whole number: along 3 and across 4 give 5.
    firstNumber = static_cast<int32_t>(std::fabs(std::sqrt(along * along + across * across)));
    secondText = FormatString("Bargetrack (%.0lf, %.0lf)", along, across);
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        CSection& section = m_sections[i];
        section.MakeOffsetCopy(source->m_sections[i], across, along, mirrored);
        // Sections shifted sideways no longer meet at a bend, so each start is pulled to the end
        // of the section before it.
        if (i > 0)
        {
            const CSection& previous = m_sections[i - 1];
            section.SetEnds(previous.EndX(), previous.EndY(), previous.EndZ(), section.EndX(), section.EndY(),
                            section.EndZ());
        }
    }
    Finalise();
    return 1;
}

bool CSurveyLine::ArcsToChords(CSurveyLine& target, double stepAngle) const
{
    target = *this;
    target.ClearSections();
    for (const CSection& s : m_sections)
    {
        // Only the start is added, because the next section's start, or the final point below,
        // closes the piece.
        target.AddPoint(s.StartX(), s.StartY(), s.StartZ(), s.StartKp(), s.StartValue(), s.EndValue());
        if (!s.IsArc())
            continue;
        const sSectionGeometry& geometry = s.Geometry();
        double g = DirectionDeg(s.StartX() - geometry.centreX, s.StartY() - geometry.centreY);
        double h = DirectionDeg(s.EndX() - geometry.centreX, s.EndY() - geometry.centreY);
        // Orders the two bearings so that g to h is the shorter sweep. From 350 and 10, h becomes
        // 370 and the sweep is 20; from 10 and 350, the sweep of 340 causes a swap and the count
        // below adds the 360 again.
        if (g > h)
            h += 360.0;
        if (h - g > 180.0)
            std::swap(g, h);
        // The lower limit also keeps the division below away from zero.
        const double l = std::clamp(stepAngle, 0.1, 45.0);
        // Rounded down: a sweep of 20 with step 6 gives 3, so points are added for j = 1 and 2.
        // Below 2 the arc becomes a single chord.
        const int n = static_cast<int>(((h >= g ? h : h + 360.0) - g) / l);
        const double R = geometry.radius;
        for (int j = 1; j < n; ++j)
        {
            // The sign of the radius gives the turning sense. Counting down for a negative one
            // keeps the points in running order from start to end.
            const int c = R > 0.0 ? j : n - j;
            double px = 0.0, py = 0.0;
            PolarPoint(geometry.centreX, geometry.centreY, std::fabs(R), g + c * l, px, py);
            target.AddPoint(px, py, InterpolateBetween(0.0, n, s.StartZ(), s.EndZ(), j, true),
                            InterpolateBetween(0.0, n, s.StartKp(), s.EndKp(), j, true), s.StartValue(),
                            s.EndValue());
        }
    }
    if (!m_sections.empty())
    {
        const CSection& last = m_sections.back();
        target.AddPoint(last.EndX(), last.EndY(), last.EndZ(), last.EndKp(), last.StartValue(),
                        last.EndValue());
    }
    return true;
}

bool CSurveyLine::Densify(CSurveyLine& target, double step) const
{
    if (m_sections.empty() || lineType == 0)
        return false;
    std::vector<CSection> sections;
    std::vector<CSection> pieces;
    for (const CSection& section : m_sections)
    {
        // A section whose split fails adds no pieces to the target.
        if (!section.Split(pieces, step))
            continue;
        for (CSection& piece : pieces)
        {
            piece.SetFlags(0);
            sections.push_back(piece);
        }
    }
    // All pieces are gathered before the target is written, so its old contents play no part.
    target = *this;
    target.m_sections = std::move(sections);
    target.UpdateType();
    target.Finalise();
    return true;
}
