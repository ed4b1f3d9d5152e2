// One prepared statement of the EPSG dataset: values reach SQLite only as bound parameters, and the
// statement is finalised however its owner leaves.
#pragma once
#include "epsg/EpsgDatabase.h"
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace Vek::geo2
{
// The columns of an area of use, in the order EpsgDatabase::ReadArea reads them.
inline constexpr const char* kAreaQuery =
    "SELECT area_code,area_name,area_south_bound_lat,area_north_bound_lat,"
    "area_west_bound_lon,area_east_bound_lon FROM epsg_area";

class EpsgStatement
{
public:
    using Value = std::variant<epsg_code, std::string>;

    explicit EpsgStatement(std::vector<Value> values = {}) : parameters(std::move(values)) {}
    ~EpsgStatement() { sqlite3_finalize(statement); }
    EpsgStatement(const EpsgStatement&) = delete;
    EpsgStatement& operator=(const EpsgStatement&) = delete;

    // Prepares the SQL and binds the values in order; the SQLite result code.
    int Prepare(sqlite3* connection, const std::string& sql);
    bool Step() { return statement != nullptr && sqlite3_step(statement) == SQLITE_ROW; }
    // Whether the statement leaves the database as it is; a statement not prepared counts as such.
    bool IsReadOnly() const { return sqlite3_stmt_readonly(statement) != 0; }
    epsg_code Int(int column) const { return sqlite3_column_int64(statement, column); }
    double Real(int column) const { return sqlite3_column_double(statement, column); }
    std::string Text(int column) const { return EpsgDatabase::ColumnText(statement, column); }

private:
    std::vector<Value> parameters;
    sqlite3_stmt* statement = nullptr;
};
} // namespace Vek::geo2
