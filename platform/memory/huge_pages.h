// An allocator for large arrays that asks the kernel for huge pages: a query reading a few places of
// hundreds of megabytes does not also wait for the page tables of each, and the arrays are mapped in a
// fraction of the faults.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace Vek
{
template <class T> class huge_pages
{
public:
    using value_type = T;

    huge_pages() = default;
    template <class U> huge_pages(const huge_pages<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
        void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        // Before the first write, so that the pages are huge from the start; where the kernel has none to
        // give, the pages are small and only slower.
        ::madvise(at, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(at);
    }

    void deallocate(T* at, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            ::operator delete (at, std::align_val_t{alignof(T)});
        else
            ::munmap(at, bytes);
    }

    template <class U> bool operator==(const huge_pages<U>&) const noexcept { return true; }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
};

template <class T> using huge_vector = std::vector<T, huge_pages<T>>;
} // namespace Vek
