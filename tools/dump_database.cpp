// Prints the blocks and the history of a project database file, one line each.
#include "database/blockfile/DatabaseDump.h"
#include "platform/mfc/CFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <project database file>\n", argv[0]);
        return 2;
    }
    CFile file;
    CFileException error;
    if (!file.Open(argv[1], CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
    {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    try
    {
        CStringArray lines;
        DumpDatabaseFile(file, lines);
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            std::printf("%s\n", lines[i].GetString());
    }
    catch (const CFileException&)
    {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
