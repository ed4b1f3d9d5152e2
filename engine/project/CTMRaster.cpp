/*
 * Draws lines into an array of pixels held row by row and encodes it as a PNG. LineTo walks from
 * the current position with the current pen and hands each point to SetPixel, which drops those
 * outside the picture. EncodePng turns the pixels into filter-marked rows, wraps them with
 * StoredZlib and frames each part with PutChunk.
 */
#include "engine/project/CTMRaster.h"

#include "core/encoding/crc.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace
{
void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, but the CRC covers type and data, so start is taken after the
// length is written. The type's closing zero is left out.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Vek::encoding::kCrc32Engine.Compute(std::span<const uint8_t>(out).subspan(start)));
}

// A zlib stream of stored (uncompressed) deflate blocks: plain to write, and any PNG reader takes it.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out{0x78, 0x01};
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
    constexpr size_t kBlock = 65535;
    size_t offset = 0;
    // The body runs once even for empty data, because the stream needs a block marked as last.
    do
    {
        const size_t length = std::min(kBlock, data.size() - offset);
        const bool last = offset + length == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        // The length is followed by its complement, both low byte first, unlike the big-endian
        // checksum at the end.
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                   data.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < data.size());
    // Adler-32 of the uncompressed data; reducing at each byte keeps both sums within 32 bits.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, b << 16 | a);
    return out;
}
} // namespace

// Negative sizes become 0. The pixel array is sized from the clamped members, so they must stay
// declared before it.
CTMRaster::CTMRaster(int nWidth, int nHeight, COLORREF background)
    : m_nWidth(std::max(0, nWidth)), m_nHeight(std::max(0, nHeight)), m_background(background),
      m_pixels(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), background)
{
}

RECT CTMRaster::GetPaintRect() const
{
    return RECT{0, 0, m_nWidth, m_nHeight};
}

COLORREF CTMRaster::SelectPen(COLORREF colour)
{
    return std::exchange(m_pen, colour);
}

void CTMRaster::MoveTo(int x, int y)
{
    m_nX = x;
    m_nY = y;
}

void CTMRaster::LineTo(int x, int y)
{
    // Bresenham over 64-bit steps, so that far-off ends cannot overflow.
    int64_t x0 = m_nX, y0 = m_nY;
    const int64_t dx = std::abs(int64_t{x} - x0), dy = -std::abs(int64_t{y} - y0);
    const int64_t sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int64_t error = dx + dy;
    // The walk ends only beyond the side it is heading for, so a line that starts far outside
    // still reaches the picture. A 100 by 50 picture has limit 604.
    const int64_t limit = 4 * (int64_t{m_nWidth} + m_nHeight) + 4;
    for (;;)
    {
        SetPixel(static_cast<int>(x0), static_cast<int>(y0));
        if (x0 == x && y0 == y)
            break;
        const int64_t twice = 2 * error;
        if (twice >= dy)
        {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx)
        {
            error += dx;
            y0 += sy;
        }
        // Past the picture in the direction of travel nothing more can be drawn.
        if ((sx > 0 ? x0 > limit : x0 < -limit) || (sy > 0 ? y0 > limit : y0 < -limit))
            break;
    }
    // The position becomes the requested end even if the walk stopped early, so the next line
    // starts where the caller expects.
    m_nX = x;
    m_nY = y;
}

void CTMRaster::SetPixel(int x, int y)
{
    if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
        m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] = m_pen;
}

COLORREF CTMRaster::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return m_background;
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}

int CTMRaster::Count(COLORREF colour) const
{
    return static_cast<int>(std::count(m_pixels.begin(), m_pixels.end(), colour));
}

std::vector<uint8_t> CTMRaster::EncodePng() const
{
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(m_nWidth));
    PutBig32(header, static_cast<uint32_t>(m_nHeight));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    PutChunk(out, "IHDR", header);
    std::vector<uint8_t> rows;
    // Three bytes a pixel and one filter byte a row: 14 bytes for a 2 by 2 picture.
    rows.reserve(m_pixels.size() * 3 + static_cast<size_t>(m_nHeight));
    for (int y = 0; y < m_nHeight; ++y)
    {
        rows.push_back(0); // no filter
        for (int x = 0; x < m_nWidth; ++x)
        {
            const COLORREF c = GetPixel(x, y);
            // A COLORREF holds red in its low byte, so going from low to high gives the R, G, B
            // order of PNG.
            rows.insert(rows.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c >> 16)});
        }
    }
    PutChunk(out, "IDAT", StoredZlib(rows));
    PutChunk(out, "IEND", {});
    return out;
}

// Binary mode keeps newline bytes from being translated. If the file can't be opened, the stream
// is already failed and the result is false.
bool CTMRaster::WritePng(const std::string& path) const
{
    const std::vector<uint8_t> bytes = EncodePng();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
