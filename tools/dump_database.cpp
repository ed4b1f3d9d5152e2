// vek_dump_database: prints the blocks and the history of a project database file, one line each, after
// checking that the blocks the file's count names lie whole within it.
#include "core/system/StandardOptions.h"
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/blockfile/DatabaseDump.h"
#include "engine/file/project_format.h"
#include "platform/mfc/CFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace
{
constexpr const char* kUsage =
    "Usage: vek_dump_database FILE\n"
    "Checks that the blocks a project database file's count names lie whole within it and prints the\n"
    "block count, each block's type, offset and size, and the history list.\n"
    "\n"
    "Options:\n"
    "  -h, --help  prints this help and ends\n"
    "  --version   prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0  printed\n"
    "  1  the file cannot be read, is damaged (the damage is named on standard error) or is another\n"
    "     kind of file (an engine project, named as such)\n"
    "  2  a bad command line\n"
    "\n"
    "Examples:\n"
    "  $ vek_dump_database current.vdb\n";

// The most blocks a project file holds; the look-ups refuse a count above it.
constexpr int32_t kMaxBlocks = 10000;

std::string Text(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The kind of a file that begins as another kind than a project database, empty for any other file: such a
// file is no damaged database, and the user is told what it is and which program reads it.
std::string OtherKind(CFile& file)
{
    char start[Vek::engine::file_format::magic.size()] = {};
    if (file.GetLength() < sizeof start)
        return {};
    file.SeekToBegin();
    file.Read(start, sizeof start);
    if (std::string_view(start, sizeof start) == Vek::engine::file_format::magic)
        return "a CAD/DTM engine project (as vek_dtm makes), not a project database file";
    return {};
}

// The damage of the file's block structure, empty when its count and sizes agree with its length.
std::string BlockDamage(CFile& file)
{
    const ULONGLONG length = file.GetLength();
    if (length < sizeof(int32_t))
        return Text("%llu bytes are too few for the block count", static_cast<unsigned long long>(length));
    file.SeekToBegin();
    int32_t count = 0;
    file.Read(&count, sizeof count);
    if (count < 0 || count > kMaxBlocks)
        return Text("the block count %d lies outside 0 to %d", count, kMaxBlocks);
    ULONGLONG position = sizeof count;
    for (int32_t i = 0; i < count; ++i)
    {
        sBlockHeader header{};
        if (length - position < sizeof header)
            return Text(
                "the count names %d blocks, but the file ends at offset %llu within block %d's header", count,
                static_cast<unsigned long long>(length), i + 1);
        file.Seek(static_cast<LONGLONG>(position), CFile::begin);
        file.Read(&header, sizeof header);
        const ULONGLONG size = static_cast<uint32_t>(header.size);
        position += sizeof header;
        if (length - position < size)
            return Text("block %d (type %d) at offset %llu claims %llu bytes, but only %llu follow", i + 1,
                        header.type, static_cast<unsigned long long>(position - sizeof header),
                        static_cast<unsigned long long>(size),
                        static_cast<unsigned long long>(length - position));
        position += size;
    }
    if (position != length)
        return Text("%llu bytes follow the last of the %d blocks the count names",
                    static_cast<unsigned long long>(length - position), count);
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_dump_database", kUsage))
        return 0;
    // An option is no file name: "--bogus" is refused as a command line, not as a missing file.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return Vek::cli::RefuseCommandLine("vek_dump_database", std::string("unknown option ") + argv[i]);
    if (argc != 2)
        return Vek::cli::RefuseCommandLine("vek_dump_database", "one FILE is needed");
    const char* path = argv[1];
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
    {
        const std::string reason = error.m_lOsError > 0
                                       ? Vek::cli::SystemReason(path, static_cast<int>(error.m_lOsError))
                                       : std::string(path) + ": cannot be opened";
        std::fprintf(stderr, "vek_dump_database: %s\n", reason.c_str());
        return 1;
    }
    try
    {
        if (const std::string kind = OtherKind(file); !kind.empty())
        {
            std::fprintf(stderr, "vek_dump_database: %s is %s\n", path, kind.c_str());
            return 1;
        }
        if (const std::string damage = BlockDamage(file); !damage.empty())
        {
            std::fprintf(stderr, "vek_dump_database: %s is damaged: %s\n", path, damage.c_str());
            return 1;
        }
        CStringArray lines;
        DumpDatabaseFile(file, lines);
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            std::printf("%s\n", lines[i].GetString());
    }
    catch (const CFileException& failure)
    {
        const std::string reason = failure.m_lOsError > 0
                                       ? Vek::cli::SystemReason(path, static_cast<int>(failure.m_lOsError))
                                       : std::string(path) + ": cannot be read";
        std::fprintf(stderr, "vek_dump_database: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
