// Reading the ".wkt" model definition files of the data folders into descriptions for the catalogues.
#pragma once

#include "geo2/items/settings/geodetic_settings.h"

#include <functional>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
// The regular files directly in the folders whose extension is exactly ".wkt", folder by folder in the
// order given, each folder's files in the order the file system gives them; unreadable folders are passed
// over.
std::vector<std::string> model_definition_files(const std::vector<settings::folder_kind>& kinds);

// The file's whole text; empty when it cannot be read.
std::string read_definition_text(const std::string& path);

// Whether a data file name read from a definition stays inside the folder it is looked up in: a relative
// name without ".." leading out.
bool stays_inside_data_folder(const std::string& file_name);

// Whether the EPSG dataset finds the area of use of that name and the point (degrees) lies in it.
bool epsg_point_in_area(const std::string& area_name, double longitude, double latitude);
} // namespace Vek::geo2::wkt
