/*
 * Counts, adds, deletes, renames and configures the layers of the project held by a context, and
 * sets the current and the isolated layer. A layer is known by its position in the project's layer
 * list, and records, DTMs, indexes, the current layer and the isolated layer refer to it by that
 * number, so deleting a layer has to renumber them together. The work of a call is a lambda run
 * through with_project or changing_project, and a failed require inside it ends the call with the
 * given TM_ERR code. Names that come in pass through layer_name_in before they are compared or
 * stored.
 */
#include "engine/api/tm_layers.h"

#include "engine/api/context.h"
#include "engine/store/failure.h"

#include <algorithm>

using namespace Vek::engine;

namespace
{
// Create, rename and both lookups by name share this, so an empty name fails with TM_ERR_ARGUMENT
// before the layer list is searched or changed.
std::string layer_name_in(const char* name)
{
    std::string text = text_in(name, layer_name_length);
    require(!text.empty(), TM_ERR_ARGUMENT);
    return text;
}

// A negative view matches records of every view: TM_DeleteLayer passes -1, TM_DeleteObjectsOnLayer
// a view it has checked.
void drop_records_on(context& c, int32_t index, int view)
{
    // Handles count from 1, hence the <= in the bound. is_live comes first in the condition
    // because the tests after it read the record through live().
    for (int32_t handle = 1; handle <= c.data.object_count(); ++handle)
        if (c.data.is_live(handle) && c.data.live(handle).layer == index &&
            (view < 0 || c.data.live(handle).view == view))
        {
            c.data.remove(handle);
            // The selection and the fresh set hold handles too; left there, the handle would name
            // a record that has been removed.
            c.selection.erase(handle);
            c.fresh.erase(handle);
        }
}
} // namespace

// Layer 0 is counted, so valid indexes run from 0 to count - 1.
int TM_NumLayers(int context, int* count)
{
    return with_project(context, [&](Vek::engine::context& c)
                        { out(count, static_cast<int>(c.data.content().layers.size())); });
}

// Fields without a parameter here (d1, d2, value5 and value10) are not named in the initializer
// and keep the defaults of the layer type; TM_SetLayerInfo can set them later.
int TM_NewLayer(int context, int colour, int colour2, int dtm, int visible, int locked, int value9,
                int value11, const char* name, int* index)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                const std::string text = layer_name_in(name);
                                // find_layer gives a negative number when the name is free.
                                // Keeping names unique lets TM_GetLayerIndex and
                                // TM_SetCurrentLayer resolve a name to one layer.
                                require(c.data.find_layer(text) < 0, TM_ERR_ARGUMENT);
                                auto& layers = c.data.writable_settings().layers;
                                layers.push_back(layer{.name = text,
                                                       .colour = colour,
                                                       .colour2 = colour2,
                                                       .dtm = dtm,
                                                       .visible = visible,
                                                       .locked = locked,
                                                       .value9 = value9,
                                                       .value11 = value11});
                                // The new layer is the last one: with three layers before the call
                                // the size is now 4 and the index given is 3.
                                out(index, static_cast<int>(layers.size()) - 1);
                            });
}

// Deleting layer 2 of 0 to 4 drops the records on 2, then turns 3 into 2 and 4 into 3 wherever a
// layer number is kept. The records must go before the renumbering, or those moved down from layer
// 3 would be taken for records of layer 2.
int TM_DeleteLayer(int context, int index)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                project& p = c.data.writable_content();
                                // Layer 0 is refused, so a current layer that falls back to 0
                                // below still has a layer to point to.
                                require(index >= 1 && index < static_cast<int>(p.layers.size()),
                                        TM_ERR_ARGUMENT);
                                drop_records_on(c, index, -1);
                                // An index holds its DTM by reference: both go, or both move down.
                                c.indexes.erase(index);
                                c.dtms.erase(index);
                                // Lowers the keys above the deleted layer by taking the map node
                                // out, changing its key and putting it back. The value stays in
                                // its node, so a reference to a DTM remains valid while its key
                                // changes.
                                const auto down = [&](auto& by_layer)
                                {
                                    for (auto above = by_layer.upper_bound(index); above != by_layer.end();)
                                    {
                                        // The iterator steps on before its node leaves the map.
                                        // Going upwards, the key below is already free: 2 was
                                        // erased, 3 becomes 2, then 4 becomes 3.
                                        auto moved = by_layer.extract(above++);
                                        --moved.key();
                                        by_layer.insert(std::move(moved));
                                    }
                                };
                                down(c.dtms);
                                down(c.indexes);
                                p.layers.erase(p.layers.begin() + index);
                                // Live records on the deleted layer are gone by now, so just those
                                // above it need to shift.
                                for (record& r : p.records)
                                    if (!r.deleted && r.layer > index)
                                        --r.layer;
                                // With layer 2 deleted, a reference to 2 becomes 0, 3 becomes 2
                                // and 1 stays.
                                const auto follow = [&](int32_t& layer_index)
                                {
                                    if (layer_index == index)
                                        layer_index = 0;
                                    else if (layer_index > index)
                                        --layer_index;
                                };
                                follow(p.current_layer);
                                // Isolation of the deleted layer is switched off instead of
                                // passing to layer 0; the pair -1 and 0 is the same state
                                // TM_SetLayerIsolate stores for off.
                                if (p.isolate_layer == index)
                                {
                                    p.isolate_layer = -1;
                                    p.isolate_on = 0;
                                }
                                else if (p.isolate_layer > index)
                                    --p.isolate_layer;
                            });
}

// Empties the layer in one view; the layer itself and its records in other views stay.
int TM_DeleteObjectsOnLayer(int context, int view, int index)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require(view >= 0 && view < view_count, TM_ERR_ARGUMENT);
                                // Called for its check of the index alone, before a record is
                                // removed.
                                c.data.layer_at(index);
                                drop_records_on(c, index, view);
                            });
}

int TM_GetLayerName(int context, int index, char* name17)
{
    // The size passed counts the terminating zero, so the caller's buffer needs layer_name_length
    // + 1 characters.
    return with_project(context, [&](Vek::engine::context& c)
                        { copy_out(c.data.layer_at(index).name, name17, layer_name_length + 1); });
}

int TM_SetLayerName(int context, int index, const char* name)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                const std::string text = layer_name_in(name);
                                const int32_t other = c.data.find_layer(text);
                                // The layer may match its own name, which allows a change of case
                                // alone, such as "road" to "ROAD"; a name held by another layer is
                                // refused.
                                require(other < 0 || other == index, TM_ERR_ARGUMENT);
                                c.data.layer_at(index).name = text;
                            });
}

int TM_GetLayerIndex(int context, const char* name, int* index)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const int32_t found = c.data.find_layer(layer_name_in(name));
                            require(found >= 0, TM_ERR_NOT_FOUND);
                            out(index, found);
                        });
}

// The name is resolved once and the index is stored, so renaming the layer later does not affect
// the choice. It runs under with_project, while the other setters here use changing_project.
int TM_SetCurrentLayer(int context, const char* name)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const int32_t found = c.data.find_layer(layer_name_in(name));
                            require(found >= 0, TM_ERR_NOT_FOUND);
                            c.data.writable_settings().current_layer = found;
                        });
}

int TM_GetLayerInfo(int context, int index, double* d1, double* d2, int* colour, int* colour2, int* value5,
                    int* dtm, int* visible, int* locked, int* value9, int* value10, int* value11)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const layer& l = c.data.layer_at(index);
                            out(d1, l.d1);
                            out(d2, l.d2);
                            out(colour, l.colour);
                            out(colour2, l.colour2);
                            out(value5, l.value5);
                            out(dtm, l.dtm);
                            out(visible, l.visible);
                            out(locked, l.locked);
                            out(value9, l.value9);
                            out(value10, l.value10);
                            out(value11, l.value11);
                        });
}

// The index stands after the two doubles here, but directly after the context in TM_GetLayerInfo.
int TM_SetLayerInfo(int context, double d1, double d2, int index, int colour, int colour2, int value5,
                    int dtm, int visible, int locked, int value9, int value10, int value11)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                layer& l = c.data.layer_at(index);
                                // The initializer is positional, so the values must keep the order
                                // in which layer declares its fields. The name is carried over
                                // from the old value because this call does not set it.
                                l = layer{l.name, d1,      d2,     colour, colour2, value5,
                                          dtm,    visible, locked, value9, value10, value11};
                            });
}

int TM_GetLayerIsolate(int context, int* on, int* index)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            out(on, c.data.content().isolate_on);
                            out(index, c.data.content().isolate_layer);
                        });
}

int TM_SetLayerIsolate(int context, int on, int index)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require(on == 0 || on == 1, TM_ERR_ARGUMENT);
                                // The index matters just when switching on. With on 0 and index 99
                                // the call succeeds and stores 0 and -1.
                                if (on)
                                    c.data.layer_at(index);
                                project& p = c.data.writable_content();
                                p.isolate_on = on;
                                p.isolate_layer = on ? index : -1;
                            });
}
