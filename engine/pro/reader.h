// Turns a project of our CAD/DTM engine into the CAD model: layers become groups, linked DTMs triangle
// meshes, free points points and polylines and survey lines lines; every step is logged.
#pragma once

#include "cad/model/elements.h"
#include "geo2/operations/transforms/transform.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class CTMProjectFile;

namespace Vek::cad::pro
{
class reader
{
public:
    reader();
    virtual ~reader();
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    // Adds the project's content to the group through the transform, then removes the group's direct
    // children named in exclude. Never throws: an error is logged and what was built stays.
    void read(const std::filesystem::path& path, group& target, const geo2::transform& transform,
              const std::vector<std::string>& exclude);
    // Only a group per layer that the filter accepts. Never throws.
    void read_layers(const std::filesystem::path& path, group& target);
    // One line to the standard output, the messages and, with log_to_file, the log file beside the project.
    void log(const std::string& text);

    // Writes the engine's link settings back with the distance and the angle (degrees) put in where they
    // are positive; the engine's status.
    static int SetDtmLinkLimits(CTMProjectFile& project, double distance, double angle);

    std::filesystem::path file_path;
    bool fill_ids = true;
    // Links each unlinked layer's DTM before its mesh is read; 0 links nothing.
    double link_distance = 0.0;
    // Degrees; the engine takes radians.
    double link_angle = 0.0;
    bool log_to_file = false;
    std::ofstream log_file;
    std::ostringstream messages;
    std::string message_text;
    std::function<bool(int)> layer_filter = [](int) { return true; };

private:
    void convert(const std::filesystem::path& path, group& target, const geo2::transform& transform);
    void open_log_file();
    void report(const std::string& prefix, const std::exception* error);
};
} // namespace Vek::cad::pro
