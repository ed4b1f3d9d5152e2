#include "engine/api/context.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace Vek::engine
{
namespace
{
std::mutex g_contexts_mutex;
// Never destroyed: a program may use or destroy a context from any static destructor at its end, before or
// after this table's would run. The notes of projects still held then are removed by their lock.
std::map<int, std::unique_ptr<context>>& contexts()
{
    static auto* table = new std::map<int, std::unique_ptr<context>>;
    return *table;
}
int g_next_handle = 1;

int run(int handle, bool need_project, bool changes, const std::function<void(context&)>& call)
{
    context* c = context_of(handle);
    if (!c)
        return TM_ERR_CONTEXT;
    if (need_project && !c->open)
        return TM_ERR_NO_PROJECT;
    try
    {
        call(*c);
        if (changes)
            c->dirty = true;
        return TM_OK;
    }
    catch (const failure& f)
    {
        // The caller finds the system's reason for a refused read or write in errno, else 0.
        errno = f.system_error();
        return f.code();
    }
    catch (const std::bad_alloc&)
    {
        return TM_ERR_LIMIT;
    }
    catch (const std::exception&)
    {
        return TM_ERR_ARGUMENT;
    }
}
} // namespace

context* context_of(int handle)
{
    std::lock_guard guard(g_contexts_mutex);
    const auto found = contexts().find(handle);
    return found == contexts().end() ? nullptr : found->second.get();
}

int32_t context::add(record r)
{
    const int32_t handle = data.add(std::move(r), limits);
    fresh.insert(handle);
    return handle;
}

void context::reset(project content)
{
    // The steps end with the project they were of: none is to keep it whole on its way out, and a project
    // refused keeps them.
    data.watch(nullptr);
    try
    {
        data.assign(std::move(content));
    }
    catch (...)
    {
        data.watch(&undo);
        throw;
    }
    data.watch(&undo);
    undo.clear();
    open = true;
    dirty = false;
    selection.clear();
    fresh.clear();
    polysegs.clear();
    indexes.clear();
    dtms.clear();
}

int with_project(int handle, const std::function<void(context&)>& call)
{
    return run(handle, true, false, call);
}

int changing_project(int handle, const std::function<void(context&)>& call)
{
    return run(handle, true, true, call);
}

int with_context(int handle, const std::function<void(context&)>& call)
{
    return run(handle, false, false, call);
}

int create_context()
{
    std::lock_guard guard(g_contexts_mutex);
    const int handle = g_next_handle++;
    contexts().emplace(handle, std::make_unique<context>());
    return handle;
}

bool destroy_context(int handle)
{
    std::unique_ptr<context> gone;
    {
        std::lock_guard guard(g_contexts_mutex);
        const auto found = contexts().find(handle);
        if (found == contexts().end())
            return false;
        gone = std::move(found->second);
        contexts().erase(found);
    }
    return true;
}

void copy_out(const std::string& text, char* buffer, std::size_t size)
{
    require(buffer != nullptr && size > 0, TM_ERR_ARGUMENT);
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string text_in(const char* text, std::size_t limit)
{
    require(text != nullptr, TM_ERR_ARGUMENT);
    return std::string(text, ::strnlen(text, limit));
}

void require_finite(std::initializer_list<double> values)
{
    for (const double v : values)
        require(std::isfinite(v), TM_ERR_ARGUMENT);
}
} // namespace Vek::engine
