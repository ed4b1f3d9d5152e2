// The pieces of the engine-project conversion that reading only the layers shares.
#pragma once

#include "cad/model/elements.h"

#include <filesystem>
#include <memory>

class CTMProjectFile;

namespace Vek::cad::pro
{
class reader;

// Opens the project with its attribute definitions, logging through the reader; throws std::runtime_error
// "<path> cannot be read" when the file is missing or the engine refuses it. A missing file is never
// created.
std::unique_ptr<CTMProjectFile> open_project(reader& log, const std::filesystem::path& path);
// Appends the group of one layer: its index as "idnr", its name and its EGA colour.
group& add_layer_group(CTMProjectFile& project, int layer, group& target);
} // namespace Vek::cad::pro
