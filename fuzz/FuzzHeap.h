// The bytes the process holds allocated, for the seed replay's check that inputs leave the heap as they
// found it: AddressSanitizer's count in the sanitized builds, the C library's otherwise.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VEK_FUZZ_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_FUZZ_HEAP_FROM_ASAN 1
#endif
#endif

#ifndef VEK_FUZZ_HEAP_FROM_ASAN
#include <malloc.h>
#elif __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime exports the allocator's count but ships no header of it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Vek::fuzz
{
inline size_t AllocatedBytes()
{
#ifdef VEK_FUZZ_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
} // namespace Vek::fuzz
