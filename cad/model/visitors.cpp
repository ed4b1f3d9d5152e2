/*
 * Repairs element identifiers and picks out a mesh by walking the element tree with visitors.
 * fix_ids makes two passes: the first finds the highest identifier, the second hands out numbers
 * above it, so a fresh number cannot match one still to be met.
 */
#include "cad/model/visitors.h"

namespace Vek::cad
{
void find_highest_id::apply(const primitive& e)
{
    if (e.id > highest)
        highest = e.id;
}

void fix_duplicate_ids::apply(primitive& e)
{
    if (seen.contains(e.id))
    {
        ++next_id;
        e.id = next_id;
        ++renumbered;
    }
    seen.insert(e.id);
}

void fill_unassigned_ids::apply(primitive& e)
{
    if (e.id == 0)
        e.id = ++next_id;
}

void mesh_visitor::visit(const triangle_mesh& mesh)
{
    if (found)
        return;
    found = true;
    vertices = mesh.vertices;
    triangles = mesh.triangles;
}

// With identifiers 1, 2, 2, 5 the second 2 becomes 6, the root stores 7 and the result is 1.
int32_t fix_ids(group& root)
{
    find_highest_id highest;
    // The cast selects the accept overload for reading visitors.
    static_cast<const group&>(root).accept(highest);
    fix_duplicate_ids repair(highest.highest);
    root.accept(repair);
    root.int_attributes[next_id_key] = static_cast<int32_t>(repair.next_id + 1);
    return repair.renumbered;
}
} // namespace Vek::cad
