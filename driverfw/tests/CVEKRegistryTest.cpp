/*
 * Drives the registry class through keys under the current user's hive and checks both the values
 * it returns and what the store then holds. Most tests open a sub-key of their own below the
 * drivers' key, write through the typed calls, then look with QueryValue or KeyExists before
 * reading back. Reads and writes return 1 or 0, while DeleteKeyTree returns a system error code.
 * Two tests fork, and there each process builds its own registry object after the fork, so the
 * processes share data through the store and not through an object.
 */
#include "driverfw/settings/CVEKRegistry.h"
#include "driverfw/settings/RegistryKeyPath.h"
#include "driverfw/tests/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Settings = TempSettingsFolder;

// Product 2, component 3: the drivers' key, as the driver class opens it.
constexpr int kProduct = 2;
constexpr int kComponent = 3;
// A root under which the class gets no key. The number is unsigned and widened to pointer size
// first, so a 64-bit handle has zeros in its upper half.
HKEY const kNoHive = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u));

// Opens the key for reading and never creates it, so the check cannot bring about what it looks
// for. Any failure to open counts as absent, not only a missing key.
bool KeyExists(const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Runs body in a child process and gives its exit code.
int InChild(const std::function<int()>& body)
{
    // The child leaves through _exit, which skips the exit handlers and the flushing of output
    // buffers it inherited; otherwise text the parent had buffered could be printed twice.
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code lies in 0..255, so -1 for a child ended by a signal cannot be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each row fixes one rule of the path: a null or empty sub-key adds no part, a second sub-key
// counts only behind a first, and unknown ids add nothing. Product 12 with component 9 and sub-key
// S thus gives just Software\VEK\S.
TEST(RegistryKeyPath, BuildsTheSuitesPaths)
{
    struct Row
    {
        const char* label;
        const char* subKey;
        const char* subKey2;
        int product, component;
        const char* want;
    } rows[] = {
        {"driver's key", "X", nullptr, 2, 3, "Software\\VEK\\VALDo\\8.0\\Drivers\\X"},
        {"no product", nullptr, nullptr, 0, 0, "Software\\VEK"},
        {"single-precision version", nullptr, nullptr, 4, 0, "Software\\VEK\\Lanterby\\1.1"},
        {"second sub-key only behind a first", "", "Y", 2, 5, "Software\\VEK\\VALDo\\8.0\\Utilities"},
        {"two sub-keys", "A", "B", 3, 7, "Software\\VEK\\Pindel\\2.0\\Import\\A\\B"},
        {"product 10 has no key of its own", nullptr, nullptr, 10, 1, "Software\\VEK\\Core"},
        {"product 11", nullptr, nullptr, 11, 8, "Software\\VEK\\Valdo\\9.0\\Export"},
        {"unknown ids", "S", nullptr, 12, 9, "Software\\VEK\\S"},
    };
    // The loop goes on after a mismatch, so the label is what tells the failing rows apart.
    for (const auto& r : rows)
        EXPECT_STREQ(BuildRegistryKeyPath(r.subKey, r.subKey2, r.product, r.component), r.want) << r.label;
}

// Constructing the object is enough to create its key and a Settings key beneath it. GetKeyPath
// names the key without that Settings part.
TEST_F(Settings, ConstructorsOpenTheirKeys)
{
    const CVEKRegistry plain(kProduct, kComponent, HKEY_CURRENT_USER, false);
    // An empty name must act like no name: same path as the plain constructor, with no trailing
    // backslash.
    const CVEKRegistry empty(CString(""), kProduct, kComponent, HKEY_CURRENT_USER, false);
    const CVEKRegistry named(CString("X"), CString("Y"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    EXPECT_TRUE(KeyExists("Software\\VEK\\VALDo\\8.0\\Drivers"));
    EXPECT_TRUE(KeyExists("Software\\VEK\\VALDo\\8.0\\Drivers\\Settings"));
    EXPECT_TRUE(KeyExists("Software\\VEK\\VALDo\\8.0\\Drivers\\X\\Y\\Settings"));
    EXPECT_STREQ(named.GetKeyPath(), "Software\\VEK\\VALDo\\8.0\\Drivers\\X\\Y");
    EXPECT_STREQ(named.GetSubKeyName(), "X\\Y");
    EXPECT_STREQ(empty.GetKeyPath(), "Software\\VEK\\VALDo\\8.0\\Drivers");
}

// Written in one process, read in another, with the kind and length other programs of the suite expect.
TEST_F(Settings, EveryTypedValueRoundTripsAcrossProcesses)
{
    // The child's result is a chain of &&, so the first write that fails stops the rest and turns
    // the exit code into 1.
    ASSERT_EQ(InChild(
                  []
                  {
                      CVEKRegistry r(CString("RoundTrip"), kProduct, kComponent, HKEY_CURRENT_USER, false);
                      // A zero byte and bytes above 0x7F show that the blob is handled by its
                      // length and not as text.
                      const BYTE blob[5] = {0, 1, 2, 0xFE, 0xFF};
                      // The values sit where a wrong width or sign would show: 0xFFFFFFFE and
                      // 0x80000000 have the top bit set. The smallest int is spelled -2147483647 -
                      // 1 because 2147483648 does not fit an int before the minus applies.
                      return r.WriteBool("bool", true) && r.WriteShort("short", -12345) &&
                                     r.WriteLong("long", -7) && r.WriteDouble("double", -1.25e300) &&
                                     r.WriteFloat("float", 3.5f) && r.WriteULong("ulong", 0xFFFFFFFEu) &&
                                     r.WriteUInt("uint", 0x80000000u) && r.WriteInt("int", -2147483647 - 1) &&
                                     r.WriteChar("char", '\xE9') && r.WriteByte("byte", 0xAB) &&
                                     r.WriteString("string", CString("caf\xE9")) && r.WriteSz("sz", "") &&
                                     r.WriteBinary("binary", blob, 5)
                                 ? 0
                                 : 1;
                  }),
              0);

    CVEKRegistry r(CString("RoundTrip"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    // Only int and uint are stored as REG_DWORD; the other numbers are raw bytes of their own
    // size. Text counts its closing zero: the four characters of "caf\xE9" take 5 bytes and the
    // empty string takes 1.
    struct Stored
    {
        const char* name;
        DWORD kind;
        DWORD size;
    } stored[] = {
        {"bool", REG_BINARY, 1},   {"short", REG_BINARY, 2}, {"long", REG_BINARY, 4},
        {"double", REG_BINARY, 8}, {"float", REG_BINARY, 4}, {"ulong", REG_BINARY, 4},
        {"uint", REG_DWORD, 4},    {"int", REG_DWORD, 4},    {"char", REG_BINARY, 1},
        {"byte", REG_BINARY, 1},   {"string", REG_SZ, 5},    {"sz", REG_SZ, 1},
        {"binary", REG_BINARY, 5},
    };
    for (const auto& s : stored)
    {
        DWORD kind = 0, size = 0;
        // A null data pointer asks for kind and size alone. The assertion stops the test here,
        // since both would be meaningless after a failed query.
        ASSERT_EQ(r.QueryValue(s.name, &kind, nullptr, &size), 1) << s.name;
        EXPECT_EQ(kind, s.kind) << s.name;
        EXPECT_EQ(size, s.size) << s.name;
    }

    // Every variable starts with something other than the value written, so a read that reports
    // success without storing anything is caught. That is why the text meant to become empty
    // starts as "x".
    bool b = false;
    int16_t sh = 0;
    int32_t l = 0, i = 0;
    double d = 0;
    float f = 0;
    uint32_t ul = 0, ui = 0;
    char c = 0;
    BYTE by = 0;
    CString text, empty("x");
    BYTE blob[5] = {};
    EXPECT_TRUE(r.ReadBool("bool", b) && b);
    EXPECT_TRUE(r.ReadShort("short", sh) && sh == -12345);
    EXPECT_TRUE(r.ReadLong("long", l) && l == -7);
    EXPECT_TRUE(r.ReadDouble("double", d) && d == -1.25e300);
    EXPECT_TRUE(r.ReadFloat("float", f) && f == 3.5f);
    EXPECT_TRUE(r.ReadULong("ulong", ul) && ul == 0xFFFFFFFEu);
    EXPECT_TRUE(r.ReadUInt("uint", ui) && ui == 0x80000000u);
    EXPECT_TRUE(r.ReadInt("int", i) && i == -2147483647 - 1);
    EXPECT_TRUE(r.ReadChar("char", c) && c == '\xE9');
    EXPECT_TRUE(r.ReadByte("byte", by) && by == 0xAB);
    EXPECT_TRUE(r.ReadString("string", text) && text == "caf\xE9");
    EXPECT_TRUE(r.ReadString("sz", empty) && empty.IsEmpty());
    EXPECT_TRUE(r.ReadBinary("binary", blob, 5));
    EXPECT_EQ(std::vector<BYTE>(blob, blob + 5), (std::vector<BYTE>{0, 1, 2, 0xFE, 0xFF}));
}

// The Read calls leave the variable as it was when they fail; the Get calls return 0 as well but
// put the default in it. A caller that needs to know whether a value existed must look at the
// result, not the variable.
TEST_F(Settings, DefaultsApplyOnlyWhereAReadFails)
{
    CVEKRegistry r(CString("Defaults"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    ASSERT_TRUE(r.WriteInt("four bytes", 0x01020304));
    ASSERT_TRUE(r.WriteByte("one byte", 0x7F));

    bool flag = false;
    // The stored value has four bytes and a bool has room for one, so the read fails and the
    // default, true, is used.
    EXPECT_EQ(r.GetBool("four bytes", flag, true), 0) << "a longer value does not fit";
    EXPECT_TRUE(flag);
    int32_t number = 0x11223344;
    // The single byte 0x7F lands at the lowest address, which on a little-endian machine is the
    // low byte: 0x11223344 becomes 0x1122337F. The call still returns 1, so success does not mean
    // the whole variable was filled.
    EXPECT_EQ(r.ReadInt("one byte", number), 1);
    EXPECT_EQ(number, 0x1122337F) << "a shorter value fills only the leading bytes";
    EXPECT_EQ(r.GetInt("four bytes", number, 5), 1);
    EXPECT_EQ(number, 0x01020304);

    CString text("before");
    EXPECT_EQ(r.ReadString("missing", text), 0);
    EXPECT_STREQ(text, "before");
    EXPECT_EQ(r.GetString("missing", text, "fallback"), 0);
    EXPECT_STREQ(text, "fallback");
    double d = 1.0;
    EXPECT_EQ(r.ReadDouble("missing", d), 0);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(r.GetDouble("missing", d, 2.5), 0);
    EXPECT_EQ(d, 2.5);
    // The failed Get calls above gave their defaults to the caller only; the store still has no
    // such value.
    EXPECT_EQ(r.QueryValue("missing", nullptr, nullptr, nullptr), 0) << "a default is never written";

    // 300 characters and the closing zero make 301 bytes, past the limit of 260. Writing succeeds
    // all the same, and the failed read keeps the earlier text.
    ASSERT_TRUE(r.WriteString("long text", CString('a', 300)));
    EXPECT_EQ(r.ReadString("long text", text), 0) << "over 260 bytes cannot be read";
    EXPECT_STREQ(text, "fallback");
    // The longest text that can be read: 259 characters and the closing zero are exactly 260
    // bytes.
    ASSERT_TRUE(r.WriteString("just fits", CString('b', 259)));
    EXPECT_EQ(r.ReadString("just fits", text), 1);
    EXPECT_EQ(text.GetLength(), 259);
}

// The count is a separate REG_DWORD value whose name is the array's name followed by "-size of
// bytearray". Renaming or deleting an array by hand has to cover that value too.
TEST_F(Settings, ByteArraysAreACountAndTheBytes)
{
    CVEKRegistry r(CString("Arrays"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    CByteArray bytes;
    for (BYTE b : {BYTE(7), BYTE(0), BYTE(255)})
        bytes.Add(b);
    ASSERT_EQ(r.WriteByteArray("B", bytes), 1);
    // The size goes in as the room at the data pointer and comes back as the bytes stored.
    DWORD kind = 0, count = 0, size = sizeof count;
    ASSERT_EQ(r.QueryValue("B-size of bytearray", &kind, reinterpret_cast<BYTE*>(&count), &size), 1);
    EXPECT_EQ(kind, REG_DWORD);
    EXPECT_EQ(count, 3u);

    CByteArray back;
    ASSERT_EQ(r.ReadByteArray("B", back), 1);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(back[2], 255);

    // Unlike the single values, a failed array read empties the array instead of leaving the old
    // content.
    EXPECT_EQ(r.ReadByteArray("missing", back), 0);
    EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(Settings, TextFromUtf8ReadsBackEqual)
{
    CVEKRegistry r(CString("Text"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // letter e would become part of \x9F.
    const std::string text = "Gr\xC3\xB6\xC3\x9F"
                             "e 12 \xE2\x82\xAC";
    ASSERT_EQ(r.WriteStdString("utf8", text), 1);
    CString stored;
    ASSERT_EQ(r.ReadString("utf8", stored), 1);
    // The euro sign takes three bytes in UTF-8 and the single byte 0x80 here, so the stored text
    // is shorter than the one passed in.
    EXPECT_STREQ(stored, "Gr\xF6\xDF"
                         "e 12 \x80")
        << "stored in the ANSI code page";
    std::string back = "unchanged";
    ASSERT_EQ(r.ReadStdString("utf8", back), 1);
    EXPECT_EQ(back, text);

    // The emoji has no place in the ANSI code page, so a failed read that passed the old text
    // through that page would damage it.
    const std::string emoji = "\xF0\x9F\x98\x80";
    back = emoji;
    EXPECT_EQ(r.ReadStdString("missing", back), 0);
    EXPECT_EQ(back, emoji) << "a failed read leaves the text alone";
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The write is refused as a
    // whole, and the next check finds no value.
    EXPECT_EQ(r.WriteStdString("bad", "\xC3\x28"), 0) << "malformed UTF-8 is not stored";
    EXPECT_EQ(r.QueryValue("bad", nullptr, nullptr, nullptr), 0);
}

// An object whose key could not be opened stays usable: calls return 0, reads keep the caller's
// variable, and GetInt still supplies its default.
TEST_F(Settings, WithoutAKeyEveryCallFailsAndDefaultsApply)
{
    CVEKRegistry r(CString("X"), kProduct, kComponent, kNoHive, false);
    int32_t i = 3;
    CString text("keep");
    WINDOWPLACEMENT placement{};
    EXPECT_EQ(r.WriteInt("v", 1), 0);
    EXPECT_EQ(r.WriteString("v", CString("x")), 0);
    EXPECT_EQ(r.WriteWindowPlacement(placement), 0);
    EXPECT_EQ(r.ReadInt("v", i), 0);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(r.ReadString("v", text), 0);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(r.GetInt("v", i, 9), 0);
    EXPECT_EQ(i, 9);
    EXPECT_EQ(r.DeleteValue("v"), 0);
    // The path is built from the ids and names alone, so it is there even though no key was
    // opened.
    EXPECT_STREQ(r.GetKeyPath(), "Software\\VEK\\VALDo\\8.0\\Drivers\\X");
}

TEST_F(Settings, WindowRecordsCarryTheirLength)
{
    CVEKRegistry r(kProduct, kComponent, HKEY_CURRENT_USER, false);
    WINDOWPLACEMENT placement{};
    // A stale length makes the next check meaningful: the read must overwrite it even though it
    // finds no value.
    placement.length = 0xDEAD;
    EXPECT_EQ(r.ReadWindowPlacement(&placement), 0);
    // 44 is the size of the record: eleven 4-byte fields, namely three numbers, two points of two
    // and a rectangle of four.
    EXPECT_EQ(placement.length, 44u) << "set even when the value is missing";

    // The length is passed as 0, and the record read back must still carry 44.
    placement = {0, 2, 3, {4, 5}, {6, 7}, {8, 9, 10, 11}};
    ASSERT_EQ(r.WriteWindowPlacement(placement), 1);
    WINDOWPLACEMENT back{};
    ASSERT_EQ(r.ReadWindowPlacement(&back), 1);
    EXPECT_EQ(back.length, 44u);
    EXPECT_EQ(back.rcNormalPosition.bottom, 11);

    sDisplaySettings display{};
    display.callerWords[4] = 0x12345678;
    ASSERT_EQ(r.WriteDisplaySettings(display), 1);
    DWORD size = 0;
    ASSERT_EQ(r.QueryValue("Display Registry Settings", nullptr, nullptr, &size), 1);
    // The placement takes 44 of these 64 bytes; the caller's words follow in the same value.
    EXPECT_EQ(size, 64u);
    sDisplaySettings displayBack{};
    ASSERT_EQ(r.ReadDisplaySettings(&displayBack), 1);
    EXPECT_EQ(displayBack.placement.length, 44u);
    EXPECT_EQ(displayBack.callerWords[4], 0x12345678u);

    // A null bar state gives 0 in both directions.
    EXPECT_EQ(r.WriteBarState(nullptr, CString()), 0);
    EXPECT_EQ(r.ReadBarState(nullptr, CString()), 0);
}

TEST_F(Settings, DeletingValuesAndKeyTrees)
{
    CVEKRegistry r(CString("Tree"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    // One sub-key name may span levels: this creates Deeper and Deepest below Tree, so the
    // deletion further down has a real tree to remove.
    CVEKRegistry below(CString("Tree"), CString("Deeper\\Deepest"), kProduct, kComponent, HKEY_CURRENT_USER,
                       false);
    ASSERT_TRUE(r.WriteInt("v", 1));
    // Value names ignore case, so "V" removes "v" and the second deletion finds nothing.
    EXPECT_EQ(r.DeleteValue("V"), 1);
    EXPECT_EQ(r.DeleteValue("v"), 0);

    // DeleteKeyTree takes a path from the hive, not one relative to the object's key. An empty
    // path is refused with ERROR_BADKEY, so it cannot stand for everything.
    EXPECT_EQ(r.DeleteKeyTree(""), ERROR_BADKEY);
    EXPECT_EQ(r.DeleteKeyTree("Software\\VEK\\VALDo\\8.0\\Drivers\\Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.DeleteKeyTree("Software\\VEK\\VALDo\\8.0\\Drivers\\Tree\\Deeper"), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists("Software\\VEK\\VALDo\\8.0\\Drivers\\Tree\\Deeper"));
    EXPECT_TRUE(KeyExists("Software\\VEK\\VALDo\\8.0\\Drivers\\Tree\\Settings"));
    // Removing a branch below must leave this object's own key open and writable.
    EXPECT_EQ(r.WriteInt("still open", 1), 1);
}

// Every write is its own transaction: two writers at once lose nothing.
TEST_F(Settings, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 10000;
    pid_t children[2];
    for (int p = 0; p < 2; ++p)
    {
        // Both children start before either is waited for, so that their writes can overlap.
        children[p] = fork();
        ASSERT_NE(children[p], -1);
        if (children[p] == 0)
        {
            CVEKRegistry r(CString("Busy"), kProduct, kComponent, HKEY_CURRENT_USER, false);
            for (int i = 0; i < kPerProcess; ++i)
            {
                CString name;
                name.Format("p%d-%d", p, i);
                // Numbers do not repeat between the processes: entry 5 is 5 in the first and 10005
                // in the second, so a value stored under the wrong name is noticed.
                if (!r.WriteInt(name, p * kPerProcess + i))
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (const pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    CVEKRegistry r(CString("Busy"), kProduct, kComponent, HKEY_CURRENT_USER, false);
    int found = 0;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kPerProcess; ++i)
        {
            CString name;
            name.Format("p%d-%d", p, i);
            // No writer stores -1, so a missing entry cannot pass for a found one.
            int32_t value = -1;
            // The addition binds last: the whole && condition is added as 0 or 1.
            found += r.ReadInt(name, value) && value == p * kPerProcess + i;
        }
    EXPECT_EQ(found, 2 * kPerProcess);
}
} // namespace
