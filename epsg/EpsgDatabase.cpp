/*
 * Manages a read-only SQLite connection to a geodetic dataset and supplies the small queries that
 * other lookups build on. Construction fills the fixed tables, merges the method code sets and
 * then loads the caches. The query helpers assemble their SQL from column, table and condition
 * texts, bind the key as a parameter and go through Prepare, which refuses to work without a
 * connection. Failed opens, and failed preparations unless the caller opts out, leave their text
 * in lastError.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include <array>
#include <utility>

namespace Vek::geo2
{
const EpsgDatabase::CodeSet EpsgDatabase::kGeographic2dMethodCodes{1054, 1057, 1063, 9603, 9606,
                                                                   9607, 9619, 9620, 9636};
const EpsgDatabase::CodeSet EpsgDatabase::kGeocentricMethodCodes{1031, 1032, 1033, 1034, 1053,
                                                                 1056, 1061, 1065, 1066, 9604};
const EpsgDatabase::CodeSet EpsgDatabase::kGeographic3dMethodCodes{1035, 1037, 1038, 1039, 1055,
                                                                   1058, 1062, 9605, 9660};
const EpsgDatabase::CodeSet EpsgDatabase::kGridFileMethodCodes{9613, 9614, 9615};
// Overlaps the other sets on purpose of lookup: three codes each from the geocentric, geographic
// 3D and geographic 2D sets.
const EpsgDatabase::CodeSet EpsgDatabase::kHelmertMethodCodes{1031, 1032, 1033, 1035, 1037,
                                                              1038, 9603, 9606, 9607};
// Static, so shared by all objects; the constructor fills both. Constructing another object
// inserts the same codes again, which changes nothing in a set.
EpsgDatabase::CodeSet EpsgDatabase::s_transformationMethodCodes;
EpsgDatabase::CodeSet EpsgDatabase::s_transformationAndGridMethodCodes;

EpsgDatabase::EpsgDatabase(std::string path) : datasetPath(std::move(path))
{
    FillFixedTables();
    s_transformationMethodCodes.insert(kGeographic2dMethodCodes.begin(), kGeographic2dMethodCodes.end());
    s_transformationMethodCodes.insert(kGeocentricMethodCodes.begin(), kGeocentricMethodCodes.end());
    // Starts from the 19 merged codes, then gains the three grid file codes, 22 in all. The
    // geographic 3D methods go into neither set.
    s_transformationAndGridMethodCodes = s_transformationMethodCodes;
    s_transformationAndGridMethodCodes.insert(kGridFileMethodCodes.begin(), kGridFileMethodCodes.end());
    // The result is dropped, so the object is constructed even when this returns false.
    LoadCaches();
}

EpsgDatabase::~EpsgDatabase()
{
    Close();
}

bool EpsgDatabase::Open()
{
    if (connection != nullptr)
        return true;
    if (datasetPath.empty())
        return false;
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(datasetPath.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK)
    {
        connection = handle;
        return true;
    }
    // SQLite usually hands back a handle even when opening fails, and it must still be closed. The
    // connection stays null, so a later call tries again.
    SetError(result, nullptr, {});
    if (handle != nullptr)
        sqlite3_close_v2(handle);
    return false;
}

void EpsgDatabase::Close()
{
    if (connection != nullptr)
        sqlite3_close_v2(connection);
    // Clearing the pointer makes a second Close harmless and lets Open connect again.
    connection = nullptr;
}

void EpsgDatabase::SetError(int code, char* sqliteMessage, const std::string& context)
{
    // Code 1 with message "no such table: t" and context "areas" gives "SQLITE_ERROR : no such
    // table: t : areas".
    lastError = ResultCodeName(code);
    if (sqliteMessage != nullptr)
    {
        lastError += " : ";
        lastError += sqliteMessage;
        sqlite3_free(sqliteMessage);
    }
    if (!context.empty())
        lastError += " : " + context;
}

std::string EpsgDatabase::ResultCodeName(int code)
{
    // Indexed by result code, so the order must stay: 5 gives "SQLITE_BUSY". Extended codes such
    // as 266 fall through to "UNKNOWN_ERROR".
    static constexpr std::array<const char*, 26> names{
        "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE"};
    if (code >= 0 && code < static_cast<int>(names.size()))
        return names[static_cast<size_t>(code)];
    if (code == 100)
        return "SQLITE_ROW";
    if (code == 101)
        return "SQLITE_DONE";
    if (code == 1000)
        return "FILE_ERROR";
    return "UNKNOWN_ERROR";
}

std::string EpsgDatabase::ColumnText(sqlite3_stmt* statement, int column)
{
    // Fetch the text before its byte count: this call may convert the value to UTF-8, and the
    // count must describe the converted form.
    const auto* text = sqlite3_column_text(statement, column);
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool EpsgDatabase::Prepare(EpsgStatement& statement, const std::string& sql, bool recordFailure)
{
    // Records no error, so the text of an earlier failed Open survives.
    if (connection == nullptr)
        return false;
    const int result = statement.Prepare(connection, sql);
    if (result != SQLITE_OK && recordFailure)
        SetError(result, nullptr, {});
    return result == SQLITE_OK;
}

namespace
{
std::string KeyQuery(const char* keyColumn, const char* valueColumn, const char* table, const char* condition)
{
    // Columns "name" and "code", table "t" and condition "x=1" give "SELECT name FROM t WHERE
    // code=? AND x=1;". The condition must not be null, and one containing OR needs its own
    // parentheses because AND binds tighter.
    std::string sql = std::string("SELECT ") + valueColumn + " FROM " + table + " WHERE " + keyColumn + "=?";
    if (*condition != '\0')
        sql += std::string(" AND ") + condition;
    return sql + ";";
}
} // namespace

epsg_code EpsgDatabase::QueryInt(const char* keyColumn, epsg_code key, const char* valueColumn,
                                 const char* table, const char* condition)
{
    if (key == 0)
        return 0;
    EpsgStatement statement({key});
    if (!Prepare(statement, KeyQuery(keyColumn, valueColumn, table, condition)))
        return 0;
    int rows = 0;
    epsg_code value = 0;
    // Reads past the first row to detect duplicates: two rows give 0 even if their values agree.
    while (statement.Step())
    {
        ++rows;
        value = statement.Int(0);
    }
    return rows == 1 ? value : 0;
}

std::string EpsgDatabase::QueryText(const char* keyColumn, epsg_code key, const char* valueColumn,
                                    const char* table, const char* condition)
{
    if (key == 0)
        return {};
    EpsgStatement statement({key});
    if (!Prepare(statement, KeyQuery(keyColumn, valueColumn, table, condition)))
        return {};
    int rows = 0;
    std::string value;
    while (statement.Step())
    {
        ++rows;
        value = statement.Text(0);
    }
    return rows == 1 ? value : std::string();
}

// Unlike the single-row queries, runs for key 0 too and keeps repeated values. An empty list can
// mean no rows or a failed preparation.
std::vector<epsg_code> EpsgDatabase::QueryIntList(const char* keyColumn, epsg_code key,
                                                  const char* valueColumn, const char* table,
                                                  const char* condition)
{
    std::vector<epsg_code> values;
    EpsgStatement statement({key});
    if (Prepare(statement, KeyQuery(keyColumn, valueColumn, table, condition)))
        while (statement.Step())
            values.push_back(statement.Int(0));
    return values;
}

bool EpsgDatabase::LoadNameCodeMap(NameCodeMap& map, const char* codeColumn, const char* nameColumn,
                                   const char* table, const char* condition)
{
    if (connection == nullptr)
        return false;
    std::string sql = std::string("SELECT ") + codeColumn + "," + nameColumn + " FROM " + table;
    if (*condition != '\0')
        sql += std::string(" WHERE ") + condition;
    EpsgStatement statement;
    if (!Prepare(statement, sql + ";"))
        return false;
    while (statement.Step())
    {
        std::string name = statement.Text(1);
        // Names that normalise to the same key share one entry, and the last row read wins. Names
        // that NormalizeName rejects are skipped without failing the load.
        if (NormalizeName({}, name, 2))
            map[name] = statement.Int(0);
    }
    return true;
}

void CollapseRepeatedCharacter(std::string& text, char character)
{
    size_t kept = 0;
    // Compacts in place, comparing with the last character kept; kept never passes i, so unread
    // text is not overwritten. For "a__b" and '_', the second '_' is skipped, kept ends at 3 and
    // the text becomes "a_b".
    for (size_t i = 0; i < text.size(); ++i)
        if (kept == 0 || text[i] != character || text[kept - 1] != character)
            text[kept++] = text[i];
    text.resize(kept);
}
} // namespace Vek::geo2
