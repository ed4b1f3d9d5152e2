// The start, stop, refresh and reload of the geo2 library as the classic geodesy's guards ask for them.
#pragma once

#include "database/geodesy/Geo2Guards.h"

namespace Vek::transform
{
class Geo2LibraryControl final : public Vek::database::Geo2Library
{
public:
    bool InitializerExists() const override;
    bool IsActive() const override;
    void Initialize() override;
    void Shutdown() override;
    void RefreshProjectPaths() override;
    void ReloadModelCatalogues() override;
    bool HasGeoidModels() const override;
    bool HasShiftModels() const override;
};
} // namespace Vek::transform
