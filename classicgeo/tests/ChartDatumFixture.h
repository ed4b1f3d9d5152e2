// A survey in WGS 84 and UTM zone 31 with a catalogue of geoid and level grids, project settings that a
// chart datum may create, and the project's TEMP folder, for the chart-datum tests.
#pragma once

#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/engine/ChartDatum.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "classicgeo/tests/SurveyHeaderList.h"
#include "database/project/ProjectFolders.h"
#include "testsupport/TempFolder.h"

#include <cstring>
#include <functional>
#include <string>

class ChartDatumFixture : public GeoidCatalogue
{
protected:
    ~ChartDatumFixture() override
    {
        ClearDefaultEllipsoid();
        ClearDefaultProjection();
    }

    // A big-endian GTX grid, as PROJ reads it, of rows x columns nodes from (lat0, lon0) with the given
    // spacing, each node holding value(lat, lon).
    static std::string Gtx(double lat0, double lon0, double step, int rows, int columns,
                           const std::function<double(double, double)>& value)
    {
        std::string bytes;
        const auto put = [&bytes](const void* data, std::size_t size)
        {
            const auto* p = static_cast<const char*>(data);
            for (std::size_t i = size; i-- > 0;)
                bytes.push_back(p[i]);
        };
        for (double d : {lat0, lon0, step, step})
            put(&d, sizeof d);
        put(&rows, 4);
        put(&columns, 4);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                const float v = static_cast<float>(value(lat0 + r * step, lon0 + c * step));
                put(&v, 4);
            }
        return bytes;
    }

    // WGS 84 in UTM zone 31 with a "Chart Datum" record holding the selection.
    void SurveyWithChartDatum(Vek::TestSupport::Header& header, int geoidId, int levelId, double offset = 0.0)
    {
        header.Datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
        header.Utm(3.0);
        sGeoidModelSelection selection{};
        selection.geoidModelId = geoidId;
        selection.levelModelId = levelId;
        selection.value1 = offset;
        std::memcpy(header.Add(228, 1168) + 16, &selection, sizeof selection);
    }

    Vek::project::ProjectFolders* NewProjectSettings(const Vek::project::ProjectFolders*) const override
    {
        return withSettings ? const_cast<Token*>(&m_token) : nullptr;
    }
    std::string ProjectTempFolder(const Vek::project::ProjectFolders&) const override
    {
        return m_project.Path("TEMP");
    }

    bool withSettings = true;
    Vek::TestSupport::TempFolder m_project;

private:
    // Stands for the project settings: the geodesy only hands them back to this environment.
    struct Token : Vek::project::ProjectFolders
    {
        Vek::project::ProjectSettingsData GetSettings() const override { return {}; }
    } m_token;
};
