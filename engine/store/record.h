// One record of an engine project: the common record information and the body of its type.
#pragma once

#include "engine/store/boxed.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vek::engine
{
enum class record_type : int32_t
{
    point = 1,
    polyline = 3,
    text = 4,
    set = 5,
    table = 7,
    attribute = 8,
    block_insert = 10,
};

bool is_known_type(int32_t type);

// Record names hold at most this many characters.
constexpr std::size_t record_name_length = 80;
// The engine's height of a point that has none.
constexpr double no_value = -9.99e29;

struct vertex_xy
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const vertex_xy&) const = default;
};

// The header of a polyline or set: a free int, the start station and one elevation.
struct line_header
{
    int32_t value = 0;
    double station = 0.0;
    double elevation = no_value;
    bool operator==(const line_header&) const = default;
};

struct point_label
{
    std::array<double, 5> reals{};
    std::array<int32_t, 6> ints{};
    bool operator==(const point_label&) const = default;
};

struct text_body
{
    // justification, font and two free values
    std::array<int32_t, 4> ints{};
    // x, y, z, height, angle, width factor, slant
    std::array<double, 7> reals{};
    std::string text;
    bool operator==(const text_body&) const = default;
};

struct block_insert_body
{
    std::string block;
    std::array<int32_t, 2> ints{};
    // x, y, z, the three scales and the rotation
    std::array<double, 7> reals{};
    bool operator==(const block_insert_body&) const = default;
};

// The values of one attribute definition on one element of a record, as the definition lays them out.
struct attribute_row
{
    int32_t definition = 0;
    int32_t element = 1;
    std::vector<uint8_t> bytes;
    bool operator==(const attribute_row&) const = default;
};

// The parts of a polyline or set, out of line so that the many points stay small.
struct line_body
{
    line_header header;
    std::vector<vertex_xy> vertices;
    std::vector<int32_t> entries;
    bool operator==(const line_body&) const = default;
};

struct record
{
    // The members are ordered so that no padding falls between them: a project holds millions of points.
    record_type type = record_type::point;
    int32_t point_number = 0; // of a point
    bool deleted = false;
    bool labelled = false; // a point with a label
    bool closed = false;   // a polyline or set
    int32_t layer = 0;
    int32_t colour = 0;
    int32_t info4 = 0;
    int32_t link = 0;
    int32_t info6 = 0;
    int32_t info7 = 0;
    int32_t flags = 0;
    int32_t view = 0;
    // Which record this is within the session, given by the store and never given again: a number or a
    // handle may come to name another record, this does not. Not stored in the project file.
    uint32_t serial = 0;
    std::string name;

    // point
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    boxed<point_label> label;

    boxed<line_body> line; // of a polyline or set

    boxed<text_body> text;
    boxed<block_insert_body> insert;

    std::vector<attribute_row> attributes;

    bool operator==(const record&) const = default;

    // Vertices of a polyline, entries of a set, characters of a text, 1 for a point.
    int32_t count() const;
};
} // namespace Vek::engine
