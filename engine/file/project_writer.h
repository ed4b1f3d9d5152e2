// Writes a project into the byte image of our project file format.
#pragma once

#include "engine/dtm/saved_dtm.h"
#include "engine/store/project.h"

#include <cstdint>
#include <span>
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

// The DTMs, when there are any, go to a section of their own before the end.
std::vector<uint8_t> write_project(const project& content, const write_stamp& stamp,
                                   std::span<const saved_dtm> dtms = {});
} // namespace Vek::engine
