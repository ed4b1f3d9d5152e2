// An allocator for large arrays that asks the kernel for huge pages: a query reading a few places of
// hundreds of megabytes does not also wait for the page tables of each, and the arrays are mapped in a
// fraction of the faults. While a huge_pages_reuse lives, an array given back is kept for the next of its
// size, which then finds its pages mapped.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace Vek
{
namespace huge_pages_detail
{
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Whole huge pages: arrays of one size made one after another map the same size, and take each other's.
constexpr std::size_t mapped_size(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

struct kept_mappings
{
    std::mutex lock;
    int reusers = 0;
    std::vector<std::pair<std::size_t, void*>> kept; // size and place
};

inline kept_mappings& kept()
{
    static kept_mappings mappings;
    return mappings;
}

inline void* map(std::size_t bytes)
{
    bytes = mapped_size(bytes);
    {
        kept_mappings& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        for (auto at = k.kept.begin(); at != k.kept.end(); ++at)
            if (at->first == bytes)
            {
                void* place = at->second;
                k.kept.erase(at);
                return place;
            }
    }
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    // Before the first write, so that the pages are huge from the start; where the kernel has none to
    // give, the pages are small and only slower.
    ::madvise(at, bytes, MADV_HUGEPAGE);
    return at;
}

inline void unmap(void* at, std::size_t bytes) noexcept
{
    bytes = mapped_size(bytes);
    {
        kept_mappings& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.reusers > 0)
            try
            {
                k.kept.emplace_back(bytes, at);
                return;
            }
            catch (const std::bad_alloc&)
            {
            }
    }
    ::munmap(at, bytes);
}
} // namespace huge_pages_detail

template <class T> class huge_pages
{
public:
    using value_type = T;

    huge_pages() = default;
    template <class U> huge_pages(const huge_pages<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < huge_pages_detail::kHugePage)
            return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
        return static_cast<T*>(huge_pages_detail::map(bytes));
    }

    void deallocate(T* at, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < huge_pages_detail::kHugePage)
            ::operator delete (at, std::align_val_t{alignof(T)});
        else
            huge_pages_detail::unmap(at, bytes);
    }

    template <class U> bool operator==(const huge_pages<U>&) const noexcept { return true; }
};

template <class T> using huge_vector = std::vector<T, huge_pages<T>>;

// Around a computation that makes and drops large arrays one after another: the kernel clears every page
// it maps, which on a virtual machine costs more than filling it, while a page kept is only written again.
// The last to end gives back what is kept.
class huge_pages_reuse
{
public:
    huge_pages_reuse()
    {
        huge_pages_detail::kept_mappings& k = huge_pages_detail::kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        ++k.reusers;
    }
    ~huge_pages_reuse()
    {
        huge_pages_detail::kept_mappings& k = huge_pages_detail::kept();
        std::vector<std::pair<std::size_t, void*>> given;
        {
            const std::lock_guard<std::mutex> hold(k.lock);
            if (--k.reusers == 0)
                given.swap(k.kept);
        }
        for (const auto& [bytes, at] : given)
            ::munmap(at, bytes);
    }
    huge_pages_reuse(const huge_pages_reuse&) = delete;
    huge_pages_reuse& operator=(const huge_pages_reuse&) = delete;
};
} // namespace Vek
