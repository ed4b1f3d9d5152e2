// The layout of our project file: a fixed little-endian header, then the sections in a fixed order.
//
//   header (128 bytes)   magic "VEKPRO\r\n", format version, header size, the database version, the writing
//                        program's version pair, the counts of layers, records, points and images, the
//                        maximum objects of the writer, the unit code, the writer's name and the write time
//   settings             units, the current layer, isolation, display and the five views' grids
//   layers               count, then each layer's name and eleven values
//   definitions          count, then each attribute definition's name and fields
//   images               count, then each image
//   records              count, then each record in handle order; a deleted record keeps its handle
//   DTMs                 only in a project that keeps a linked DTM: "VEKDTM\r\n", count, then each layer's
//                        DTM: the layer, the link's angle and distance, the points it left out, its point
//                        numbers, its triangles as three places among those numbers, and its digest
//   end                  "VEKEND\r\n", the last bytes of the file
//
// A project without a DTM is the same bytes as before projects kept them.
//
// Numbers are little-endian; texts are a 16-bit length and that many bytes, each with its own limit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vek::engine::file_format
{
constexpr std::string_view magic{"VEKPRO\r\n", 8};
constexpr std::string_view end_mark{"VEKEND\r\n", 8};
constexpr std::string_view dtm_mark{"VEKDTM\r\n", 8};
constexpr uint32_t version = 1;
// The database version a project of this format reports, in the engine's form (512 is 5.12).
constexpr int32_t dbase_version = 100;

constexpr std::size_t header_size = 128;
constexpr std::size_t writer_size = 32;
constexpr std::size_t written_size = 44;

// Offsets of the header fields.
constexpr std::size_t at_version = 8;
constexpr std::size_t at_header_size = 12;
constexpr std::size_t at_dbase_version = 16;
constexpr std::size_t at_app_major = 20;
constexpr std::size_t at_app_minor = 24;
constexpr std::size_t at_layers = 28;
constexpr std::size_t at_records = 32;
constexpr std::size_t at_points = 36;
constexpr std::size_t at_images = 40;
constexpr std::size_t at_max_objects = 44;
constexpr std::size_t at_unit_code = 48;
constexpr std::size_t at_writer = 52;
constexpr std::size_t at_written = at_writer + writer_size;
static_assert(at_written + written_size == header_size);

// Limits of the texts and counts the reader accepts.
constexpr std::size_t max_text = 4000;
constexpr std::size_t max_block_name = 59;
constexpr std::size_t max_image_name = 255;
constexpr uint32_t max_layers = 4096;

// The header's values as ReadProjectHeader gives them.
struct header
{
    int32_t dbase_version = 0;
    int32_t app_major = 0;
    int32_t app_minor = 0;
    int32_t layers = 0;
    int32_t records = 0;
    int32_t points = 0;
    int32_t images = 0;
    int32_t max_objects = 0;
    int32_t unit_code = 0;
    std::array<char, writer_size> writer{};
    std::array<char, written_size> written{};
};
} // namespace Vek::engine::file_format
