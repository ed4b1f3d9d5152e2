// A catalogue of shift models that a test fills, installed for one test beside temporary data folders.
#pragma once

#include "classicgeo/shifts/ShiftModelCatalogue.h"
#include "classicgeo/tests/GeodeticFoldersFixture.h"

#include <map>

class Catalogue : public GeodeticFoldersFixture, public Vek::classicgeo::ShiftModelCatalogue
{
protected:
    Catalogue() { m_previous = Vek::classicgeo::SetShiftModelCatalogue(this); }
    ~Catalogue() override { Vek::classicgeo::SetShiftModelCatalogue(m_previous); }

    bool HasModels() const override { return !models.empty(); }
    std::optional<Vek::classicgeo::ShiftModelDescription> FindById(int id) const override
    {
        ++lookUps;
        const auto found = models.find(id);
        return found == models.end() ? std::nullopt : std::optional(found->second);
    }

    std::map<int, Vek::classicgeo::ShiftModelDescription> models;
    mutable int lookUps = 0;

private:
    Vek::classicgeo::ShiftModelCatalogue* m_previous = nullptr;
};
