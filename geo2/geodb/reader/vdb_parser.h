// The reader of a project database file's geodetic set-up: indexes the header records and builds a
// coordinate manager from them.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/geodb/builder/shift_models.h"

#include <string>

namespace Vek::geo2::db
{
class vdb_parser
{
public:
    // With build_operations set, the manager's operations are built at the end. Throws geo_error when
    // the file cannot be opened or has no header block, array_read_error when the block claims more
    // bytes than the file holds. The shift models (by default the process's catalogue) give grid shifts
    // their files and authorities.
    vdb_parser(const std::string& path, bool build_operations,
               const shift_model_lookup& models = catalogue_shift_models());
    virtual ~vdb_parser() = default;

    const coordinate_manager& manager() const { return built; }

private:
    coordinate_manager built;
};
} // namespace Vek::geo2::db
