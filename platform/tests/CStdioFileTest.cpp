/*
 * Checks reading, writing and opening files through CStdioFile, in text and binary mode, with real
 * files in a temporary folder. Text mode turns a carriage return and line feed into one line end
 * when reading, and writes a line feed as that pair; binary mode leaves the bytes as they are.
 * Tests that write close the file by ending a block before they read the bytes back from disk.
 */
#include "platform/mfc/CStdioFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

// Reads to the end of the file. ReadString returns false only when nothing is left, so an empty
// line in the middle is kept as an empty string and does not end the loop.
std::vector<std::string> Lines(CStdioFile& file)
{
    std::vector<std::string> lines;
    CString line("unchanged");
    while (file.ReadString(line))
        lines.push_back(line.str());
    EXPECT_TRUE(line.IsEmpty()) << "the failed read at the end leaves an empty line";
    return lines;
}

TEST(CStdioFile, TextLinesEndWithEitherLineEnd)
{
    TempFolder folder;
    struct Row
    {
        const char* label;
        std::string bytes;
        std::vector<std::string> lines;
    } rows[] = {
        {"windows line ends", "V1\r\nA*6378137\r\n", {"V1", "A*6378137"}},
        {"unix line ends", "V1\nA\n", {"V1", "A"}},
        {"mixed, last line unterminated", "a\r\nb\nc", {"a", "b", "c"}},
        {"empty lines kept", "\r\n\nx\r\n\r\n", {"", "", "x", ""}},
        {"lone carriage return stays in the line", "a\rb\r\n", {"a\rb"}},
        {"carriage return at the very end", "a\r", {"a\r"}},
        {"empty file", "", {}},
    };
    for (const auto& r : rows)
    {
        const std::string path = folder.Write("t.txt", r.bytes);
        CStdioFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
        EXPECT_EQ(Lines(file), r.lines) << r.label;
    }
}

TEST(CStdioFile, BinaryModeKeepsCarriageReturns)
{
    TempFolder folder;
    const std::string path = folder.Write("b.txt", "a\r\nb\n");
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    // The line feed still ends a line in binary mode and is removed; only the carriage return
    // before it stays as text.
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"a\r", "b"}));
}

TEST(CStdioFile, BufferFormKeepsTheLineEndAndSplitsLongLines)
{
    TempFolder folder;
    const std::string path = folder.Write("t.txt", "abcdef\r\ngh");
    CStdioFile file(path.c_str(), CFile::modeRead);
    // Room for four characters and the terminating null, so "abcdef" comes in two pieces, and the
    // second carries the line end as a single line feed.
    char buffer[5];
    std::vector<std::string> pieces;
    while (file.ReadString(buffer, sizeof buffer))
        pieces.push_back(buffer);
    EXPECT_EQ(pieces, (std::vector<std::string>{"abcd", "ef\n", "gh"}));
}

TEST(CStdioFile, LongLinesAreReadWhole)
{
    TempFolder folder;
    const std::string longLine(100000, 'x');
    const std::string path = folder.Write("long.txt", longLine + "\r\nend");
    CStdioFile file(path.c_str(), CFile::modeRead);
    EXPECT_EQ(Lines(file), (std::vector<std::string>{longLine, "end"}));
}

TEST(CStdioFile, TextWritesUseWindowsLineEnds)
{
    TempFolder folder;
    const std::string path = folder.Path("w.txt");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        file.WriteString("DD-MM-YY, UTC\n");
        // A line feed that already follows a carriage return is not given a second one, so this
        // text is written unchanged.
        file.WriteString("already\r\n");
        file.WriteString("\n");
    }
    EXPECT_EQ(folder.Read("w.txt"), "DD-MM-YY, UTC\r\nalready\r\n\r\n");
    {
        CStdioFile file(path.c_str(),
                        CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary);
        // Going to the start does not change where the text lands: it still follows what the file
        // already held.
        file.SeekToBegin();
        file.WriteString("bin\n");
    }
    EXPECT_EQ(folder.Read("w.txt"), "DD-MM-YY, UTC\r\nalready\r\n\r\nbin\n") << "no-truncate writes append";
}

TEST(CStdioFile, BinaryReadWriteAndSeek)
{
    TempFolder folder;
    const std::string path = folder.Path("g.bin");
    CStdioFile file(path.c_str(),
                    CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary | CFile::shareExclusive);
    ASSERT_NE(file.m_pStream, nullptr);
    const float values[3] = {1.5f, -999.0f, 2.25f};
    file.Write(values, sizeof values);
    EXPECT_EQ(file.GetLength(), sizeof values);
    // Offset 4 is the second of the three 4-byte floats. The seek is also what a C stream needs
    // between writing and reading. After the read the position is 4 + 4 = 8.
    EXPECT_EQ(file.Seek(4, CFile::begin), 4u);
    float value = 0;
    EXPECT_EQ(file.Read(&value, sizeof value), sizeof value);
    EXPECT_EQ(value, -999.0f);
    EXPECT_EQ(file.GetPosition(), 8u);
    file.Close();
    EXPECT_EQ(file.m_pStream, nullptr);
    EXPECT_THROW(file.Read(&value, sizeof value), CFileException);
}

TEST(CStdioFile, OpenFailureLeavesNoStream)
{
    TempFolder folder;
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(folder.Path("missing.dat").c_str(), CFile::modeRead | CFile::typeText, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(file.m_pStream, nullptr);
    // With no error object to fill, the constructor reports the same failure by throwing, while
    // Open returns false.
    EXPECT_THROW(CStdioFile(folder.Path("missing.dat").c_str(), CFile::modeRead), CFileException);
}
} // namespace
