// Visitors that funnel every element of a CAD model into one operation, the identifier visitors with the
// repair of duplicate identifiers, and the visitor that picks the first triangle mesh.
#pragma once

#include "cad/model/elements.h"

#include <cstdint>
#include <unordered_set>

namespace Vek::cad
{
// Sees every element, groups included, depth-first with each group before its children.
class function_visitor : public visitor
{
public:
    void visit(const triangle_mesh& e) override { apply(e); }
    void visit_slot2(const primitive& e) override { apply(e); }
    void visit(const area& e) override { apply(e); }
    void visit(const line& e) override { apply(e); }
    void visit(const point_3d& e) override { apply(e); }
    void visit(const point_cloud& e) override { apply(e); }
    bool enter(const group& e) override
    {
        apply(e);
        return true;
    }
    void leave(const group&) override {}
    virtual void apply(const primitive& e) = 0;
};

class modifying_function_visitor : public modifying_visitor
{
public:
    void visit(triangle_mesh& e) override { apply(e); }
    void visit_slot2(primitive& e) override { apply(e); }
    void visit(area& e) override { apply(e); }
    void visit(line& e) override { apply(e); }
    void visit(point_3d& e) override { apply(e); }
    void visit(point_cloud& e) override { apply(e); }
    bool enter(group& e) override
    {
        apply(e);
        return true;
    }
    void leave(group&) override {}
    virtual void apply(primitive& e) = 0;
};

class find_highest_id : public function_visitor
{
public:
    void apply(const primitive& e) override;

    uint32_t highest = 0;
};

// The first holder of an identifier keeps it; later holders get fresh ones above next_id.
class fix_duplicate_ids : public modifying_function_visitor
{
public:
    explicit fix_duplicate_ids(uint32_t next) : next_id(next) {}
    void apply(primitive& e) override;

    std::unordered_set<uint32_t> seen;
    uint32_t next_id;
    int32_t renumbered = 0;
};

class fill_unassigned_ids : public modifying_function_visitor
{
public:
    explicit fill_unassigned_ids(uint32_t next) : next_id(next) {}
    void apply(primitive& e) override;

    uint32_t next_id;
};

// Keeps a copy of the first triangle mesh met.
class mesh_visitor : public visitor
{
public:
    void visit(const triangle_mesh& mesh) override;

    bool found = false;
    std::vector<vertex3d<double, double>> vertices;
    std::vector<std::array<unsigned, 3>> triangles;
};

// Renumbers duplicate identifiers and stores the next free one under the root's key 1500; returns how
// many elements were renumbered.
int32_t fix_ids(group& root);
} // namespace Vek::cad
