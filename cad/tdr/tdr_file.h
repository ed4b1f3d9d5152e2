// The reader of TDR tagged-data containers: a text header with attribute lines, then a chain of binary
// tag records in either byte order; used to find the vgf model stream inside a container.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

constexpr int32_t TDR_TAG_SD_VGF_DATA = 1600;
constexpr int32_t TDR_TAG_SD_VGF = 10640;
constexpr int32_t TDR_TAG_EOF = 999999999;

// Containers above this many bytes are marked as version "3.0" and cannot be opened for reading.
constexpr int64_t TDR_LARGE_FILE = 0x79C00000;

// The name of a tag id (at most 50 characters) into name; returns the id, or 3 for an unknown id, whose
// name is "UNKNOWN TAG ID: " and the number.
int32_t tdr_tag_name(int32_t id, std::string& name);

class tdr_file
{
public:
    explicit tdr_file(int require_header);
    ~tdr_file();
    tdr_file(const tdr_file&) = delete;
    tdr_file& operator=(const tdr_file&) = delete;

    // fopen-style mode letters; 0, -1 on failure, -2 for a file too large to read.
    int open(const std::string& path, const std::string& mode);
    // 0 good, 1 no "%%" header line, 2 version not 2.x, 3 the tag scan found no end.
    int read_header(bool skip_scan, bool restore_position);
    // The next tag header at the current position, leaving the position at its data; returns its id, or
    // 1 when no whole header could be read or its size is negative.
    int32_t read_tag(int64_t& size);
    // Seeks past size bytes; 0 means the current tag's size.
    void skip_tag(int64_t size);
    int close();

    int64_t position();
    const std::string& magic() const { return magic_word; }
    const std::string& version() const { return version_word; }
    bool binary() const { return is_binary; }
    const std::vector<std::string>& attribute_lines() const { return lines; }
    int header_status() const { return status; }
    int access() const { return access_state; }
    int64_t first_tag_position() const { return first_tag; }
    int64_t data_position() const { return data_pos; }
    int32_t tag_id() const { return id; }
    int64_t tag_size() const { return size32 >= 0 ? size32 : size64; }
    const std::string& tag_name() const { return name; }
    bool little_endian_tag() const { return little_endian; }

private:
    bool read_line(std::string& line);

    std::string path;
    std::fstream file;
    std::string mode_text;
    int access_state = 0;
    std::string magic_word = "TDR";
    std::string version_word = "2.1";
    bool is_binary = true;
    std::vector<std::string> lines;
    int status = 0;
    int require_header;

    int32_t id = 0;
    int32_t size32 = 0;
    int64_t size64 = 0;
    uint16_t reserved_8 = 0;
    uint8_t reserved_11 = 0;
    uint16_t reserved_13 = 0;
    std::array<uint8_t, 9> field{};
    bool little_endian = false;
    std::string name;

    int64_t first_tag = 0;
    int64_t data_pos = 0;
};
