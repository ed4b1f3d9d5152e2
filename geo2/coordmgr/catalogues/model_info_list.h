// A lazily loaded list of model descriptions shared by the whole process: loaded once by its loader, read
// under a shared lock, handed out as shared pointers that outlive a reset.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2::wkt
{
// Whether the point (degrees) lies in the area of use of that name.
using model_area_test = std::function<bool(const std::string& area_name, double longitude, double latitude)>;
// A longitude or latitude of this value means "no place".
inline constexpr double no_place = -999.0;

template <class T> class model_info_list
{
public:
    using pointer = std::shared_ptr<T>;
    using loader_type = std::function<std::vector<pointer>()>;

    explicit model_info_list(loader_type loader_function) : loader(std::move(loader_function)) {}
    model_info_list(const model_info_list&) = delete;
    model_info_list& operator=(const model_info_list&) = delete;

    // Runs the loader once. The list counts as loaded only once the loader has returned, so a loader that
    // throws leaves it not loaded and the next call tries again.
    void load()
    {
        std::unique_lock lock(mutex);
        if (loaded)
            return;
        entries_ = loader();
        loaded = true;
    }

    void reset()
    {
        std::unique_lock lock(mutex);
        loaded = false;
        entries_.clear();
    }

    bool is_loaded() const
    {
        std::shared_lock lock(mutex);
        return loaded;
    }

    bool empty() const
    {
        std::shared_lock lock(mutex);
        return entries_.empty();
    }

    size_t size() const
    {
        std::shared_lock lock(mutex);
        return entries_.size();
    }

    // Throws std::out_of_range at or beyond size.
    pointer at(size_t position) const
    {
        std::shared_lock lock(mutex);
        if (position >= entries_.size())
            throw std::out_of_range("invalid vector<T> subscript");
        return entries_[position];
    }

    std::vector<pointer> entries() const
    {
        std::shared_lock lock(mutex);
        return entries_;
    }

    // The predicate runs under the lock and must not load or reset this list.
    template <class Predicate> pointer find_first(const Predicate& predicate) const
    {
        std::shared_lock lock(mutex);
        for (const pointer& entry : entries_)
            if (predicate(*entry))
                return entry;
        return nullptr;
    }

    template <class Predicate> std::vector<pointer> find_all(const Predicate& predicate) const
    {
        std::shared_lock lock(mutex);
        std::vector<pointer> found;
        for (const pointer& entry : entries_)
            if (predicate(*entry))
                found.push_back(entry);
        return found;
    }

private:
    mutable std::shared_mutex mutex;
    bool loaded = false;
    loader_type loader;
    std::vector<pointer> entries_;
};
} // namespace Vek::geo2::wkt
