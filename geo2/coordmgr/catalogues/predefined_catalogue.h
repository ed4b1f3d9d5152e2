// The process-wide catalogue of predefined coordinate systems, the lines of "predefined_info.wkt" in the
// set-up data folder, found by position, code or name, with the whole WKT of each.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/model_info_list.h"
#include "geo2/coordmgr/catalogues/predefined_info.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
inline constexpr const char* predefined_file_name = "predefined_info.wkt";

using predefined_list = model_info_list<predefined_info>;

// The process's list of predefined entries, created on first use and not loaded until asked.
predefined_list& predefined_file_list();
// The entries of the lines of the file in file order: empty lines, lines that begin with "#" and lines
// that do not parse are left out. None without the file.
std::vector<std::shared_ptr<predefined_info>> load_predefined_file(const std::string& path);
// Those of "predefined_info.wkt" in the set-up folder.
std::vector<std::shared_ptr<predefined_info>> load_predefined_entries();

class predefined_catalogue
{
public:
    using pointer = std::shared_ptr<predefined_info>;

    // The process's catalogue over the process's dataset, model catalogues and list.
    static predefined_catalogue& instance();

    // None of them is owned.
    predefined_catalogue(EpsgDatabase& db, const geoid_model_catalogue& geoid_models,
                         const shift_model_catalogue& shift_models, predefined_list& list);

    // Loads the list once and indexes it afresh: a later entry of the same code or name wins.
    void load();
    // The list is read again by the next load.
    void reset();
    bool empty() const { return records.empty(); }
    size_t size() const { return records.size(); }
    std::vector<pointer> entries() const { return records.entries(); }
    // Throws std::out_of_range at or beyond size.
    pointer at(size_t position) const { return records.at(position); }
    pointer find_by_code(int32_t code) const;
    // Exact text.
    pointer find_by_name(const std::string& name) const;
    // The entry's whole WKT; empty when there is no such entry.
    std::string wkt_by_code(int32_t code) const;
    std::string wkt_by_name(const std::string& name) const;

private:
    std::string wkt_of(const pointer& entry) const;

    EpsgDatabase& dataset;
    const geoid_model_catalogue& geoids;
    const shift_model_catalogue& shifts;
    predefined_list& records;
    // The indexes have a lock of their own, so that a look-up never meets a half-built index.
    mutable std::shared_mutex index_mutex;
    std::map<uint32_t, pointer> by_code;
    std::map<std::string, pointer> by_name;
};
} // namespace Vek::geo2::wkt
