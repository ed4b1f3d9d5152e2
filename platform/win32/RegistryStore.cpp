#include "platform/win32/RegistryStore.h"

#include "platform/win32/FolderTree.h"
#include "platform/win32/WinError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Vek::Platform
{
namespace
{
// As deep as a Windows registry tree may be; it also stops a tree copied into itself from growing forever.
constexpr int kMaxKeyDepth = 512;

// How long a call waits for another process's write before it gives up.
constexpr auto kBusyTimeout = std::chrono::seconds(30);

const char* const kSchema = "CREATE TABLE IF NOT EXISTS keys("
                            " id INTEGER PRIMARY KEY,"
                            " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
                            " name BLOB NOT NULL,"
                            " fold BLOB NOT NULL);"
                            "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_name ON keys(parent, fold);"
                            "CREATE TABLE IF NOT EXISTS vals("
                            " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
                            " name BLOB NOT NULL,"
                            " fold BLOB NOT NULL,"
                            " kind INTEGER NOT NULL,"
                            " data BLOB NOT NULL,"
                            " PRIMARY KEY(key, fold));"
                            "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES(1, NULL, x'', x'');";

unsigned char FoldByte(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c)
    {
    case 0x9A:
        return 0x8A; // s with caron
    case 0x9C:
        return 0x8C; // oe ligature
    case 0x9E:
        return 0x8E; // z with caron
    case 0xFF:
        return 0x9F; // y with diaeresis
    default:
        return c;
    }
}

LONG ErrorOf(int rc)
{
    switch (rc & 0xFF)
    {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return ERROR_SUCCESS;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_CANTWRITE;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_CONSTRAINT:
        return rc == SQLITE_CONSTRAINT_FOREIGNKEY ? ERROR_KEY_DELETED : ERROR_BADDB;
    default:
        return ERROR_BADDB;
    }
}

// Waits briefly at first, since the other writer usually holds the lock for microseconds.
int OnBusy(void* startPtr, int count)
{
    auto& start = *static_cast<std::chrono::steady_clock::time_point*>(startPtr);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        start = now;
    else if (now - start > kBusyTimeout)
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(20 * (count + 1), 2000)));
    return 1;
}

// Says once per file and process why a store cannot be used. Its calls fail from then on without further
// notice, and nothing is written to the file: a damaged store waits for its owner as it is.
void ReportUnusableStore(const std::string& file, const char* reason)
{
    static std::set<std::string> reported;
    if (!reported.insert(file).second)
        return;
    // Said under the name of the program whose settings they are, as its other messages are.
    std::fprintf(stderr,
                 "%s: the settings store %s cannot be used (%s); it is left as it is, and its settings are "
                 "neither read nor written\n",
                 program_invocation_short_name, file.c_str(), reason);
}

} // namespace

std::string FoldRegistryName(std::string_view name)
{
    std::string folded(name);
    for (auto& c : folded)
        c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
}

struct RegistryStore::Impl
{
    sqlite3* db = nullptr;
    bool readOnly = false;
    std::chrono::steady_clock::time_point busyStart;
    std::map<const char*, sqlite3_stmt*> statements;
    std::mutex mutex;

    ~Impl()
    {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    // A prepared statement kept for the life of the store, reset and cleared for this use.
    class Statement
    {
    public:
        Statement(Impl& impl, const char* sql) : m_statement(impl.Prepare(sql)) {}
        ~Statement()
        {
            if (m_statement)
            {
                sqlite3_reset(m_statement);
                sqlite3_clear_bindings(m_statement);
            }
        }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool ok() const { return m_statement != nullptr; }
        Statement& Int(int index, int64_t value)
        {
            sqlite3_bind_int64(m_statement, index, value);
            return *this;
        }
        Statement& Blob(int index, const void* data, size_t size)
        {
            if (size == 0)
                sqlite3_bind_zeroblob(m_statement, index, 0);
            else
                sqlite3_bind_blob64(m_statement, index, data, size, SQLITE_TRANSIENT);
            return *this;
        }
        Statement& Text(int index, std::string_view text) { return Blob(index, text.data(), text.size()); }
        int Step() { return sqlite3_step(m_statement); }
        int64_t ColumnInt(int column) const { return sqlite3_column_int64(m_statement, column); }
        std::string ColumnText(int column) const
        {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return std::string(data ? data : "",
                               static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
        }
        // A row of (name, kind, data) into value; missing when the step found no row.
        LONG ReadValue(int rc, Value& value, LONG missing) const
        {
            if (rc != SQLITE_ROW)
                return rc == SQLITE_DONE ? missing : ErrorOf(rc);
            value.name = ColumnText(0);
            value.kind = static_cast<DWORD>(ColumnInt(1));
            const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(m_statement, 2));
            value.data.assign(data, data + sqlite3_column_bytes(m_statement, 2));
            return ERROR_SUCCESS;
        }

    private:
        sqlite3_stmt* m_statement;
    };

    // Takes the write lock at once, so that a transaction never has to upgrade a stale snapshot.
    class Transaction
    {
    public:
        explicit Transaction(Impl& impl) : m_impl(impl), m_rc(impl.Exec("BEGIN IMMEDIATE")) {}
        ~Transaction()
        {
            if (m_rc == SQLITE_OK)
                m_impl.Exec("ROLLBACK");
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        LONG Begun() const { return ErrorOf(m_rc); }
        LONG Commit()
        {
            const int rc = m_impl.Exec("COMMIT");
            if (rc == SQLITE_OK)
                m_rc = SQLITE_DONE;
            return ErrorOf(rc);
        }

    private:
        Impl& m_impl;
        int m_rc;
    };

    sqlite3_stmt* Prepare(const char* sql)
    {
        auto found = statements.find(sql);
        if (found != statements.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            return nullptr;
        statements.emplace(sql, statement);
        return statement;
    }

    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // For the statements that report a busy store without asking the busy handler, such as the switch
    // of the journal mode while another process opens the same new store.
    int ExecPatiently(const char* sql)
    {
        const auto deadline = std::chrono::steady_clock::now() + kBusyTimeout;
        int rc;
        while (((rc = Exec(sql)) & 0xFF) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return rc;
    }

    LONG ChildOf(KeyId parent, const std::string& name, KeyId& child)
    {
        Statement find(*this, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        if (!find.ok())
            return ERROR_BADDB;
        const std::string fold = FoldRegistryName(name);
        find.Int(1, parent).Text(2, fold);
        const int rc = find.Step();
        if (rc == SQLITE_ROW)
        {
            child = find.ColumnInt(0);
            return ERROR_SUCCESS;
        }
        return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ErrorOf(rc);
    }

    bool Exists(KeyId key)
    {
        Statement find(*this, "SELECT 1 FROM keys WHERE id = ?1");
        return find.ok() && find.Int(1, key).Step() == SQLITE_ROW;
    }

    // Whether the tables, their index and the root key are all there, as kSchema makes them: a store
    // that has them is only read, without a write transaction, at the start of every program.
    bool HasSchema()
    {
        Statement count(*this, "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'index') AND "
                               "name IN ('keys', 'keys_by_name', 'vals')");
        return count.ok() && count.Step() == SQLITE_ROW && count.ColumnInt(0) == 3 && Exists(RootKey);
    }

    // Levels below the root; kMaxKeyDepth for a key that cannot be placed.
    int Depth(KeyId key)
    {
        int depth = 0;
        for (; key != RootKey && depth < kMaxKeyDepth; ++depth)
        {
            Statement up(*this, "SELECT parent FROM keys WHERE id = ?1");
            if (!up.ok() || up.Int(1, key).Step() != SQLITE_ROW)
                return kMaxKeyDepth;
            key = up.ColumnInt(0);
        }
        return depth;
    }

    LONG Walk(KeyId parent, const std::vector<std::string>& names, KeyId& key)
    {
        if (!Exists(parent))
            return ERROR_KEY_DELETED;
        KeyId at = parent;
        for (const auto& name : names)
            if (const LONG error = ChildOf(at, name, at); error != ERROR_SUCCESS)
                return error;
        key = at;
        return ERROR_SUCCESS;
    }
};

std::shared_ptr<RegistryStore> RegistryStore::Open(const std::string& file, LONG& error)
{
    // SQLite sets twenty pages of cache aside for each connection and writes into every one of them at
    // once, a fault per page for a program that reads a few values at its start; without the set-aside
    // each page is allocated when it is first used. A setting for the whole process, taken only before
    // SQLite is first used in it (a later call is refused and changes nothing).
    [[maybe_unused]] static const int pageCacheSetAside =
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    static std::mutex openMutex;
    static std::map<std::string, std::weak_ptr<RegistryStore>> open;
    std::lock_guard lock(openMutex);
    if (auto store = open[file].lock())
    {
        error = ERROR_SUCCESS;
        return store;
    }

    const auto slash = file.find_last_of('/');
    if (slash != std::string::npos)
        if (const std::string why = MakeFolderTreeReason(file.substr(0, slash), 0700); !why.empty())
        {
            ReportUnusableStore(file, why.c_str());
            error = ERROR_CANTOPEN;
            return nullptr;
        }
    // Created here rather than by SQLite so that the store and its journals are owner-only.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool writable = fd >= 0;
    if (fd >= 0)
        ::close(fd);
    else if (::access(file.c_str(), R_OK) != 0)
    {
        ReportUnusableStore(file, std::strerror(errno));
        error = ERROR_CANTOPEN;
        return nullptr;
    }

    auto impl = std::make_unique<Impl>();
    const auto fail = [&](LONG code, const char* reason = nullptr) -> std::shared_ptr<RegistryStore>
    {
        ReportUnusableStore(file, reason ? reason : impl->db ? sqlite3_errmsg(impl->db) : "out of memory");
        error = code;
        return nullptr;
    };
    impl->readOnly = !writable;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &impl->db, flags, nullptr) != SQLITE_OK)
        return fail(ERROR_CANTOPEN);
    sqlite3_busy_handler(impl->db, OnBusy, &impl->busyStart);
    sqlite3_extended_result_codes(impl->db, 1);
    if (writable)
    {
        // Committed writes reach the file at once; like the Windows hives, the file itself is
        // flushed lazily, so a power cut may lose the last writes but never corrupts the store.
        if (const int rc = impl->ExecPatiently("PRAGMA journal_mode=WAL"); rc != SQLITE_OK)
            return fail(ErrorOf(rc));
        if (const int rc = impl->Exec("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK)
            return fail(ErrorOf(rc));
    }
    impl->Exec("PRAGMA foreign_keys=ON");
    if (writable && !impl->HasSchema())
    {
        Impl::Transaction transaction(*impl);
        if (transaction.Begun() != ERROR_SUCCESS)
            return fail(transaction.Begun());
        if (impl->Exec(kSchema) != SQLITE_OK)
            return fail(ERROR_BADDB);
        if (const LONG committed = transaction.Commit(); committed != ERROR_SUCCESS)
            return fail(committed);
    }
    else if (!writable && !impl->Exists(RootKey))
    {
        return fail(ERROR_BADDB, "no registry tree in it");
    }

    std::shared_ptr<RegistryStore> store(new RegistryStore(std::move(impl)));
    open[file] = store;
    error = ERROR_SUCCESS;
    return store;
}

RegistryStore::RegistryStore(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
RegistryStore::~RegistryStore() = default;

bool RegistryStore::IsReadOnly() const
{
    return m_impl->readOnly;
}

LONG RegistryStore::FindKey(KeyId parent, const std::vector<std::string>& names, KeyId& key)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Walk(parent, names, key);
}

LONG RegistryStore::CreateKey(KeyId parent, const std::vector<std::string>& names, KeyId& key, bool& created)
{
    std::lock_guard lock(m_impl->mutex);
    created = false;
    if (m_impl->readOnly)
    {
        // Opening what exists is all a read-only store allows.
        const LONG error = m_impl->Walk(parent, names, key);
        return error == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : error;
    }
    Impl::Transaction transaction(*m_impl);
    if (const LONG error = transaction.Begun(); error != ERROR_SUCCESS)
        return error;
    if (!m_impl->Exists(parent))
        return ERROR_KEY_DELETED;
    KeyId at = parent;
    int depth = -1;
    for (const auto& name : names)
    {
        const LONG error = m_impl->ChildOf(at, name, at);
        if (error == ERROR_SUCCESS)
            continue;
        if (error != ERROR_FILE_NOT_FOUND)
            return error;
        depth = depth < 0 ? m_impl->Depth(at) + 1 : depth + 1;
        if (depth > kMaxKeyDepth)
            return ERROR_BADKEY;
        Impl::Statement insert(*m_impl, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
        if (!insert.ok())
            return ERROR_BADDB;
        const std::string fold = FoldRegistryName(name);
        const int rc = insert.Int(1, at).Text(2, name).Text(3, fold).Step();
        if (rc != SQLITE_DONE)
            return ErrorOf(rc);
        at = sqlite3_last_insert_rowid(m_impl->db);
        created = true;
    }
    if (const LONG error = transaction.Commit(); error != ERROR_SUCCESS)
    {
        created = false;
        return error;
    }
    key = at;
    return ERROR_SUCCESS;
}

LONG RegistryStore::DeleteKey(KeyId key)
{
    std::lock_guard lock(m_impl->mutex);
    if (key == RootKey || m_impl->readOnly)
        return ERROR_ACCESS_DENIED;
    Impl::Transaction transaction(*m_impl);
    if (const LONG error = transaction.Begun(); error != ERROR_SUCCESS)
        return error;
    {
        Impl::Statement children(*m_impl, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
        if (!children.ok())
            return ERROR_BADDB;
        const int rc = children.Int(1, key).Step();
        if (rc == SQLITE_ROW)
            return ERROR_ACCESS_DENIED;
        if (rc != SQLITE_DONE)
            return ErrorOf(rc);
    }
    {
        Impl::Statement remove(*m_impl, "DELETE FROM keys WHERE id = ?1");
        if (!remove.ok())
            return ERROR_BADDB;
        if (const int rc = remove.Int(1, key).Step(); rc != SQLITE_DONE)
            return ErrorOf(rc);
        if (sqlite3_changes(m_impl->db) == 0)
            return ERROR_KEY_DELETED;
    }
    return transaction.Commit();
}

bool RegistryStore::KeyExists(KeyId key)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Exists(key);
}

LONG RegistryStore::SubKeyAt(KeyId key, DWORD index, std::string& name)
{
    std::lock_guard lock(m_impl->mutex);
    Impl::Statement find(*m_impl, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    if (!find.ok())
        return ERROR_BADDB;
    const int rc = find.Int(1, key).Int(2, index).Step();
    if (rc == SQLITE_ROW)
    {
        name = find.ColumnText(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : ErrorOf(rc);
}

LONG RegistryStore::SetValue(KeyId key, std::string_view name, DWORD kind, const BYTE* data, size_t size)
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->readOnly)
        return ERROR_ACCESS_DENIED;
    Impl::Statement upsert(
        *m_impl, "INSERT INTO vals(key, name, fold, kind, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                 " ON CONFLICT(key, fold) DO UPDATE SET kind = excluded.kind, data = excluded.data");
    if (!upsert.ok())
        return ERROR_BADDB;
    const std::string fold = FoldRegistryName(name);
    const int rc = upsert.Int(1, key).Text(2, name).Text(3, fold).Int(4, kind).Blob(5, data, size).Step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : ErrorOf(rc);
}

LONG RegistryStore::GetValue(KeyId key, std::string_view name, Value& value)
{
    std::lock_guard lock(m_impl->mutex);
    Impl::Statement find(*m_impl, "SELECT name, kind, data FROM vals WHERE key = ?1 AND fold = ?2");
    if (!find.ok())
        return ERROR_BADDB;
    const std::string fold = FoldRegistryName(name);
    const int rc = find.Int(1, key).Text(2, fold).Step();
    return find.ReadValue(rc, value, ERROR_FILE_NOT_FOUND);
}

LONG RegistryStore::DeleteValue(KeyId key, std::string_view name)
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->readOnly)
        return ERROR_ACCESS_DENIED;
    Impl::Statement remove(*m_impl, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    if (!remove.ok())
        return ERROR_BADDB;
    const std::string fold = FoldRegistryName(name);
    if (const int rc = remove.Int(1, key).Text(2, fold).Step(); rc != SQLITE_DONE)
        return ErrorOf(rc);
    return sqlite3_changes(m_impl->db) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

LONG RegistryStore::ValueAt(KeyId key, DWORD index, Value& value)
{
    std::lock_guard lock(m_impl->mutex);
    Impl::Statement find(*m_impl,
                         "SELECT name, kind, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
    if (!find.ok())
        return ERROR_BADDB;
    const int rc = find.Int(1, key).Int(2, index).Step();
    return find.ReadValue(rc, value, ERROR_NO_MORE_ITEMS);
}
} // namespace Vek::Platform
