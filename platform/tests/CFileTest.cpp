/*
 * Tests the file class against real files in temporary folders: open modes, positions, sharing
 * between opens, append locks, static operations on paths and the mapping of system errors to
 * causes. A last test holds the memory file to the same reading, writing and seeking rules. An
 * open keeps its share claim until the object is closed or destroyed, so the inner scopes and
 * unnamed temporaries here are what lets a later open succeed. Failures arrive either as a thrown
 * CFileException or, from Open, as a false result with the exception object filled in.
 */
#include "platform/mfc/CFile.h"
#include "platform/mfc/CMemFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace
{
using Vek::TestSupport::TempFolder;

TEST(CFile, CreateForReadingEmptiesTheFileButRefusesWrites)
{
    TempFolder folder;
    const std::string path = folder.Path("c.bin");
    // The unnamed file is closed at the end of this statement. Left open it would block the next
    // open, as no share flag is given.
    CFile(path.c_str(), CFile::modeCreate | CFile::modeWrite).Write("old", 3);
    CFile file;
    // Creating needs no write access from the caller's side: the old three bytes go, yet the
    // handle is for reading only.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_THROW(file.Write("x", 1), CFileException);
}

TEST(CFile, WritesReadsAndSeeksBinaryData)
{
    TempFolder folder;
    CFile file(folder.Path("a.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    // Four back from position 10 is 6, so four bytes, "6789", are left for a read that asks for
    // eight. The zeroed buffer ends them as a string.
    EXPECT_EQ(file.Seek(-4, CFile::current), 6u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 4u) << "a read at the end gives what there is";
    EXPECT_STREQ(buffer, "6789");
    file.SeekToBegin();
    // Overwriting the first two bytes leaves the length at 10.
    file.Write("ab", 2);
    EXPECT_EQ(file.SeekToEnd(), 10u);
    EXPECT_EQ(file.Seek(5, CFile::end), 15u) << "seeking past the end is allowed";
    // Cutting to four leaves "ab" and the old "23". The seek to 15 before it wrote nothing and so
    // did not lengthen the file.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    // Position 4 or 15 minus 100 is below zero either way, and the cause must say that the seek
    // was at fault.
    try
    {
        file.Seek(-100, CFile::current);
        ADD_FAILURE();
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    file.Close();
    EXPECT_EQ(folder.Read("a.bin"), "ab23");
}

TEST(CFile, CreateTruncatesUnlessNoTruncateAndPathsTakeBackslashes)
{
    TempFolder folder;
    folder.Write("log.txt", "old text");
    std::string backslashed = folder.Path("log.txt");
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    {
        // modeNoTruncate keeps the eight bytes, where modeCreate alone would empty the file, as
        // the second open below does.
        CFile file(backslashed.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 8u);
        file.SeekToEnd();
        file.Write("+", 1);
        // The file reports its path with forward slashes although it was opened with backslashes.
        EXPECT_EQ(file.GetFilePath(), CString(folder.Path("log.txt").c_str()));
        EXPECT_EQ(file.GetFileName(), "log.txt");
        EXPECT_EQ(file.GetFileTitle(), "log");
    }
    EXPECT_EQ(folder.Read("log.txt"), "old text+");
    CFile(backslashed.c_str(), CFile::modeCreate | CFile::modeWrite).Close();
    EXPECT_EQ(folder.Read("log.txt"), "");
}

TEST(CFile, OpenFailuresNameTheirCause)
{
    TempFolder folder;
    folder.Write("locked", "x");
    chmod(folder.Path("locked").c_str(), 0444);
    // A privileged user may write to a file despite its 0444 mode, so access is asked what really
    // holds for this process.
    const bool privileged = access(folder.Path("locked").c_str(), W_OK) == 0;
    struct Row
    {
        const char* label;
        std::string path;
        UINT flags;
        int cause;
    } rows[] = {
        {"missing file", folder.Path("none.dat"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", folder.Path("no/such/file"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath},
        {"folder as file", folder.path(), CFile::modeRead, CFileException::accessDenied},
        {"file as folder", folder.Path("locked/x"), CFile::modeRead, CFileException::badPath},
        {"empty name", "", CFile::modeRead, CFileException::badPath},
        {"read-only file for writing", folder.Path("locked"), CFile::modeWrite, CFileException::accessDenied},
    };
    for (const auto& r : rows)
    {
        // Only the row that depends on permission bits is skipped. Opening a folder as a file is
        // refused for a privileged user as well.
        if (privileged && r.cause == CFileException::accessDenied && r.path != folder.path())
            continue;
        CFile file;
        // Open does not throw when it fails; it fills in this object, including the path as the
        // caller gave it, and leaves the handle at -1.
        CFileException error;
        EXPECT_FALSE(file.Open(r.path.c_str(), r.flags, &error)) << r.label;
        EXPECT_EQ(error.m_cause, r.cause) << r.label;
        EXPECT_EQ(error.m_strFileName, CString(r.path.c_str())) << r.label;
        EXPECT_EQ(file.m_hFile, -1) << r.label;
    }
    try
    {
        CFile file(folder.Path("none.dat").c_str(), CFile::modeRead);
        ADD_FAILURE() << "the opening constructor throws";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_lOsError, ENOENT);
        char message[256];
        ASSERT_TRUE(e.GetErrorMessage(message, sizeof message));
        EXPECT_NE(std::strstr(message, "none.dat"), nullptr) << message;
        // Six bytes hold five characters and the terminator, so a message that is too long is cut,
        // not refused.
        char tiny[6];
        ASSERT_TRUE(e.GetErrorMessage(tiny, sizeof tiny));
        EXPECT_EQ(std::strlen(tiny), 5u);
        // ReportError writes the message and a newline to standard error, which is captured for
        // the comparison.
        testing::internal::CaptureStderr();
        EXPECT_EQ(e.ReportError(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(message) + "\n");
    }
}

TEST(CFile, ShareFlagsDecideWhetherASecondOpenIsAllowed)
{
    TempFolder folder;
    const std::string path = folder.Write("shared.dat", "data");
    constexpr UINT R = CFile::modeRead, W = CFile::modeWrite, RW = CFile::modeReadWrite;
    // Two opens go together only if each one's access is allowed by the other's share flags, so
    // the order does not matter: a reader denying writes fails after a writer just as a writer
    // fails after it. Without a share flag an open counts as exclusive.
    struct Row
    {
        const char* label;
        UINT first;
        UINT second;
        bool allowed;
    } rows[] = {
        {"two readers denying writes", R | CFile::shareDenyWrite, R | CFile::shareDenyWrite, true},
        {"writer after reader denying writes", R | CFile::shareDenyWrite, W | CFile::shareDenyNone, false},
        {"reader denying writes after writer", W | CFile::shareDenyNone, R | CFile::shareDenyWrite, false},
        {"reader after writer denying writes", RW | CFile::shareDenyWrite, R | CFile::shareDenyNone, true},
        {"anything after exclusive", R | CFile::shareExclusive, R | CFile::shareDenyNone, false},
        {"compatibility mode shares nothing", R, R | CFile::shareDenyNone, false},
        {"reader after reader denying reads", R | CFile::shareDenyRead, R | CFile::shareDenyNone, false},
        {"writer after reader denying reads", R | CFile::shareDenyRead, W | CFile::shareDenyNone, true},
        {"two sharing writers", W | CFile::shareDenyNone, RW | CFile::shareDenyNone, true},
    };
    // Both opens belong to this process, so the sharing rules have to hold per open file, not per
    // process. Each pair is closed at the end of its turn, leaving the path free for the next row.
    for (const auto& r : rows)
    {
        CFile first(path.c_str(), r.first);
        CFile second;
        CFileException error;
        EXPECT_EQ(second.Open(path.c_str(), r.second, &error), r.allowed) << r.label;
        if (!r.allowed)
        {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << r.label;
        }
    }
    {
        // The sharing check must come before the truncation. A create that emptied the file first
        // and was then refused would destroy the reader's data.
        CFile reader(path.c_str(), R | CFile::shareDenyWrite);
        CFile creator;
        EXPECT_FALSE(creator.Open(path.c_str(), CFile::modeCreate | W | CFile::shareDenyNone));
    }
    EXPECT_EQ(folder.Read("shared.dat"), "data") << "a refused create must not empty the file";
    // An exclusive open succeeds only if every earlier open has given up its claim.
    CFile again(path.c_str(), R | CFile::shareExclusive);
    EXPECT_TRUE(again.m_hFile >= 0) << "closed opens release their sharing";
}

TEST(CFile, AppendLockWaitsForTheOtherHolder)
{
    TempFolder folder;
    const std::string path = folder.Write("appends.txt", "");
    // Both files write to the same path at once, so they must share fully, and modeNoTruncate
    // keeps the second open from emptying the file.
    const UINT flags = CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone;
    CFile first(path.c_str(), flags);
    CFile second(path.c_str(), flags);
    first.LockAppends();
    // The flag is set on one thread and read on the other, so it is atomic.
    std::atomic<bool> appended = false;
    std::thread other(
        [&]
        {
            second.LockAppends();
            // The end is looked up only once the lock is held. Taken earlier, it would be the end
            // before "first" was written, and the second text would overwrite it.
            second.SeekToEnd();
            second.Write("second\n", 7);
            appended = true;
            second.UnlockAppends();
        });
    // The pause gives the other thread time to reach the lock. If it is slow to start, the check
    // below still passes, so timing cannot make a correct lock fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(appended) << "the second open took the lock while the first held it";
    first.SeekToEnd();
    first.Write("first\n", 6);
    // The unlock has to come before the join, since the other thread cannot finish while it waits
    // for the lock.
    first.UnlockAppends();
    other.join();
    EXPECT_EQ(folder.Read("appends.txt"), "first\nsecond\n");
}

TEST(CFile, AccessBeyondTheOpenModeIsDenied)
{
    TempFolder folder;
    const std::string path = folder.Write("f", "abc");
    char byte;
    {
        CFile reader(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
        EXPECT_THROW(reader.Write("x", 1), CFileException);
    }
    {
        CFile writer(path.c_str(), CFile::modeWrite | CFile::shareDenyNone);
        EXPECT_THROW(writer.Read(&byte, 1), CFileException);
    }
    // A file that was never opened throws on use instead of returning zero bytes or a zero length.
    CFile closed;
    EXPECT_THROW(closed.Read(&byte, 1), CFileException);
    EXPECT_THROW(closed.GetLength(), CFileException);
}

TEST(CFile, StaticRemoveRenameAndStatus)
{
    TempFolder folder;
    folder.Write("a", "12345");
    folder.Write("b", "x");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(folder.Path("a").c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
    EXPECT_FALSE(CFile::GetStatus(folder.Path("zz").c_str(), status));
    // GetStatus also works on a folder and marks it with the directory attribute.
    ASSERT_TRUE(CFile::GetStatus(folder.path().c_str(), status));
    EXPECT_NE(status.m_attribute & CFile::directory, 0);

    // The status is read again because the last call filled it from the folder. SetStatus then has
    // to apply the changed attribute and the changed time in one call, and neither may undo the
    // other.
    CFile::GetStatus(folder.Path("a").c_str(), status);
    status.m_attribute |= CFile::readOnly;
    status.m_mtime = 1136073600;
    CFile::SetStatus(folder.Path("a").c_str(), status);
    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(folder.Path("a").c_str(), after));
    EXPECT_NE(after.m_attribute & CFile::readOnly, 0);
    EXPECT_EQ(after.m_mtime, 1136073600);
    // Clearing the bit must make the file writable again.
    after.m_attribute &= ~CFile::readOnly;
    CFile::SetStatus(folder.Path("a").c_str(), after);
    CFile::GetStatus(folder.Path("a").c_str(), after);
    EXPECT_EQ(after.m_attribute & CFile::readOnly, 0);

    // The POSIX rename call silently replaces an existing target, so the refusal has to come from
    // Rename itself. "b" would otherwise be lost.
    try
    {
        CFile::Rename(folder.Path("a").c_str(), folder.Path("b").c_str());
        ADD_FAILURE() << "renaming onto an existing file must fail";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    CFile::Rename(folder.Path("a").c_str(), folder.Path("c").c_str());
    EXPECT_EQ(folder.Read("c"), "12345");
    CFile::Remove(folder.Path("c").c_str());
    EXPECT_FALSE(CFile::GetStatus(folder.Path("c").c_str(), status));
    EXPECT_THROW(CFile::Remove(folder.Path("c").c_str()), CFileException);
}

TEST(CFileException, MapsSystemErrorsToCauses)
{
    // Several system errors may share one cause, as EACCES and EROFS do. ENOMEM has no cause of
    // its own and becomes the generic one.
    struct Row
    {
        int osError;
        int cause;
    } rows[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {EAGAIN, CFileException::sharingViolation},
        {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},
        {ENOMEM, CFileException::genericException},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CFileException::OsErrorToException(r.osError), r.cause) << std::strerror(r.osError);
    try
    {
        // The thrown exception keeps the original error number and the file name next to the
        // mapped cause.
        CFileException::ThrowOsError(ENOSPC, "d.bin");
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.m_lOsError, ENOSPC);
        EXPECT_STREQ(e.m_strFileName, "d.bin");
    }
}

TEST(CMemFile, BehavesAsAFileInMemory)
{
    CMemFile file;
    file.Write("hello", 5);
    // Position 8 lies past the five bytes written. The write there fills 5 to 7 with zeros and
    // brings the length to 9.
    file.Seek(8, CFile::begin);
    file.Write("!", 1);
    EXPECT_EQ(file.GetLength(), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), 9), std::string("hello\0\0\0!", 9));
    file.SeekToBegin();
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, 16), 9u);
    EXPECT_EQ(file.Read(buffer, 16), 0u);
    // Ten back from the end of nine bytes would be position -1.
    EXPECT_THROW(file.Seek(-10, CFile::end), CFileException);
    // Cutting the file below the current position pulls the position back to the new end.
    file.SetLength(2);
    EXPECT_EQ(file.GetPosition(), 2u);
    // Opening a path through the base class is refused with a false result, as the data lives in
    // memory.
    CFile& asFile = file;
    EXPECT_FALSE(asFile.Open("x", CFile::modeRead));
}
} // namespace
