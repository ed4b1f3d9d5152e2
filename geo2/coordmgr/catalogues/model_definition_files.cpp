/*
 * Finds the ".wkt" definition files in the data folders, reads their text, and offers the path and
 * area checks that a catalogue applies to what it read. File system errors end in fewer files or
 * an empty text.
 */
#include "geo2/coordmgr/catalogues/model_definition_files.h"

#include "core/files/FileSystem.h"
#include "epsg/EpsgDatabase.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vek::geo2::wkt
{
std::vector<std::string> model_definition_files(const std::vector<settings::folder_kind>& kinds)
{
    std::vector<std::string> files;
    for (const settings::folder_kind kind : kinds)
        for (const std::filesystem::path& folder : settings::data_directories(kind))
        {
            std::error_code error;
            // The error_code overloads keep a missing folder from throwing. If is_regular_file
            // fails, only that entry is passed over, because increment overwrites the error before
            // the condition is tested again.
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file(error) && it->path().extension() == ".wkt")
                    files.push_back(it->path().string());
        }
    return files;
}

std::string read_definition_text(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return stream ? text.str() : std::string();
}

bool stays_inside_data_folder(const std::string& file_name)
{
    // Rooted and drive names must go first: behind the "data/" prefix, "/x/y" would look like a
    // path below data.
    if (file_name.empty() || file_name.front() == '/' || file_name.front() == '\\' ||
        (file_name.size() > 1 && file_name[1] == ':'))
        return false;
    return FsIsInside("data/" + file_name, "data");
}

bool epsg_point_in_area(const std::string& area_name, double longitude, double latitude)
{
    area_of_use_degrees found;
    return EpsgDatabase::instance().IsPointInArea(area_name, found, longitude, latitude);
}
} // namespace Vek::geo2::wkt
