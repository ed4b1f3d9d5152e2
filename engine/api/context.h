// One engine context: the project it holds with its path and lock, the selection and record status, the
// polysegments, the undo steps and the plot set-up; and the table of contexts behind the handles.
#pragma once

#include "engine/api/handle_flags.h"
#include "engine/dtm/dtm.h"
#include "engine/dtm/dtm_index.h"
#include "engine/geometry/polyseg.h"
#include "engine/lock/project_lock.h"
#include "engine/store/store.h"
#include "engine/undo/undo_stack.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Vek::engine
{
struct plot_setup
{
    int clip[4] = {0, 0, 0, 0};
    int viewport[4] = {0, 0, 0, 0};
    double world[4] = {0.0, 0.0, 0.0, 0.0}; // left, top, right, bottom
};

class context
{
public:
    context() { data.watch(&undo); }
    context(const context&) = delete;
    context& operator=(const context&) = delete;

    store data;
    bool open = false;
    project_lock lock;
    object_limits limits;
    std::map<int, int> user_settings{{1, 1}};
    bool dirty = false;
    std::set<int32_t> selection;
    handle_flags fresh; // records made since the last status reset
    std::map<int, polyseg> polysegs;
    int next_polyseg = 1;
    undo_stack undo;
    plot_setup plot;
    std::map<int32_t, dtm> dtms; // by layer
    // The index of each DTM, by layer, made with it and following the points since.
    std::map<int32_t, std::unique_ptr<dtm_index>> indexes;
    link_settings links;
    contour_settings contouring;

    // Appends a record, counts it as new and gives its handle.
    int32_t add(record r);
    // Empties the context for another project.
    void reset(project content);
};

// Runs a call on a context with an open project and turns what it throws into the call's result.
// Calls that change the project mark it dirty.
int with_project(int handle, const std::function<void(context&)>& call);
int changing_project(int handle, const std::function<void(context&)>& call);
// The same for calls that need no open project.
int with_context(int handle, const std::function<void(context&)>& call);

int create_context();
// The context behind a handle; null when there is none.
context* context_of(int handle);
bool destroy_context(int handle);

// Copies a text into a caller's buffer of size bytes, cut to size - 1 characters and terminated.
void copy_out(const std::string& text, char* buffer, std::size_t size);
// A caller's text, at most limit characters of it.
std::string text_in(const char* text, std::size_t limit);
// Refuses a coordinate, height, size or angle that is infinite or NaN: one such value stored spoils every
// DTM, extent and link computed with it.
void require_finite(std::initializer_list<double> values);
template <class T> void out(T* target, const T& value)
{
    if (target)
        *target = value;
}
} // namespace Vek::engine
