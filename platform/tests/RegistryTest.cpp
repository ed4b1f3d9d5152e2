/*
 * Exercises the Reg* functions as a Win32 caller would, through return codes, handles and byte
 * buffers, against stores kept in a temporary folder. The fixture holds that folder, opens keys
 * through Create and reads values back through Query. Handles listed in m_keys are closed in
 * TearDown, while the folder member still exists. The later tests go beneath the API: they inspect
 * the store files, damage them, or redirect the library to other ones through environment
 * variables. The last two fork, and their children report through exit codes.
 */
#include "platform/win32/Registry.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Every test gets its own hive folder, so that nothing touches a real settings store.
class Registry : public ::testing::Test
{
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the handles are closed
    // while m_hive is still there. A handle that a test closes itself must not be left in m_keys,
    // or it would be closed twice.
    void TearDown() override
    {
        for (HKEY key : m_keys)
            RegCloseKey(key);
    }

    // Opens the key if it exists and creates it otherwise, so tests also use it to get a second
    // handle. The fixture owns the result. The check is an EXPECT because ASSERT macros can't be
    // used in a function that returns a value.
    HKEY Create(HKEY parent, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << path;
        m_keys.push_back(key);
        return key;
    }

    // Asks for the size with a null buffer first, then reads into a buffer of just that size. A
    // missing value and a value of zero bytes both come back as an empty vector, so a caller that
    // must tell them apart has to look at kind as well.
    static std::vector<BYTE> Query(HKEY key, const char* name, DWORD& kind)
    {
        DWORD size = 0;
        if (RegQueryValueExA(key, name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS)
            return {};
        std::vector<BYTE> data(size);
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &kind, data.data(), &size), ERROR_SUCCESS);
        return data;
    }

    Vek::TestSupport::TempHive m_hive;
    // Initialised from m_hive, so it has to stay declared after it.
    const std::string m_folder = m_hive.folder().path().string();
    std::vector<HKEY> m_keys;
};

// The size is passed explicitly so that embedded zeros and the terminator count as data:
// Bytes("abc", 4) yields three letters and a zero.
std::vector<BYTE> Bytes(const char* text, size_t size)
{
    return std::vector<BYTE>(text, text + size);
}

TEST_F(Registry, EveryKindRoundTripsWithItsBytes)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VEK\\Test");
    const DWORD dword = 0x12345678;
    const ULONGLONG qword = 0x0102030405060708ull;
    struct Row
    {
        const char* label;
        DWORD kind;
        std::vector<BYTE> data;
    } rows[] = {
        {"text with terminator", REG_SZ, Bytes("abc", 4)},
        {"Windows-1252 text", REG_SZ, Bytes("caf\xE9", 5)},
        {"expandable text", REG_EXPAND_SZ, Bytes("%TEMP%\\x", 9)},
        {"32-bit", REG_DWORD, Bytes(reinterpret_cast<const char*>(&dword), 4)},
        {"64-bit", REG_QWORD, Bytes(reinterpret_cast<const char*>(&qword), 8)},
        {"binary with zeros", REG_BINARY, Bytes("\0\1\0\xFF", 4)},
        {"empty binary", REG_BINARY, {}},
        {"multi-string", REG_MULTI_SZ, Bytes("one\0two\0\0", 9)},
    };
    // All rows are written before the first is read back, so a write that disturbed an earlier
    // value would show up.
    for (const auto& r : rows)
        ASSERT_EQ(RegSetValueExA(key, r.label, 0, r.kind, r.data.data(), static_cast<DWORD>(r.data.size())),
                  ERROR_SUCCESS)
            << r.label;
    for (const auto& r : rows)
    {
        // Starts at a kind no row uses. For the empty binary the data alone proves nothing, since
        // Query returns an empty vector for a missing value too; only the changed kind shows that
        // the value was found.
        DWORD kind = 99;
        EXPECT_EQ(Query(key, r.label, kind), r.data) << r.label;
        EXPECT_EQ(kind, r.kind) << r.label;
    }
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VEK\\Caf\xE9");
    HKEY again = nullptr;
    // Differs from the created path in the case of its ASCII letters and of the accented one (E9
    // is the small letter, C9 the capital in Windows-1252), and ends in a separator, which is
    // accepted here.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\vek\\CAF\xC9\\", 0, KEY_READ, &again),
              ERROR_SUCCESS);
    m_keys.push_back(again);

    const DWORD one = 1, two = 2;
    ASSERT_EQ(RegSetValueExA(key, "Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    // Overwrites the value written as "Level" instead of adding a second one: the data becomes 2,
    // the stored name stays "Level", and enumeration ends at index 1.
    ASSERT_EQ(RegSetValueExA(key, "LEVEL", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4),
              ERROR_SUCCESS);
    DWORD kind = 0;
    EXPECT_EQ(Query(again, "level", kind), Bytes(reinterpret_cast<const char*>(&two), 4));

    char name[32];
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegEnumValueA(again, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Level");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(again, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    // Opens the existing parent under yet another spelling, to list the sub-key by its stored
    // name.
    HKEY vek = Create(HKEY_CURRENT_USER, "software\\VEK");
    nameSize = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(vek, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Caf\xE9");
    // The returned length leaves out the terminator: "Caf\xE9" is four characters.
    EXPECT_EQ(nameSize, 4u);
}

TEST_F(Registry, SubKeysComeInNameOrderAndValuesInWritingOrder)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Order");
    for (const char* name : {"b", "C", "a"})
        Create(key, name);
    const BYTE byte = 7;
    // "Z" hits the existing "z", so it replaces that value's data and keeps its place at the
    // front. Four writes thus leave three values: z, y, x.
    for (const char* name : {"z", "y", "Z", "x"})
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);

    std::vector<std::string> keys, values;
    char name[8];
    DWORD size = sizeof name;
    // The size is both input (room in the buffer) and output (length of the name), so it must be
    // reset before each further call; otherwise a one-letter name would leave room for one
    // character only.
    for (DWORD i = 0; RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, size = sizeof name)
        keys.emplace_back(name);
    for (DWORD i = 0; RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, size = sizeof name)
        values.emplace_back(name);
    // Sub-key order ignores case: comparing plain bytes would put "C" before "a".
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(values, (std::vector<std::string>{"z", "y", "x"}));

    // One character is room for the terminator alone, so even the name "a" doesn't fit.
    size = 1;
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(Registry, ShortBufferReportsTheSizeAndKeepsItsContent)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Sizes");
    ASSERT_EQ(RegSetValueExA(key, "text", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 7),
              ERROR_SUCCESS);
    BYTE buffer[4] = {9, 9, 9, 9};
    DWORD size = sizeof buffer;
    DWORD kind = 0;
    // The seven bytes, terminator included, don't fit into four. The call reports the size needed
    // and copies nothing, not even the part that would fit.
    EXPECT_EQ(RegQueryValueExA(key, "text", nullptr, &kind, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(buffer[0], 9);

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, &kind, buffer, &size), ERROR_FILE_NOT_FOUND);
    // When the value doesn't exist, the size passed in stays as it was.
    EXPECT_EQ(size, sizeof buffer);

    BYTE big[1200];
    ASSERT_EQ(RegSetValueExA(key, "big", 0, REG_BINARY, big, sizeof big), ERROR_SUCCESS);
    char name[8];
    DWORD nameSize = sizeof name;
    BYTE small[16];
    size = sizeof small;
    // Index 1 is "big", because values are listed in writing order and "text" came first. Its name
    // fits into the eight characters, so the error comes from the data: 1200 bytes against 16.
    EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &kind, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof big);
}

TEST_F(Registry, HandleRightsLimitWhatItMayDo)
{
    Create(HKEY_CURRENT_USER, "Rights\\Sub");
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Rights", 0, KEY_QUERY_VALUE, &reader), ERROR_SUCCESS);
    m_keys.push_back(reader);
    const BYTE byte = 1;
    char name[8];
    DWORD size = sizeof name;
    // The handle was opened with KEY_QUERY_VALUE only. "v" doesn't exist, yet deleting it gives
    // access denied and not file not found, so the right is checked before the name is looked up.
    EXPECT_EQ(RegSetValueExA(reader, "v", 0, REG_BINARY, &byte, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader, "v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegEnumKeyExA(reader, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);

    HKEY existing = nullptr, fresh = nullptr;
    // Creating a key that already exists merely opens it, which this handle may do; only adding
    // the new key below is refused.
    EXPECT_EQ(RegCreateKeyExA(reader, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &existing, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_READ, nullptr, &fresh, nullptr),
              ERROR_ACCESS_DENIED);
    // This handle was never put in m_keys, so it is closed by hand.
    RegCloseKey(existing);
}

TEST_F(Registry, DeletingKeysAndValues)
{
    // Two handles to the same key: the key is deleted by path later while both are open, and
    // "first" then shows what a handle to a deleted key answers.
    HKEY first = Create(HKEY_CURRENT_USER, "Tree\\Leaf");
    HKEY leaf = Create(HKEY_CURRENT_USER, "Tree\\Leaf");
    const BYTE byte = 1;
    ASSERT_EQ(RegSetValueExA(leaf, "v", 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueA(leaf, "V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(leaf, "v"), ERROR_FILE_NOT_FOUND);
    // Written again so that the key holds a value when it is deleted; the check on the reopened
    // key depends on it.
    ASSERT_EQ(RegSetValueExA(leaf, "v", 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Tree"), ERROR_ACCESS_DENIED) << "a key with sub-keys stays";
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Tree\\LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Tree\\Leaf"), ERROR_FILE_NOT_FOUND);

    DWORD kind = 0, size = 0;
    // The handle itself is still known, so the answer is ERROR_KEY_DELETED and not
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegQueryValueExA(first, "v", nullptr, &kind, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExA(first, "v", 0, REG_BINARY, &byte, 1), ERROR_KEY_DELETED);
    HKEY reopened = Create(HKEY_CURRENT_USER, "Tree\\Leaf");
    EXPECT_EQ(RegQueryValueExA(reopened, "v", nullptr, &kind, nullptr, &size), ERROR_FILE_NOT_FOUND)
        << "values went with their key";
    // An empty path names the key of the handle itself, here the root of the hive.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED) << "a hive's root stays";
}

TEST_F(Registry, BadPathsAndHandlesAreRefused)
{
    HKEY key = nullptr;
    // One character more than the longest name allowed, 255.
    const std::string longName(256, 'n');
    struct Row
    {
        const char* label;
        HKEY parent;
        std::string path;
        LONG want;
    } rows[] = {
        {"leading separator", HKEY_CURRENT_USER, "\\a", ERROR_BAD_PATHNAME},
        {"doubled separator", HKEY_CURRENT_USER, "a\\\\b", ERROR_BAD_PATHNAME},
        {"name of 256 characters", HKEY_CURRENT_USER, longName, ERROR_INVALID_PARAMETER},
        {"null handle", nullptr, "a", ERROR_INVALID_HANDLE},
        {"unknown hive", reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)), "a",
         ERROR_INVALID_HANDLE},
    };
    for (const auto& r : rows)
        EXPECT_EQ(
            RegCreateKeyExA(r.parent, r.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            r.want)
            << r.label;

    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The key isn't in m_keys, so TearDown won't close it again. After the first close the handle
    // value is refused both for a second close and for a write.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, TreesStopAt512Levels)
{
    std::string path = "k";
    // The path starts with one level and the loop adds 511, which makes exactly 512.
    for (int level = 2; level <= 512; ++level)
        path += "\\k";
    HKEY deepest = Create(HKEY_CURRENT_USER, path.c_str());
    HKEY tooDeep = nullptr;
    // The limit counts from the root of the hive, not from the handle: a single level below the
    // deepest key is refused, just as the full path of 513 levels is.
    EXPECT_EQ(RegCreateKeyExA(deepest, "k", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &tooDeep, nullptr),
              ERROR_BADKEY);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (path + "\\k").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &tooDeep, nullptr),
              ERROR_BADKEY);
}

TEST_F(Registry, NamesAreDataNeverSql)
{
    // The quote and bracket would end a string literal and a value list if names were pasted into
    // a statement's text. As bound data they are ordinary characters, both in a key name and in a
    // value name.
    const char* hostile = "x'); DROP TABLE vals; --";
    HKEY key = Create(HKEY_CURRENT_USER, hostile);
    ASSERT_EQ(RegSetValueExA(key, hostile, 0, REG_SZ, reinterpret_cast<const BYTE*>("v"), 2), ERROR_SUCCESS);
    DWORD kind = 0;
    EXPECT_EQ(Query(key, hostile, kind), Bytes("v", 2));
    HKEY other = Create(HKEY_CURRENT_USER, "Other");
    ASSERT_EQ(RegSetValueExA(other, "%", 0, REG_SZ, reinterpret_cast<const BYTE*>("p"), 2), ERROR_SUCCESS);
    // In an SQL LIKE, "_" matches any one character and would find the value named "%". A plain
    // comparison finds nothing.
    EXPECT_EQ(Query(other, "_", kind), std::vector<BYTE>{}) << "no pattern matching in names";
}

TEST_F(Registry, HivesAreOwnerOnlyFilesOfTheirOwn)
{
    HKEY user = Create(HKEY_CURRENT_USER, "Hive");
    HKEY machine = Create(HKEY_LOCAL_MACHINE, "Hive");
    const BYTE one = 1, two = 2;
    ASSERT_EQ(RegSetValueExA(user, "v", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(machine, "v", 0, REG_BINARY, &two, 1), ERROR_SUCCESS);
    DWORD kind = 0;
    // Both hives hold the same key path and value name, so different data shows that they don't
    // share a store.
    EXPECT_EQ(Query(user, "v", kind), std::vector<BYTE>{1});
    EXPECT_EQ(Query(machine, "v", kind), std::vector<BYTE>{2});

    // The handles are still open here, which is why the -wal file beside the user store can be
    // checked too.
    for (const char* file : {"user.db", "user.db-wal", "machine.db"})
    {
        struct stat st
        {
        };
        ASSERT_EQ(stat((m_folder + "/" + file).c_str(), &st), 0) << file;
        // The mask drops the file type bits; what remains must be read and write for the owner and
        // nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }

    const std::string moved = m_folder + "/elsewhere/mine.db";
    // Takes effect at the next call on the predefined handle, although the first user store is
    // still open. The new store doesn't have "v", and its missing parent folder gets created.
    setenv("VEK_REGISTRY_USER_FILE", moved.c_str(), 1);
    HKEY elsewhere = Create(HKEY_CURRENT_USER, "Hive");
    EXPECT_EQ(Query(elsewhere, "v", kind), std::vector<BYTE>{});
    EXPECT_TRUE(fs::exists(moved));
}

TEST_F(Registry, ADamagedStoreIsReportedOnceAndLeftAsItIs)
{
    // A store with some pages, then cut in half; and a file that never was a store.
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Damaged");
    for (int i = 0; i < 200; ++i)
    {
        const std::string name = "value" + std::to_string(i);
        ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
                  ERROR_SUCCESS);
    }
    // The only handle must be closed before the file is cut, so that the store is closed and its
    // -wal file gone, as checked below. The list is then cleared so that TearDown doesn't close
    // the handle again.
    RegCloseKey(key);
    m_keys.clear();
    const std::string store = m_folder + "/user.db";
    ASSERT_FALSE(fs::exists(store + "-wal")) << "the store was not closed";
    fs::resize_file(store, fs::file_size(store) / 2);
    const std::string garbage = m_folder + "/garbage.db";
    {
        FILE* file = std::fopen(garbage.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (int i = 0; i < 300; ++i)
            std::fputs("not a settings store ", file);
        std::fclose(file);
    }

    for (const std::string& file : {store, garbage})
    {
        SCOPED_TRACE(file);
        setenv("VEK_REGISTRY_USER_FILE", file.c_str(), 1);
        std::ifstream before(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
        // The capture spans three failing calls (open, create, and a write straight to the root),
        // so a report for each would show the path three times. The first and last position of the
        // path being equal means it appears once.
        testing::internal::CaptureStderr();
        HKEY opened = nullptr;
        EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Damaged", 0, KEY_READ, &opened), ERROR_SUCCESS);
        EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &opened, nullptr),
                  ERROR_SUCCESS);
        const BYTE one = 1;
        EXPECT_NE(RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file), std::string::npos) << said;
        EXPECT_EQ(said.find(file), said.rfind(file)) << "reported more than once: " << said;
        std::ifstream after(file, std::ios::binary);
        // With both end iterators given, std::equal also fails when the lengths differ, so added
        // or lost bytes are noticed.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), std::istreambuf_iterator<char>(after),
                               std::istreambuf_iterator<char>()));
        EXPECT_EQ(fs::file_size(file), bytes.size());
    }
}

TEST_F(Registry, AnotherProcessSeesEveryWrite)
{
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        HKEY key = nullptr;
        LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr);
        const ULONGLONG value = 0xFEDCBA9876543210ull;
        if (rc == ERROR_SUCCESS)
            rc = RegSetValueExA(key, "q", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value), 8);
        // The child can't report through test assertions, as their results would stay in its own
        // memory. It leaves by _exit, which skips destructors and exit handlers, so the fixture
        // copied by fork isn't torn down twice.
        RegCloseKey(key);
        _exit(rc == ERROR_SUCCESS ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Opened only after the child has ended, and in another case, so the data must have come
    // through the store.
    HKEY key = Create(HKEY_LOCAL_MACHINE, "shared");
    DWORD kind = 0;
    const auto data = Query(key, "Q", kind);
    ASSERT_EQ(data.size(), 8u);
    ULONGLONG value = 0;
    std::memcpy(&value, data.data(), 8);
    EXPECT_EQ(value, 0xFEDCBA9876543210ull);
    EXPECT_EQ(kind, REG_QWORD);
}

// The first processes to open a new store race to set it up; none of them may fail.
TEST_F(Registry, ProcessesOpeningANewStoreTogetherAllSucceed)
{
    constexpr int kRounds = 10;
    constexpr int kProcesses = 4;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        // A new folder per round, set before forking so that the children inherit it; in an
        // existing store there would be no set-up to race for.
        setenv("VEK_REGISTRY_DIR", (m_folder + "/round" + std::to_string(round)).c_str(), 1);
        pid_t children[kProcesses];
        for (auto& child : children)
            if ((child = fork()) == 0)
            {
                HKEY key = nullptr;
                const BYTE byte = 1;
                LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                          &key, nullptr);
                // The process id as value name gives each child in a round a value of its own.
                if (rc == ERROR_SUCCESS)
                    rc = RegSetValueExA(key, std::to_string(getpid()).c_str(), 0, REG_BINARY, &byte, 1);
                // Also keeps the child from going on with the loop and forking children itself.
                _exit(rc == ERROR_SUCCESS ? 0 : 1);
            }
        for (const pid_t child : children)
        {
            int status = 0;
            waitpid(child, &status, 0);
            // Counts a child killed by a signal as well as one that returned an error.
            failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    EXPECT_EQ(failed, 0);
}
} // namespace
