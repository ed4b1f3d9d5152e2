/*
 * Builds a fresh SQLite dataset from one or two SQL scripts and puts it in place of the current
 * one. RebuildDataset closes the open dataset, fills a temporary file beside it through
 * RunSqlScript, and renames that file over the dataset only when the scripts and the closing
 * succeeded. A failure removes the temporary file and leaves the old dataset in place.
 */
#include "epsg/EpsgDatabase.h"
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <system_error>

namespace Vek::geo2
{
namespace
{
constexpr int kFileError = 1000;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, as it would match at each position and
    // the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Whether the text holds nothing but blanks and comments.
bool HoldsNoStatement(sqlite3* handle, const std::string& text)
{
    sqlite3_stmt* statement = nullptr;
    const int result =
        sqlite3_prepare_v2(handle, text.c_str(), static_cast<int>(text.size()), &statement, nullptr);
    // SQLite reports success with a null statement for text that compiles to nothing; unfinished
    // SQL gives an error instead.
    const bool empty = result == SQLITE_OK && statement == nullptr;
    sqlite3_finalize(statement);
    return empty;
}
} // namespace

int EpsgDatabase::RunSqlScript(sqlite3* handle, const std::string& scriptPath)
{
    std::ifstream script(scriptPath, std::ios::binary);
    if (!script)
    {
        SetError(kFileError, nullptr, scriptPath);
        return SQLITE_ERROR;
    }
    std::string statement;
    // A script without one complete statement keeps this value and so counts as failed.
    int result = SQLITE_ERROR;
    for (std::string line; std::getline(script, line);)
    {
        statement += line;
        statement += '\n';
        // SQLite itself decides where a statement ends, so a ';' inside a string or comment does not.
        if (!sqlite3_complete(statement.c_str()))
            continue;
        // An old release of the dataset misspelt this area name.
        ReplaceAll(statement, "Colombia region", "Colombia - region");
        char* message = nullptr;
        result = sqlite3_exec(handle, statement.c_str(), nullptr, nullptr, &message);
        if (result != SQLITE_OK)
        {
            SetError(result, message, scriptPath);
            return result;
        }
        sqlite3_free(message);
        statement.clear();
    }
    if (!HoldsNoStatement(handle, statement))
    {
        SetError(SQLITE_ERROR, nullptr, scriptPath + " ends inside a statement");
        return SQLITE_ERROR;
    }
    return result;
}

bool EpsgDatabase::RebuildDataset(const std::string& firstScript, const std::string& secondScript)
{
    Close();
    if (datasetPath.empty())
        return false;
    const std::string temporary = datasetPath + ".rebuild";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);

    sqlite3* handle = nullptr;
    int result =
        sqlite3_open_v2(temporary.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK)
        SetError(result, nullptr, temporary);
    else
    {
        result = RunSqlScript(handle, firstScript);
        if (result == SQLITE_OK && !secondScript.empty())
            result = RunSqlScript(handle, secondScript);
    }
    // The handle is closed even after a failed open, and before the rename, so that the file is no
    // longer in use when it takes over.
    if (sqlite3_close(handle) != SQLITE_OK && result == SQLITE_OK)
        result = SQLITE_ERROR;

    if (result == SQLITE_OK)
    {
        std::error_code error;
        std::filesystem::rename(temporary, datasetPath, error);
        if (!error)
            return true;
        SetError(kFileError, nullptr, error.message());
    }
    std::filesystem::remove(temporary, ignored);
    return false;
}
} // namespace Vek::geo2
