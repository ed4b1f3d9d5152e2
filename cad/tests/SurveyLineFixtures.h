// Survey lines for the tests: straight lines through points and lines of one arc.
#pragma once

#include "cad/surveyline/CSurveyLine.h"

#include <initializer_list>
#include <utility>

// KPs as distances from 0.
inline CSurveyLine Through(std::initializer_list<std::pair<double, double>> points)
{
    CSurveyLine line;
    for (const auto& [x, y] : points)
        line.AddPoint(x, y, 0, 0, 0);
    return line;
}

// One arc from (sx, sy, sz) to (ex, ey, ez) with a signed radius and KPs from 0.
inline CSurveyLine Arc(double sx, double sy, double sz, double ex, double ey, double ez, double radius)
{
    std::vector<sSectionRecord> records;
    AppendVertex(records, radius, sx, sy, sz, 0, 0);
    AppendVertex(records, ex, ey, ez, 0, 0);
    return CSurveyLine(records);
}
