// The entry point of a fuzz target: libFuzzer's own name in a fuzzing build, and the target's own name in
// the seed replay, which links every target into one program and compiles them in unity groups.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef VEK_LIBFUZZER
#define VEK_FUZZ_ENTRY(target) extern "C" int LLVMFuzzerTestOneInput
#else
#define VEK_FUZZ_ENTRY(target) extern "C" int vek_fuzz_##target
#endif
