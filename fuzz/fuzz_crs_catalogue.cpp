// Fuzz target of the coordinate-system catalogue's file reader: any user file that is read is written, and
// what was written reads back and writes again byte for byte.
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzScratch.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace
{
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

VEK_FUZZ_ENTRY(crs_catalogue)(const uint8_t* data, size_t size)
{
    // The writer's lock file beside the scratch file goes with it.
    static const Vek::fuzz::ScratchFile scratch("vek_fuzz_crs_catalogue", {".lock"});
    const std::filesystem::path& path = scratch.Path();
    Vek::fuzz::WriteScratchFile(path, data, size);
    CoordinateSystemCatalogue first(nullptr, nullptr, {}, path.string(), {});
    if (first.ReadFile(CoordinateSystemCatalogue::kUserFile) != 0)
        return 0;
    check(first.WriteUserFile() == 0);
    const std::string written = ReadAll(path);
    CoordinateSystemCatalogue second(nullptr, nullptr, {}, path.string(), {});
    check(second.ReadFile(CoordinateSystemCatalogue::kUserFile) == 0);
    check(second.WriteUserFile() == 0);
    check(ReadAll(path) == written);
    return 0;
}
