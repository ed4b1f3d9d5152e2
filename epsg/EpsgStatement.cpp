/*
 * Compiles an SQL text and binds the stored values to its placeholders, leaving a statement ready
 * to step or, after a failure, none at all.
 */
#include "epsg/EpsgStatement.h"

namespace Vek::geo2
{
int EpsgStatement::Prepare(sqlite3* connection, const std::string& sql)
{
    if (connection == nullptr)
        return SQLITE_MISUSE;
    int result =
        sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    for (size_t i = 0; result == SQLITE_OK && i < parameters.size(); ++i)
    {
        // SQLite counts placeholders from 1.
        const int index = static_cast<int>(i) + 1;
        if (const auto* number = std::get_if<epsg_code>(&parameters[i]))
            result = sqlite3_bind_int64(statement, index, *number);
        else
        {
            const auto& text = std::get<std::string>(parameters[i]);
            result = sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
        }
    }
    if (result != SQLITE_OK)
    {
        // The null pointer makes a later Step return false instead of running a half-bound
        // statement.
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return result;
}
} // namespace Vek::geo2
