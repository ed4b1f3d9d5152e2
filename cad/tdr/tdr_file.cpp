/*
 * Opens a TDR container, reads its text header and steps through its binary tags on one shared
 * stream. After open, read_header finds where the first tag starts; read_tag then decodes a
 * 32-byte header into the members, and skip_tag moves over the data to the next one. The stream
 * position carries the state between these calls, so its error flags are cleared before it is
 * asked for or moved after a possible end of file. Closing a writable file that has grown too
 * large rewrites its header.
 */
#include "cad/tdr/tdr_file.h"

#include "database/blockfile/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
constexpr int max_scanned_tags = 1000;
constexpr std::size_t max_line = 1024;

// Puts the bytes in little-endian order before ByteReader sees them: big-endian 00 00 06 40
// becomes 40 06 00 00, which is 1600.
template <class T> T field_at(const std::array<uint8_t, 32>& header, std::size_t offset, bool little_endian)
{
    std::array<uint8_t, sizeof(T)> bytes{};
    std::copy_n(header.begin() + static_cast<std::ptrdiff_t>(offset), sizeof(T), bytes.begin());
    if (!little_endian)
        std::reverse(bytes.begin(), bytes.end());
    return Vek::database::ByteReader(bytes).get<T>(0);
}

// Pass the letter in lower case; its capital is worked out from it, so 'r' also finds 'R'.
bool has_letter(const std::string& mode, char letter)
{
    return mode.find(letter) != std::string::npos ||
           mode.find(static_cast<char>(letter - 'a' + 'A')) != std::string::npos;
}
} // namespace

tdr_file::tdr_file(int require) : require_header(require) {}

tdr_file::~tdr_file()
{
    if (file.is_open())
        close();
}

int tdr_file::open(const std::string& file_path, const std::string& mode)
{
    if (file_path.empty())
        return -1;
    const bool r = has_letter(mode, 'r');
    const bool w = has_letter(mode, 'w');
    const bool a = has_letter(mode, 'a');
    const bool plus = mode.find('+') != std::string::npos;
    if (r)
    {
        // The size is asked for before opening, so a missing file already fails here, also for
        // "r+".
        std::error_code error;
        const auto bytes = std::filesystem::file_size(file_path, error);
        if (error)
            return -1;
        if (bytes > static_cast<uintmax_t>(TDR_LARGE_FILE))
            return -2;
    }

    std::ios::openmode stream_mode = std::ios::binary;
    if (r && !plus)
        stream_mode |= std::ios::in;
    else if (w && !r && !plus)
        stream_mode |= std::ios::out | std::ios::trunc;
    else if (r && plus)
        stream_mode |= std::ios::in | std::ios::out;
    else if (w && plus)
    {
        // Opening with in and out neither creates nor empties a file, so a temporary stream does
        // both first.
        std::ofstream(file_path, std::ios::binary | std::ios::trunc);
        stream_mode |= std::ios::in | std::ios::out;
    }
    else if (a && !w)
    {
        if (!std::ifstream(file_path, std::ios::binary))
            std::ofstream(file_path, std::ios::binary);
        stream_mode |= std::ios::out | std::ios::app;
    }
    // Reached without a direction when the mode has none of the letters r, w and a, as in "b".
    if (!(stream_mode & (std::ios::in | std::ios::out)))
        return -1;
    file.open(file_path, stream_mode);
    if (!file.is_open())
        return -1;
    path = file_path;
    mode_text = mode;
    // 3 marks a file that close may have to rewrite, 2 one opened only for reading; 0 means
    // closed.
    access_state = (w || a || plus || !r) ? 3 : 2;
    return 0;
}

int64_t tdr_file::position()
{
    return static_cast<int64_t>(file.tellg());
}

// The newline stays in the line, so close can write attribute lines back unchanged. A line longer
// than 1024 bytes comes back in pieces, and false means that nothing was left to read.
bool tdr_file::read_line(std::string& line)
{
    line.clear();
    char c = 0;
    while (line.size() < max_line && file.get(c))
    {
        line += c;
        if (c == '\n')
            break;
    }
    return !line.empty();
}

int tdr_file::read_header(bool skip_scan, bool restore_position)
{
    file.clear();
    const std::streampos remembered = file.tellg();
    file.seekg(0);
    status = 0;
    lines.clear();

    std::string line;
    read_line(line);
    if (line.rfind("%%", 0) != 0)
    {
        // With a required header this ends the read and puts the position back, whatever
        // restore_position says. Otherwise reading goes on, and a later check may replace the 1
        // with 2 or 3.
        status = 1;
        if (require_header)
        {
            file.clear();
            file.seekg(remembered);
            return status;
        }
    }
    char magic_buf[10] = {};
    char version_buf[10] = {};
    char type_buf[10] = {};
    // For "%% TDR 2.1 Binary" the three words are TDR, 2.1 and Binary. The limit of 9 characters
    // leaves room for the closing null in each buffer.
    if (std::sscanf(line.c_str(), "%%%%%9s %9s %9s", magic_buf, version_buf, type_buf) >= 1)
    {
        magic_word = magic_buf;
        version_word = version_buf;
    }
    is_binary = std::string(type_buf) != "ASCII";
    if (version_word.empty() || version_word[0] != '2')
        status = 2;

    while (read_line(line) && line.rfind("%%", 0) != 0)
        lines.push_back(line);
    // Without a closing "%%" line the loop runs to the end of the file, and tellg would give -1
    // until the flags are cleared.
    file.clear();
    first_tag = static_cast<int64_t>(file.tellg());

    if (!skip_scan)
    {
        bool ended = false;
        // The walk overwrites the current tag's members, so after a scan they describe the last
        // header decoded, not the first tag.
        for (int count = 0; count < max_scanned_tags; ++count)
        {
            int64_t size = 0;
            const int32_t tag = read_tag(size);
            if (tag == 1 || file.eof())
                break;
            if (tag == TDR_TAG_EOF || ((tag == 10572 || tag == 10592) && size == 0) ||
                (tag == 10625 && size == 77))
            {
                ended = true;
                break;
            }
            skip_tag(size);
        }
        file.clear();
        file.seekg(first_tag);
        if (!ended)
            status = 3;
    }
    if (restore_position)
    {
        file.clear();
        file.seekg(remembered);
    }
    return status;
}

int32_t tdr_file::read_tag(int64_t& size)
{
    if (!is_binary)
    {
        size = tag_size();
        return id;
    }
    std::array<uint8_t, 32> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return 1;
    const bool extended = header[10] != 0;
    const bool little = extended && header[12] != 0;
    // A negative 32-bit size hands over to the 64-bit one: -1 with 3000000000 gives 3000000000,
    // while 500 is used as it is.
    const auto size_32 = field_at<int32_t>(header, 4, little);
    const int64_t size_64 = extended ? field_at<int64_t>(header, 15, little) : size64;
    // A plain header has no 64-bit size to stand in for a negative one.
    if ((size_32 < 0 && !extended) || (size_32 < 0 && size_64 < 0))
        return 1;

    // Members change only from here on, so a rejected header leaves the previous tag's values in
    // place, though the stream has moved.
    id = field_at<int32_t>(header, 0, little);
    size32 = size_32;
    size64 = size_64;
    reserved_8 = field_at<uint16_t>(header, 8, little);
    reserved_11 = header[11];
    little_endian = little;
    if (extended)
    {
        reserved_13 = field_at<uint16_t>(header, 13, little);
        std::copy_n(header.begin() + 23, field.size(), field.begin());
    }
    else
        std::copy_n(header.begin() + 15, field.size(), field.begin());
    data_pos = static_cast<int64_t>(file.tellg());
    tdr_tag_name(id, name);
    size = tag_size();
    return id;
}

void tdr_file::skip_tag(int64_t size)
{
    file.seekg(size == 0 ? tag_size() : size, std::ios::cur);
}

int tdr_file::close()
{
    if (!file.is_open())
        return -1;
    const bool writable = access_state == 3;
    access_state = 0;
    if (writable)
    {
        file.flush();
        // The end position is the file's size, which decides whether the header must be marked.
        file.seekp(0, std::ios::end);
        if (static_cast<int64_t>(file.tellp()) > TDR_LARGE_FILE)
        {
            version_word = "3.0";
            // The new header overlays the old one from byte 0, so it must keep its length for the
            // tags to stay where they are; "2.1" and "3.0" are equally long.
            file.seekp(0);
            file << "%% " << magic_word << ' ' << version_word << ' ' << (is_binary ? "Binary" : "Ascii")
                 << '\n';
            for (const std::string& line : lines)
                file << line;
            file << "%%" << '\f' << '\n';
            file.flush();
        }
    }
    file.close();
    return 0;
}
