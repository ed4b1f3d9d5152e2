// The PARAMETER children of a WKT node as an ordered list of records with a normalised name, the value
// text as written and a unit, with the node utilities the element readers share.
#pragma once

#include "geo2/items/areas/area_of_use.h"
#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/wkt_object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
// A factor above the unit tolerance and a name.
bool unit_is_valid(const unit_of_measure& unit);
// Lower case with every blank as "_": the form parameter and method names are compared in.
std::string normalised_name(const std::string& text);

struct wkt_parameter
{
    std::string name;
    std::string value;
    unit_of_measure unit{std::string(), std::string(), authority(), unit_kind::unknown, 1.0};

    double number() const;
    // The number in the target unit when the record's unit is valid, else the number as written.
    double value_in(const unit_of_measure& target) const;
};

class wkt_parameter_list
{
public:
    using const_iterator = std::vector<wkt_parameter>::const_iterator;

    void push_back(const wkt_parameter& record) { records.push_back(record); }
    const_iterator begin() const { return records.begin(); }
    const_iterator end() const { return records.end(); }
    size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }

    // The first record whose name equals the lower-cased name exactly.
    const_iterator find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != end(); }
    bool get(const std::string& name, wkt_parameter& out) const;
    // The record, or an empty one of unknown unit and factor 1.
    wkt_parameter get_or_empty(const std::string& name) const;

    // The name of the first record whose number did not read where the list needs one; empty when all
    // did.
    std::string unreadable;

private:
    std::vector<wkt_parameter> records;
};

wkt_parameter read_parameter(const wkt_object& node, bool normalise);
// The PARAMETER children of the node, without those that hold neither a value nor a valid unit.
wkt_parameter_list read_parameter_list(const wkt_object& node);
// A scale factor of 0 in unity means no scale: it becomes 1. False, leaving the record, when the value
// in unity is not a number.
bool normalise_scale_factor(wkt_parameter& record);

// Whether the text writes a number beyond what a double holds, which reads as 0 where a value is read
// with a default.
bool number_text_overflows(const std::string& text);

// A data mask written as 0, 9999 or 999999 means "no data" in the grid settings' own mask value.
double effective_data_mask(double written);

// The index of the first child at or after start with the keyword, or -1.
int32_t find_child_index(const wkt_object& node, const std::string& keyword, size_t start = 0);
// A node with neither keyword nor values but with children stands for its first child.
const wkt_object& container_element(const wkt_object& node);
// An AREA with a BBOX; the output stays untouched otherwise.
bool read_area(const wkt_object& node, area_of_use_degrees& area);
} // namespace Vek::geo2::wkt
