/*
 * Checks the byte format of archives and how they fail, by storing into a memory file and loading
 * the bytes back, and by loading from a real file on disk. Expected contents are written out as
 * exact bytes, so a change of width, byte order or length prefix is caught even when storing and
 * loading still agree with each other. An archive buffers in front of its file, so a storing
 * archive is closed or destroyed before the file's bytes are compared. A memory file that has just
 * been written must be rewound before it is loaded from.
 */
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Vek::TestSupport::TempFolder;

// Copies by length, not up to a terminator, since stored numbers contain zero bytes.
std::string FileBytes(const CMemFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
}

TEST(CArchive, ScalarsAreLittleEndianAtTheirWidth)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out << uint8_t{11} << int32_t{-2} << uint16_t{0x0102} << 1.0 << int64_t{1} << 0.5f << 'A';
        out.Close();
    }
    // The length 28 is 1 + 4 + 2 + 8 + 8 + 4 + 1 and must be given because the literal contains
    // zero bytes. The literal is split because a hex escape takes every hex digit that follows:
    // "\x3F" joined to "A" would be read as one escape.
    EXPECT_EQ(FileBytes(file), std::string("\x0B"
                                           "\xFE\xFF\xFF\xFF"
                                           "\x02\x01"
                                           "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                                           "\x01\x00\x00\x00\x00\x00\x00\x00"
                                           "\x00\x00\x00\x3F"
                                           "A",
                                           28));
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    uint8_t version = 0;
    int32_t value = 0;
    uint16_t word = 0;
    double real = 0;
    int64_t big = 0;
    float single = 0;
    char letter = 0;
    in >> version >> value >> word >> real >> big >> single >> letter;
    EXPECT_EQ(version, 11);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(word, 0x0102);
    EXPECT_EQ(real, 1.0);
    EXPECT_EQ(big, 1);
    EXPECT_EQ(single, 0.5f);
    EXPECT_EQ(letter, 'A');
    // All 28 bytes are used up by now, so four more cannot be supplied.
    EXPECT_THROW(in >> value, CArchiveException);
}

TEST(CArchive, TextsUseTheCountedForms)
{
    // Lengths up to 254 take one byte. From 255 on, a 0xFF byte comes first and a 16-bit length
    // follows; from 65534 on, 0xFFFF fills the 16-bit place and a 32-bit length follows. So
    // 100000, which is 0x000186A0, ends in A0 86 01 00. The 16-bit value 0xFFFE cannot be a length
    // because it marks wide text.
    struct Row
    {
        const char* label;
        int length;
        std::string prefix;
    } rows[] = {
        {"empty", 0, std::string("\x00", 1)},
        {"longest one-byte length", 254, "\xFE"},
        {"shortest 16-bit length", 255, std::string("\xFF\xFF\x00", 3)},
        {"longest 16-bit length", 65533, "\xFF\xFD\xFF"},
        {"shortest 32-bit length", 65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {"long text", 100000, std::string("\xFF\xFF\xFF\xA0\x86\x01\x00", 7)},
    };
    for (const auto& r : rows)
    {
        const CString text('x', r.length);
        CMemFile file;
        {
            CArchive out(&file, CArchive::store);
            out << text << CString("end");
        }
        const std::string bytes = FileBytes(file);
        EXPECT_EQ(bytes.substr(0, r.prefix.size()), r.prefix) << r.label;
        // The 4 is the second text: one length byte and the three letters of "end". Loading it
        // back shows that the first text consumed exactly its own bytes.
        EXPECT_EQ(bytes.size(), r.prefix.size() + r.length + 4) << r.label;
        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        CString back, end;
        in >> back >> end;
        EXPECT_EQ(back.GetLength(), r.length) << r.label;
        EXPECT_EQ(end, "end") << r.label;
    }
}

TEST(CArchive, DamagedTextsThrowInsteadOfReadingOn)
{
    // The huge length claims 0x7FFFFFFF characters where three follow, so it must not be believed
    // before the data is there. The wide-text marker is a known form that is not accepted, hence a
    // different cause from the rows that run out of bytes.
    struct Row
    {
        const char* label;
        std::string bytes;
        int cause;
    } rows[] = {
        {"text shorter than its length",
         "\x05"
         "abc",
         CArchiveException::endOfFile},
        {"huge 32-bit length", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + "abc",
         CArchiveException::endOfFile},
        {"missing 16-bit length", "\xFF\x01", CArchiveException::endOfFile},
        {"wide-text marker", "\xFF\xFE\xFF\x02\x00\x00", CArchiveException::badIndex},
    };
    for (const auto& r : rows)
    {
        CMemFile file;
        file.Write(r.bytes.data(), static_cast<UINT>(r.bytes.size()));
        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        CString text;
        // The exception is caught by hand because its cause is compared, not just its type.
        try
        {
            in >> text;
            ADD_FAILURE() << r.label;
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.m_cause, r.cause) << r.label;
        }
    }
}

TEST(CArchive, ReadsRawBlocksAndReturnsUnreadBytesOnClose)
{
    TempFolder folder;
    std::string image;
    // Neighbouring bytes differ by 7 modulo 256, so a block that lands a few bytes off does not
    // compare equal.
    for (int i = 0; i < 10080; ++i)
        image += static_cast<char>(i * 7);
    const std::string path = folder.Write("settings.dat", "\x0B" + image + "tail");
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    {
        // The 4096-byte buffer is smaller than the 10080-byte table, so one Read has to span
        // several fills. The version byte read first also keeps the table from starting on a
        // buffer boundary.
        CArchive in(&file, CArchive::load, 4096);
        EXPECT_EQ(in.m_strFileName, CString(path.c_str()));
        uint8_t version = 0;
        in >> version;
        std::string table(10080, '\0');
        EXPECT_EQ(in.Read(table.data(), 10080), 10080u);
        EXPECT_EQ(table, image);
        char t = 0;
        in >> t;
        EXPECT_EQ(t, 't');
        in.Close();
    }
    // One version byte, 10080 table bytes and the 't' make 10082. The archive had read ahead to
    // the end of the file, so Close has to move the file back over "ail".
    EXPECT_EQ(file.GetPosition(), 10082u) << "the file stands after what the archive consumed";
    char rest[8] = {};
    EXPECT_EQ(file.Read(rest, 8), 3u);
    EXPECT_STREQ(rest, "ail");
}

TEST(CArchive, WrongDirectionAndUseAfterCloseThrow)
{
    CMemFile file;
    CArchive in(&file, CArchive::load);
    int32_t value = 1;
    try
    {
        in << value;
        ADD_FAILURE();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    CArchive out(&file, CArchive::store);
    try
    {
        out >> value;
        ADD_FAILURE();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // Abort ends the archive without writing, so the next store throws and the file stays empty.
    out.Abort();
    EXPECT_THROW(out << value, CArchiveException);
    EXPECT_EQ(file.GetLength(), 0u);
}
} // namespace
