// The geometry pieces that lines and area boundaries are made of: polylines, circular and elliptical arcs
// and splines, with their per-vertex attribute columns and the visitors that tell them apart.
#pragma once

#include "cad/model/vertex3d.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vek::cad::geom
{
class visitor;
class modifying_visitor;

class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

// The pointer container copies pieces through clone.
inline primitive* new_clone(const primitive& piece)
{
    return piece.clone().release();
}

// Columns keyed by four-character codes; their lengths are kept as read, not checked against the points.
class vertex_attributes : public primitive
{
public:
    std::unordered_map<uint32_t, std::vector<int32_t>> int_columns;
    std::unordered_map<uint32_t, std::vector<double>> real_columns;
};

template <class V> class line_base : public vertex_attributes
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<line_base>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;

    std::vector<V> points;
};

using line = line_base<vertex<double>>;
using line_3d = line_base<vertex3d<double, double>>;

// Angles are azimuths in radians: from +y towards +x. Counter-clockwise runs with decreasing azimuth.
class arc : public vertex_attributes
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<arc>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    // The end points from the centre, radius and angles.
    void compute_end_points();

    double start_angle = 0.0;
    double end_angle = 0.0;
    double radius = 0.0;
    vertex<double> centre;
    bool counter_clockwise = false;
    vertex<double> start;
    vertex<double> end;
};

class arc_3d : public vertex_attributes
{
public:
    arc_3d() = default;
    // The arc from a to b with a signed radius, positive turning clockwise; the centre lies at the mean
    // height of the ends. A chord longer than the diameter gives the half circle over the chord.
    arc_3d(const vertex3d<double, double>& a, const vertex3d<double, double>& b, double signed_radius);
    std::unique_ptr<primitive> clone() const override { return std::make_unique<arc_3d>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    // The end points in x and y from the centre, radius and angles, their heights as given, and the
    // centre at their mean height.
    void compute_end_points(double start_z, double end_z);

    double start_angle = 0.0;
    double end_angle = 0.0;
    vertex3d<double, double> centre;
    double radius = 0.0;
    bool counter_clockwise = false;
    vertex3d<double, double> start;
    vertex3d<double, double> end;
};

// Stored and copied as read; nothing evaluates it, so its end points stay at the origin.
class elliptical_arc : public vertex_attributes
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<elliptical_arc>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;

    std::array<double, 7> values{};
    bool flag = false;
    vertex<double> start;
    vertex<double> end;
};

class spline : public primitive
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<spline>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;

    std::vector<vertex3d<double, double>> control_points;
    std::vector<double> knots;
    std::map<uint32_t, std::vector<int32_t>> int_columns;
    std::map<uint32_t, std::vector<double>> real_columns;
    int32_t degree = 0;
};

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit(const spline&) = 0;
    virtual void visit_slot2(const primitive&) = 0;
    virtual void visit(const elliptical_arc&) = 0;
    virtual void visit(const arc_3d&) = 0;
    virtual void visit(const arc&) = 0;
    virtual void visit(const line_3d&) = 0;
    virtual void visit(const line&) = 0;
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit(spline&) = 0;
    virtual void visit_slot2(primitive&) = 0;
    virtual void visit(elliptical_arc&) = 0;
    virtual void visit(arc_3d&) = 0;
    virtual void visit(arc&) = 0;
    virtual void visit(line_3d&) = 0;
    virtual void visit(line&) = 0;
};

template <class V> void line_base<V>::accept(visitor& v) const
{
    v.visit(*this);
}

template <class V> void line_base<V>::accept(modifying_visitor& v)
{
    v.visit(*this);
}

// The owning, ordered pieces of a line or of an area boundary.
class primitive_vector : public boost::ptr_vector<primitive>
{
public:
    // Appends an empty plane polyline.
    line& add_line();
};
} // namespace Vek::cad::geom
