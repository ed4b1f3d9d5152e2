// Reads our project file format back, checking every field; a file that breaks the format gives a
// failure with TM_ERR_FORMAT and nothing else.
#pragma once

#include "engine/file/project_format.h"
#include "engine/store/project.h"

#include <cstdint>
#include <span>

namespace Vek::engine
{
file_format::header read_project_header(std::span<const uint8_t> bytes);
project read_project(std::span<const uint8_t> bytes);
} // namespace Vek::engine
