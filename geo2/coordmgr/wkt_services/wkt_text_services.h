// Services over WKT definitions: fingerprints, the set-up check of a definition, the geographic system two
// texts share, the geoid model files a text names and the transformation exclusion list.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/wkt/wkt_object.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
// An MD5 digest whose bytes are overwritten with zeros before its memory is released.
class md5_bytes
{
public:
    md5_bytes() = default;
    md5_bytes(const md5_bytes&) = default;
    md5_bytes& operator=(const md5_bytes&) = default;
    ~md5_bytes();
    std::array<uint8_t, 16> bytes{};
};

md5_bytes md5_digest(const std::string& text);
// 32 lower-case hexadecimal digits.
std::string md5_hex(const std::string& text);
// Of the compact text with the names of systems, authorities' owners and transformations blanked, so
// that definitions that differ only in names share it.
std::string tree_fingerprint(const wkt_object& tree);
// Of the manager's system as written in mode 0 without extra decimals; empty when the writer fails.
std::string crs_fingerprint(coordinate_manager& manager);

// Written beside the path first and then put in its place, so that a failure leaves an older file whole;
// false when the file could not be written completely.
bool write_text_file(const std::string& text, const std::filesystem::path& path);

// Empty when the definition reads into a coordinate manager whose grid files are all usable; otherwise
// the files' problems or the reader's errors.
std::string check_wkt_definition(const wkt_object& tree);

// The second value of every "geoid_model_file" parameter of the text, in depth-first order.
std::vector<std::string> geoid_model_files(const std::string& text);

// The compact "GEOGCS" of the second text with the EPSG code of the first text's geographic system.
std::string matching_geographic_crs_wkt(EpsgDatabase& db, const std::string& first,
                                        const std::string& second);

// The transformation of the code: a shift model's (between the new geographic system and the other one
// when both codes are given, in place of the old one), else a geoid model's, else the dataset's (written
// with the old geographic system as the one its longitude rotation leads to). Empty when the dataset
// lacks the transformation, or has no geographic system of the new code for a shift model.
std::string transformation_wkt(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                               const shift_model_catalogue& shifts, epsg_code code,
                               epsg_code new_geographic_code, epsg_code old_geographic_code);
// A geoid model's transformation of the code, else the dataset's vertical transformation.
std::string vertical_transformation_wkt(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                                        epsg_code code);
// The dataset's compound system of the two, else a "COMPD_CS" of the two systems named after both; empty
// when the dataset lacks either.
wkt_object compound_crs_node(EpsgDatabase& db, epsg_code horizontal_code, epsg_code vertical_code);

// Gives each geoid model of the manager's vertical datums that has no code but a data file the code of the
// catalogue's model of that file; the number of vertical datums.
size_t complete_geoid_model_parameters(coordinate_manager& manager, const geoid_model_catalogue& geoids);

// What the exclusion list is written from: the codes of the transformations, without and with a vertical
// system, and their definitions.
class exclusion_list_source
{
public:
    virtual ~exclusion_list_source() = default;
    virtual void transformation_codes(std::vector<epsg_code>& horizontal,
                                      std::vector<epsg_code>& vertical) = 0;
    virtual std::string transformation_wkt(epsg_code code) = 0;
    virtual std::string vertical_transformation_wkt(epsg_code code) = 0;
    // Empty when the dataset lacks either system.
    virtual wkt_object compound_crs_node(epsg_code horizontal_code, epsg_code vertical_code) = 0;
};

// The dataset's transformations with the model catalogues' definitions of them.
class dataset_exclusion_list_source : public exclusion_list_source
{
public:
    // None of them is owned.
    dataset_exclusion_list_source(EpsgDatabase& db, const geoid_model_catalogue& geoid_models,
                                  const shift_model_catalogue& shift_models);

    void transformation_codes(std::vector<epsg_code>& horizontal, std::vector<epsg_code>& vertical) override;
    std::string transformation_wkt(epsg_code code) override;
    std::string vertical_transformation_wkt(epsg_code code) override;
    wkt_object compound_crs_node(epsg_code horizontal_code, epsg_code vertical_code) override;

private:
    EpsgDatabase& dataset;
    const geoid_model_catalogue& geoids;
    const shift_model_catalogue& shifts;
};

// "transformation_exclusion_list.dat" in the public geodetic data folder.
std::filesystem::path exclusion_list_path();
// The header and one line per transformation that cannot be set up here, with the reason.
std::string exclusion_list_text(exclusion_list_source& source);
bool write_exclusion_list(exclusion_list_source& source);
// From the dataset and the model catalogues.
bool write_exclusion_list(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                          const shift_model_catalogue& shifts);
bool write_exclusion_list(exclusion_list_source& source, const std::filesystem::path& path);
// The set holds the listed codes; false, with the set empty, when the file is missing or unreadable.
bool read_exclusion_list(std::set<epsg_code>& codes);
bool read_exclusion_list(std::set<epsg_code>& codes, const std::filesystem::path& path);
} // namespace Vek::geo2::wkt
