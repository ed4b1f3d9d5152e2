// A catalogue of geoid models that a test fills, installed for one test beside temporary data folders.
#pragma once

#include "classicgeo/geoid/GeoidModelCatalogue.h"
#include "classicgeo/tests/GeodeticFoldersFixture.h"

#include <map>
#include <vector>

class GeoidCatalogue : public GeodeticFoldersFixture, public Vek::classicgeo::GeoidModelCatalogue
{
protected:
    GeoidCatalogue() { m_previous = Vek::classicgeo::SetGeoidModelCatalogue(this); }
    ~GeoidCatalogue() override { Vek::classicgeo::SetGeoidModelCatalogue(m_previous); }

    std::optional<Vek::classicgeo::GeoidModelDescription>
    FindById(const Vek::classicgeo::GeoidModelIdentifier& identifier) const override
    {
        identifiers.push_back(identifier);
        for (const auto& [id, model] : models)
            if (Vek::classicgeo::MakeGeoidModelIdentifier(id) == identifier)
                return model;
        return std::nullopt;
    }

    std::vector<Vek::classicgeo::CataloguedGeoidModel> All() const override
    {
        std::vector<Vek::classicgeo::CataloguedGeoidModel> all;
        const auto add = [&](int id, const Vek::classicgeo::GeoidModelDescription& model) {
            all.push_back({Vek::classicgeo::MakeGeoidModelIdentifier(id), model});
        };
        if (listing.empty())
            for (const auto& [id, model] : models)
                add(id, model);
        for (const int id : listing)
            add(id, models.at(id));
        return all;
    }

    std::vector<std::string> CurrentProjectGeoidFolders() const override { return currentProjectFolders; }

    // A grid model of the catalogue: the file name as written in the definition, bilinear interpolation.
    Vek::classicgeo::GeoidModelDescription& AddGrid(int id, const std::string& fileName, int fileFormat)
    {
        auto& model = models[id];
        model.code = id;
        model.name = "Model " + std::to_string(id);
        model.dataFileName = fileName;
        model.fileFormat = fileFormat;
        model.interpolation = 0;
        return model;
    }

    std::map<int, Vek::classicgeo::GeoidModelDescription> models;
    // The ids in the order All lists them, when not in the order of their ids.
    std::vector<int> listing;
    std::vector<std::string> currentProjectFolders;
    mutable std::vector<Vek::classicgeo::GeoidModelIdentifier> identifiers;

private:
    Vek::classicgeo::GeoidModelCatalogue* m_previous = nullptr;
};
