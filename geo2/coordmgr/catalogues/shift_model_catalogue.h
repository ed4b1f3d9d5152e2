// The process-wide catalogue of installed grid shift models: the descriptions of the ".wkt" files of the
// shift and NADCON data folders, found by identifier, code, name, data file, or as the best model for two
// systems or a projected system at a place.
#pragma once

#include "geo2/coordmgr/catalogues/model_info_list.h"
#include "geo2/coordmgr/catalogues/shift_model_info.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
using shift_model_list = model_info_list<shift_model_info>;

// The process's list of shift model descriptions, created on first use and not loaded until asked.
shift_model_list& shift_file_list();
// The descriptions of the definition files of the shift and NADCON folders. A file that does not describe
// a model, that names its data file outside the data folders or that cannot be read is left out with a
// warning; the other files still load.
std::vector<std::shared_ptr<shift_model_info>> load_shift_model_files();

class shift_model_catalogue
{
public:
    using pointer = std::shared_ptr<shift_model_info>;
    using area_test = model_area_test;

    // The process's catalogue over shift_file_list, testing areas through the EPSG dataset.
    static shift_model_catalogue& instance();

    shift_model_catalogue(shift_model_list& list, area_test test);

    void load() { files.load(); }
    void reset() { files.reset(); }
    bool empty() const { return files.empty(); }
    std::vector<pointer> entries() const { return files.entries(); }

    pointer find_by_id(const model_id& id) const;
    // Exact text.
    pointer find_by_name(const std::string& name) const;
    // The EPSG code of the transformation; 0 matches nothing.
    pointer find_by_code(int32_t code) const;
    // The first description whose data file key the file gives, ignoring case.
    pointer find_by_file_name(const std::string& file_name) const;
    std::string file_name_of(const model_id& id) const;

    // A model between the two systems in either direction, inside whose area the place lies; any such
    // model when the place is not given. Of several, the first listed. A code 0 matches nothing.
    pointer best_for_systems(int32_t first_code, int32_t second_code, double longitude,
                             double latitude) const;
    // A model of the projected system whose area holds the place; a place must be given and the code 0
    // matches nothing.
    pointer best_for_code(int32_t code, double longitude, double latitude) const;

private:
    pointer best_of(const std::vector<pointer>& matches) const;
    bool place_in_area(const shift_model_info& info, double longitude, double latitude) const;

    shift_model_list& files;
    area_test in_area;
};
} // namespace Vek::geo2::wkt
