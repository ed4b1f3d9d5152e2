// The suite's public geodetic data folder below a temporary folder, as every program finds it through
// VEK_COMMON_DOCUMENTS: a shift model catalogue entry for DHDN to ETRS89 on BETA2007.gsb (VEK id 5001) and
// a geoid model catalogue entry for EGM96 on egm96_15.gtx (VEK id 105), the grids linked from Debian's
// proj-data.
#pragma once

#include "testsupport/Environment.h"
#include "testsupport/TempFolder.h"

#include <filesystem>
#include <string>

namespace transform_fixtures
{
inline const std::filesystem::path proj_data_folder = "/usr/share/proj";

inline const std::string beta2007_model =
    R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",)w"
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128]],)"
    R"(AUTHORITY["EPSG","4314"]],)"
    R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",SPHEROID["GRS 1980",6378137,)"
    R"(298.257222101]],AUTHORITY["EPSG","4258"]],)"
    R"(PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"],)"
    R"(PARAMETER["transformation_accuracy",0.25],AUTHORITY["EPSG","9615"]],AUTHORITY["VEK","5001"]])";

inline const std::string egm96_model =
    R"(TRANSFORM["EGM96 height",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
    R"(AUTHORITY["EPSG","4326"]],VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],)"
    R"(AUTHORITY["EPSG","5773"]],PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96 height"],)"
    R"(PARAMETER["geoid_model_file","egm96_15.gtx"],PARAMETER["file_format","gtx"],UNIT["metre",1]],)"
    R"(AUTHORITY["VEK","105"]])";

class Geo2ModelFolder
{
public:
    static constexpr int shift_model = 5001;
    static constexpr int geoid_model = 105;

    // Whether proj-data's grids are there; without them the folder holds nothing.
    static bool has_grids()
    {
        return std::filesystem::exists(proj_data_folder / "BETA2007.gsb") &&
               std::filesystem::exists(proj_data_folder / "egm96_15.gtx");
    }

    Geo2ModelFolder()
    {
        if (!has_grids())
            return;
        root.Write("VEK/Shared/Geo/Shift/beta2007.wkt", beta2007_model);
        root.Write("VEK/Shared/Geo/Geoid/egm96.wkt", egm96_model);
        std::filesystem::create_symlink(proj_data_folder / "BETA2007.gsb", geo() / "Shift/BETA2007.gsb");
        std::filesystem::create_symlink(proj_data_folder / "egm96_15.gtx", geo() / "Geoid/egm96_15.gtx");
    }

    // The folder of the data folder kind 25, which both geodesies search.
    std::filesystem::path geo() const { return root.path() / "VEK/Shared/Geo"; }

    Vek::TestSupport::TempFolder root;

private:
    Vek::TestSupport::ScopedEnvironment documents{"VEK_COMMON_DOCUMENTS", root.path().string()};
    // No settings file: the library takes its default folders.
    Vek::TestSupport::ScopedEnvironment program_files{"VEK_PROGRAM_FILES_COMMON", root.Path("none")};
};
} // namespace transform_fixtures
