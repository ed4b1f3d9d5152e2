/*
 * Runs a conversion or a reading of layers and turns exceptions from it into log lines. Both entry
 * points first set file_path, because log derives the log file's name from it and report puts it
 * into the message. Each line goes through log, which opens the log file at the first line that
 * needs it.
 */
#include "engine/pro/reader.h"

#include "cad/model/visitors.h"
#include "engine/api/tm_dtm.h"
#include "engine/pro/conversion.h"
#include "engine/project/CTMProjectFile.h"

#include <array>
#include <cstdio>
#include <numbers>

namespace Vek::cad::pro
{
reader::reader() = default;

reader::~reader()
{
    if (log_file.is_open())
        log_file.close();
}

void reader::read(const std::filesystem::path& path, group& target, const geo2::transform& transform,
                  const std::vector<std::string>& exclude)
{
    file_path = path;
    log("Converting PRO file to cad::group " + path.string());
    try
    {
        convert(path, target, transform);
        // The names are compared after the conversion, so excluded layers are read in full and
        // their ids assigned before they go.
        if (!exclude.empty())
            target.children.erase_if(
                [&](const primitive& child)
                {
                    for (const std::string& name : exclude)
                        if (child.has_text(fourcc("name"), name))
                            return true;
                    return false;
                });
    }
    catch (const std::exception& error)
    {
        report("Error reading file ", &error);
    }
    catch (...)
    {
        report("Error reading file ", nullptr);
    }
    log("Conversion finished");
    if (log_file.is_open())
        log_file.flush();
    // Taken after the last line is logged, so the text includes it. The stream is not emptied
    // here: a second read with the same reader gives the messages of both.
    message_text = messages.str();
}

void reader::read_layers(const std::filesystem::path& path, group& target)
{
    file_path = path;
    log("Reading PRO file to layers " + path.string());
    try
    {
        const std::unique_ptr<CTMProjectFile> project = open_project(*this, path);
        const int count = project->GetNumLayers();
        for (int i = 0; i < count; ++i)
            if (layer_filter(i))
                add_layer_group(*project, i, target);
        if (fill_ids)
        {
            fill_unassigned_ids ids(0);
            target.accept(ids);
        }
    }
    catch (const std::exception& error)
    {
        report("Error reading layers from file ", &error);
    }
    catch (...)
    {
        report("Error reading layers from file ", nullptr);
    }
    log("Reading layers finished");
}

void reader::log(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    messages << text << '\n';
    if (!log_to_file)
        return;
    if (!log_file.is_open())
        open_log_file();
    if (log_file.is_open())
        log_file << text << '\n';
    // A log file that cannot be opened or written switches file logging off, so later lines do not
    // try again; the other two outputs go on.
    if (!log_file.is_open() || !log_file)
        log_to_file = false;
}

void reader::open_log_file()
{
    // A project job.pro gets job.log in the same folder, and a log of that name from an earlier
    // run is overwritten.
    std::filesystem::path name = file_path;
    name.replace_extension(".log");
    log_file.open(name, std::ios::out | std::ios::trunc);
}

// A null error stands for an exception that is not a std::exception and so has no text to show.
void reader::report(const std::string& prefix, const std::exception* error)
{
    const std::string path = file_path.string();
    if (error)
    {
        log(prefix + path + " error " + error->what());
        std::fprintf(stderr, "Error reading file %s error %s\n", path.c_str(), error->what());
    }
    else
    {
        log(prefix + path + " unknown error");
        std::fprintf(stderr, "Error reading file %s unknown error \n", path.c_str());
    }
}

int reader::SetDtmLinkLimits(CTMProjectFile& project, double distance, double angle)
{
    double limitAngle = 0.0, limitDistance = 0.0, value3 = 0.0;
    std::array<int, 10> values{};
    std::array<char, 4 * TM_SETTING_TEXT_SIZE> texts{};
    // Read first because the engine takes the settings back as a whole: the values not changed
    // here must return as they were. If the read fails, nothing is written.
    int status = TM_GetLinkSettings(project.m_hContext, &limitAngle, &limitDistance, &value3, values.data(),
                                    texts.data());
    if (status != TM_OK)
        return status;
    if (distance > 0.0)
        limitDistance = distance;
    // An angle of 60 degrees is passed on as about 1.0472; 0 or less keeps the engine's present
    // limit.
    if (angle > 0.0)
        limitAngle = angle * std::numbers::pi / 180.0;
    return TM_SetLinkSettings(project.m_hContext, limitAngle, limitDistance, value3, values.data(),
                              texts.data());
}
} // namespace Vek::cad::pro
