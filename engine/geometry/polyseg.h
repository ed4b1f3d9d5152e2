// A polysegment: a chain of lines and circular arcs with a start station, the engine's working form of a
// line for offsets, stations, areas and closing tests.
#pragma once

#include <optional>
#include <vector>

namespace Vek::engine
{
struct polyseg_element
{
    double x1 = 0.0, y1 = 0.0, z1 = 0.0;
    double x2 = 0.0, y2 = 0.0, z2 = 0.0;
    // An arc has a centre and a signed radius, positive when it turns clockwise (centre to the right).
    bool arc = false;
    double cx = 0.0, cy = 0.0;
    double radius = 0.0;

    double length() const;
    // The point and unit direction at a distance from the start of the element.
    void locate(double distance, double& x, double& y, double& ux, double& uy) const;
};

struct polyseg
{
    std::vector<polyseg_element> elements;
    double start_station = 0.0;

    double length() const;
    bool closed() const;
    // Shoelace area of the closed chain, with each arc's circular segment; always positive.
    double area() const;
    // The chain moved sideways by offset, positive to the right. Lines are joined where their offset lines
    // meet; an arc keeps its centre with the radius changed, and vanishes when that would reach zero.
    polyseg offset(double distance) const;
};

// The arc from (x1, y1) to (x2, y2) around a centre, turning clockwise when the signed radius is positive.
polyseg_element make_arc(double x1, double y1, double z1, double x2, double y2, double z2, double cx,
                         double cy, bool clockwise);
} // namespace Vek::engine
