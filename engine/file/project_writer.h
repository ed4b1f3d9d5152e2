// Writes a project into the byte image of our project file format.
#pragma once

#include "engine/store/project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::engine
{
struct write_stamp
{
    int32_t max_objects = 0;
    std::string writer;  // who wrote it, cut to 31 characters
    std::string written; // when, cut to 43 characters
};

std::vector<uint8_t> write_project(const project& content, const write_stamp& stamp);
} // namespace Vek::engine
