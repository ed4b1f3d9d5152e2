// The CAD model: a tree of drawing elements under a root group, each with an identifier and five keyed
// attribute tables, walked by the visitors declared here.
#pragma once

#include "cad/model/color.h"
#include "cad/model/geometry.h"
#include "cad/model/vertex3d.h"

#include <boost/container/flat_map.hpp>
#include <boost/ptr_container/ptr_vector.hpp>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Vek::cg
{
template <class V, class I> struct triangle_mesh
{
    std::vector<V> vertices;
    std::vector<std::array<I, 3>> triangles;
};
} // namespace Vek::cg

namespace Vek::cad
{
class primitive;
class group;
class line;
class point_3d;
class point_cloud;
class triangle_mesh;
class area;

// A four-character code: the first character in the most significant byte.
constexpr uint32_t fourcc(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// The root's next free identifier, written by fix_ids.
constexpr uint32_t next_id_key = 1500;

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit(const triangle_mesh&) {}
    virtual void visit_slot2(const primitive&) {}
    virtual void visit(const area&) {}
    virtual void visit(const line&) {}
    virtual void visit(const point_3d&) {}
    virtual void visit(const point_cloud&) {}
    // False keeps the group's children and its leave from being visited.
    virtual bool enter(const group&) { return true; }
    virtual void leave(const group&) {}
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit(triangle_mesh&) {}
    virtual void visit_slot2(primitive&) {}
    virtual void visit(area&) {}
    virtual void visit(line&) {}
    virtual void visit(point_3d&) {}
    virtual void visit(point_cloud&) {}
    virtual bool enter(group&) { return true; }
    virtual void leave(group&) {}
};

class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;
    virtual int type() const { return 0; }

    // The key is present and its text equals the value byte for byte.
    bool has_text(uint32_t key, const std::string& value) const;

    boost::container::flat_map<uint32_t, int32_t> int_attributes;
    boost::container::flat_map<uint32_t, double> real_attributes;
    boost::container::flat_map<uint32_t, color> colour_attributes;
    boost::container::flat_map<uint32_t, std::string> text_attributes;
    boost::container::flat_map<std::string, std::string> custom_attributes;
    uint32_t id = 0;

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

// The pointer container copies elements through clone.
inline primitive* new_clone(const primitive& element)
{
    return element.clone().release();
}

class group : public primitive
{
public:
    group() = default;
    group(const group&) = default;
    // Reads a vgf file, plain or inside a TDR container; read errors propagate.
    explicit group(const std::wstring& path);
    // Reads the vgf stream at start (size bytes; 0 up to the stream's end) of the stream.
    group(std::istream& stream, int32_t start, int64_t size);

    std::unique_ptr<primitive> clone() const override { return std::make_unique<group>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    int type() const override { return 1; }

    point_3d& add_point_3d();
    // Each appends a new empty element to the children and returns it.
    group& add_group();
    line& add_line();
    triangle_mesh& add_triangle_mesh();

    boost::ptr_vector<primitive> children;
};

class point_3d : public primitive, public vertex3d<double, double>
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<point_3d>(*this); }
    void accept(visitor& v) const override { v.visit(*this); }
    void accept(modifying_visitor& v) override { v.visit(*this); }
    int type() const override { return 2; }
};

class line : public primitive
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<line>(*this); }
    void accept(visitor& v) const override { v.visit(*this); }
    void accept(modifying_visitor& v) override { v.visit(*this); }
    int type() const override { return 3; }
    // A plane or 3-D polyline piece whose first and last points meet (within 1e-4).
    virtual bool is_closed() const;

    geom::primitive_vector pieces;
};

struct area_edge
{
    geom::primitive_vector pieces;
    bool hole = false;
};

class area : public primitive
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<area>(*this); }
    void accept(visitor& v) const override { v.visit(*this); }
    void accept(modifying_visitor& v) override { v.visit(*this); }
    int type() const override { return 4; }

    std::list<area_edge> edges;
};

// Per-point columns of a point cloud; nothing fills them yet.
struct point_cloud_columns
{
    boost::container::flat_map<uint32_t, std::vector<uint8_t>> bytes;
    boost::container::flat_map<uint32_t, std::vector<int32_t>> integers;
    boost::container::flat_map<uint32_t, std::vector<float>> floats;
    boost::container::flat_map<uint32_t, std::vector<double>> reals;
    boost::container::flat_map<uint32_t, std::vector<std::string>> texts;
};

class point_cloud : public primitive
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<point_cloud>(*this); }
    void accept(visitor& v) const override { v.visit(*this); }
    void accept(modifying_visitor& v) override { v.visit(*this); }
    int type() const override { return 5; }

    std::vector<vertex3d<double, double>> points;
    point_cloud_columns columns;
};

class triangle_mesh : public cg::triangle_mesh<vertex3d<double, double>, unsigned>, public primitive
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<triangle_mesh>(*this); }
    void accept(visitor& v) const override { v.visit(*this); }
    void accept(modifying_visitor& v) override { v.visit(*this); }
    int type() const override { return 6; }
};
} // namespace Vek::cad
