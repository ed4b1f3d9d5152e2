// A coordinate-system catalogue for the transform manager's tests: named entries, the dataset's text for
// any other EPSG code, and its own codes for texts it does not know.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "transform/TransformCatalogue.h"

#include <filesystem>
#include <map>
#include <string>

namespace transform_fixtures
{
class TestCatalogue : public TransformCatalogue
{
public:
    explicit TestCatalogue(Vek::geo2::EpsgDatabase* dataset) : epsg(dataset) {}

    int32_t CodeForWkt(const std::string& text) override
    {
        ++codeRequests;
        if (text.empty())
            return 1;
        if (const auto found = codes.find(text); found != codes.end())
            return found->second;
        return codes[text] = nextCode++;
    }
    std::optional<Entry> FindByCode(int32_t id) override
    {
        for (const auto& [name, entry] : entries)
            if (entry.id == id)
                return entry;
        std::string errors;
        std::string text = epsg ? epsg->GetCrsWkt(id, true, 1, errors) : std::string();
        if (text.empty())
            return std::nullopt;
        return Entry{id, text};
    }
    std::optional<Entry> FindByName(const std::string& name) override
    {
        const auto found = entries.find(name);
        return found == entries.end() ? std::nullopt : std::optional<Entry>(found->second);
    }

    void Add(const std::string& name, int32_t id, const std::string& text)
    {
        entries[name] = Entry{id, text};
    }
    // The code CodeForWkt gives the text from now on.
    void FileText(const std::string& text, int32_t id) { codes[text] = id; }

    int codeRequests = 0;

private:
    Vek::geo2::EpsgDatabase* epsg;
    std::map<std::string, Entry> entries;
    std::map<std::string, int32_t> codes;
    int32_t nextCode = 40000;
};

// Points the process's EPSG dataset at the one built from proj.db and installs a test catalogue over it
// as the process's catalogue.
inline void InstallProcessCatalogue()
{
    namespace settings = Vek::geo2::settings;
    const std::filesystem::path dataset = Vek::geo2::fixtures::ProjDataset();
    settings::set_paths({{settings::path_role::support, dataset.parent_path().parent_path().u16string()}});
    settings::set_directories({{settings::folder_kind::setup, dataset.parent_path().filename().u16string()}});
    static TestCatalogue catalogue(&Vek::geo2::EpsgDatabase::instance());
    InstallTransformCatalogue([]() -> TransformCatalogue& { return catalogue; });
}
} // namespace transform_fixtures
