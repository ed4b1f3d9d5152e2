// Project database files for the geodetic database tests, written by the committed Python fixture writer
// into a temporary folder: the whole ED50 / UTM set-up and its damaged variants.
#pragma once

#include "geo2/geodb/reader/vdb_parser.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <string>

namespace Vek::geo2::db::fixtures
{
inline std::string writer_script()
{
    return std::string(VEK_SOURCE_DIR) + "/geo2/geodb/tests/scripts/write_geodetic_database.py";
}

// The file of the variant, written below the folder.
inline std::string database_file(const Vek::TestSupport::TempFolder& folder, const std::string& variant)
{
    const std::string path = folder / (variant + ".vdb");
    Vek::TestSupport::run_python(writer_script(), {variant, path});
    return path;
}

// The manager built from the variant's file, with the shift models when given.
inline Vek::geo2::coordinate_manager parsed(const std::string& variant, bool build_operations,
                                            const shift_model_lookup& models = {})
{
    const Vek::TestSupport::TempFolder folder;
    return vdb_parser(database_file(folder, variant), build_operations, models).manager();
}

inline std::string wkt1_text()
{
    return Vek::TestSupport::run_python(writer_script(), {"--wkt1-text"});
}
} // namespace Vek::geo2::db::fixtures
