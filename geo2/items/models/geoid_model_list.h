// The geoid model list "GEOIDMODELS.xml" read as plain entries of (field identifier, text) pairs, for the
// geodesy side that builds model definitions from it; the classic geoid catalogue owns and writes the file.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2
{
inline constexpr const char* geoid_model_list_file_name = "GEOIDMODELS.xml";
inline constexpr const char* geoid_model_list_root = "GEOIDMODELS";
inline constexpr const char* geoid_model_kind_text = "Geoid_Height_Model";
inline constexpr const char* level_model_kind_text = "Height_Correction_Model";
inline constexpr const char* geoid_model_id_key = "id";

// Field identifiers without a key of their own: the "id" attribute as written, and the kind text.
inline constexpr int32_t geoid_model_id_field = 0;
inline constexpr int32_t geoid_model_kind_field = 27;

// The field identifier of a key of the list (exact case), -1 for any other key.
int32_t geoid_model_field_id(const std::string& key);

class geoid_model_list_entry
{
public:
    // Empty when the identifier holds nothing.
    std::string text(int32_t id) const;
    // The leading number of the "id" text, 0 without one. Numbers below 1000 are geoid models, the others
    // level models.
    int32_t number() const;
    // Replaces the identifier's text, or appends it when the identifier is new.
    void set_text(int32_t id, const std::string& value);
    void clear() { fields.clear(); }

    // The pairs in the order their identifiers were first set.
    const std::vector<std::pair<int32_t, std::string>>& pairs() const { return fields; }

private:
    std::vector<std::pair<int32_t, std::string>> fields;
};

class geoid_model_list : public std::vector<geoid_model_list_entry>
{
public:
    geoid_model_list() = default;
    // The entries of the file in document order. An empty path, a file that cannot be opened and a file
    // without the root element give no entries. Damaged XML ends the reading: the entries read before it,
    // the one being read included, stay, and error tells where it stopped.
    explicit geoid_model_list(const std::string& path);
    // The entries of a document already open, read the same way.
    explicit geoid_model_list(std::istream& input);

    // Empty when the file was read to its end; else the XML fault with its line and column.
    const std::string& error() const { return fault; }

private:
    void read(std::istream& input);

    std::string fault;
};
} // namespace Vek::geo2
