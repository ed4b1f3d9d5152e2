#include "driverfw/project/ProjectInfoFile.h"

#include "platform/mfc/NativePath.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <fstream>

namespace
{
namespace pt = boost::property_tree;

constexpr const char* kNames[ProjectInfoFile::kKeyCount] = {
    "description",     "user",
    "survey_type",     "crs_wkt",
    "creation_app",    "creation_date_time",
    "last_opened_app", "last_opened_date_time",
    "job_number",
};
constexpr const char* kVersionName = "version";
constexpr int kLowestWrittenVersion = 100;

bool IsNumberKey(int key)
{
    return key == ProjectInfoFile::kCreationDateTime || key == ProjectInfoFile::kLastOpenedDateTime;
}

// A file that does not exist reads as an empty tree; false for a file that cannot be opened or parsed.
bool ReadTree(const std::string& path, pt::ptree& tree, int& version, bool& existed)
{
    tree.clear();
    version = 0;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    existed = !error && std::filesystem::exists(status);
    if (!existed)
        return true;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return false;
    try
    {
        pt::read_xml(stream, tree, pt::xml_parser::trim_whitespace);
    }
    catch (const pt::ptree_error&)
    {
        tree.clear();
        return false;
    }
    version = tree.get<int>(kVersionName, 0);
    return true;
}

bool WriteTree(const std::string& path, const pt::ptree& tree)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!stream)
        return false;
    try
    {
        pt::write_xml(stream, tree, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    }
    catch (const pt::ptree_error&)
    {
        return false;
    }
    stream.close();
    return !stream.fail();
}
} // namespace

ProjectInfoFile::ProjectInfoFile(std::string path) : m_path(std::move(path)) {}

std::unique_ptr<ProjectInfoFile> ProjectInfoFile::open(const std::string& path)
{
    std::unique_ptr<ProjectInfoFile> file(new ProjectInfoFile(Vek::platform::NativePath(path.c_str())));
    pt::ptree tree;
    file->m_failed = true;
    if (!ReadTree(file->m_path, tree, file->m_version, file->m_existed))
        return file;
    for (int key = 0; key < kKeyCount; ++key)
    {
        Item& item = file->m_items[key];
        if (IsNumberKey(key))
        {
            if (const auto value = tree.get_optional<double>(kNames[key]))
                item.value = *value;
        }
        else if (const auto value = tree.get_optional<std::string>(kNames[key]))
        {
            item.value = *value;
        }
    }
    file->m_failed = false;
    return file;
}

ProjectInfoFile::~ProjectInfoFile()
{
    if (any_dirty())
        save();
}

bool ProjectInfoFile::save()
{
    m_failed = true;
    pt::ptree tree;
    bool existed = false;
    if (!ReadTree(m_path, tree, m_version, existed))
        return false;
    for (int key = 0; key < kKeyCount; ++key)
    {
        Item& item = m_items[key];
        if (item.dirty)
        {
            if (const auto* text = std::get_if<std::string>(&item.value))
                tree.put(kNames[key], *text);
            else if (const auto* number = std::get_if<double>(&item.value))
                tree.put(kNames[key], *number);
            else
                tree.erase(kNames[key]);
        }
        else if (IsNumberKey(key))
        {
            const auto value = tree.get_optional<double>(kNames[key]);
            item.value = value ? decltype(item.value)(*value) : std::monostate{};
        }
        else
        {
            const auto value = tree.get_optional<std::string>(kNames[key]);
            item.value = value ? decltype(item.value)(*value) : std::monostate{};
        }
        item.dirty = false;
    }
    tree.put(kVersionName, std::max(m_version, kLowestWrittenVersion));
    if (!WriteTree(m_path, tree))
        return false;
    m_failed = false;
    return true;
}

std::optional<std::string> ProjectInfoFile::text(Key key) const
{
    if (const auto* value = std::get_if<std::string>(&m_items[key].value))
        return *value;
    return std::nullopt;
}

std::optional<double> ProjectInfoFile::number(Key key) const
{
    if (const auto* value = std::get_if<double>(&m_items[key].value))
        return *value;
    return std::nullopt;
}

void ProjectInfoFile::set_text(Key key, const std::string& value)
{
    Item& item = m_items[key];
    const auto* current = std::get_if<std::string>(&item.value);
    if (current && *current == value)
        return;
    item.value = value;
    item.dirty = true;
}

bool ProjectInfoFile::any_dirty() const
{
    for (const Item& item : m_items)
    {
        if (item.dirty)
            return true;
    }
    return false;
}
