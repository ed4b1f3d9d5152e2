// Fuzz target of the archive readers: typed values, strings, compact encodings and a stored time.
#include "core/archive/ArchiveFunctions.h"
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"
#include "core/time/VEKTime.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>

VEK_FUZZ_ENTRY(archive)(const uint8_t* data, size_t size)
{
    // The first byte picks the order of reads; the rest is the stored byte string.
    if (size == 0)
        return 0;
    const uint8_t program = data[0];
    Vek::byte_vector bytes(data + 1, data + size);
    Vek::ByteVectorArchive archive(bytes);
    try
    {
        for (int step = 0; step < 64; ++step)
        {
            std::string text;
            switch ((program >> (step % 4 * 2)) & 3)
            {
            case 0:
            {
                CVEKTime time;
                time.serialize_from(archive);
                (void)time.GetGpsTime();
                break;
            }
            case 1:
                archive.read_string(text);
                break;
            case 2:
                Vek::read_compact_string(archive, text);
                if (text.find('\0') != std::string::npos)
                    __builtin_trap();
                break;
            default:
                (void)Vek::read_compact_count(archive);
                (void)Vek::read_compact_length(archive);
                break;
            }
        }
    }
    catch (const Vek::IArchiveException& e)
    {
        if (e.code() != 7)
            __builtin_trap();
    }
    return 0;
}
