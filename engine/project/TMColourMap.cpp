/*
 * Holds the one table of pen colours that the process shares and fills part of it from an INI
 * file. The table starts as EGA colours on first use. LoadColourMap reads a colour map, which is a
 * list of palette indices, and a palette of colours, then gives each pen the palette colour its
 * map entry names. Callers get the table by reference, so a load shows in their next lookup.
 */
#include "engine/project/TMColourMap.h"

#include "core/system/SystemInformation.h"
#include "platform/win32/PrivateProfile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace
{
const char* const kIniFile = "tmodwin.ini";
constexpr DWORD kValueSize = 260;
constexpr int kEgaCount = 16;

constexpr COLORREF Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

constexpr std::array<COLORREF, kEgaCount> kEga = {
    Rgb(0, 0, 0),     Rgb(0, 0, 170),    Rgb(0, 170, 0),    Rgb(0, 170, 170),
    Rgb(170, 0, 0),   Rgb(170, 0, 170),  Rgb(170, 85, 0),   Rgb(170, 170, 170),
    Rgb(85, 85, 85),  Rgb(85, 85, 255),  Rgb(85, 255, 85),  Rgb(85, 255, 255),
    Rgb(255, 85, 85), Rgb(255, 85, 255), Rgb(255, 255, 85), Rgb(255, 255, 255)};

std::array<COLORREF, kPenColourCount> EgaFourTimes()
{
    std::array<COLORREF, kPenColourCount> table{};
    // The 16 colours repeat, so pen 17 starts as colour 1.
    for (int i = 0; i < kPenColourCount; ++i)
        table[static_cast<std::size_t>(i)] = kEga[static_cast<std::size_t>(i % kEgaCount)];
    return table;
}

// The leading decimal number of a text after blanks, as the C library reads it, held within int.
int LeadingInt(const CString& text)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A missing key and an empty value look the same: both give an empty text and false.
bool ReadIni(const CString& file, const CString& section, const char* key, CString& value)
{
    char buffer[kValueSize];
    GetPrivateProfileStringA(section.GetString(), key, "", buffer, kValueSize, file.GetString());
    value = buffer;
    return !value.IsEmpty();
}

// A missing key reads as 0, which the size checks in LoadColourMap treat as no map or palette.
int ReadIniInt(const CString& file, const CString& section, const char* key)
{
    CString value;
    ReadIni(file, section, key, value);
    return LeadingInt(value);
}

// "R G B": split at the first space, then at the next one after the blanks; each number keeps its low
// byte, and all three zero mean white.
COLORREF PaletteColour(CString text)
{
    // With "10  20 30", red is "10", the extra blank is trimmed, and the rest splits into "20" and
    // "30". With "10 20" blue is empty and reads as 0.
    const int first = text.Find(' ');
    const CString red = first < 0 ? text : text.Left(first);
    CString rest = first < 0 ? CString() : text.Mid(first + 1);
    rest.TrimLeft();
    const int second = rest.Find(' ');
    const CString green = second < 0 ? rest : rest.Left(second);
    const CString blue = second < 0 ? CString() : rest.Mid(second + 1);
    // Only the low byte counts: 300 gives 44 and -1 gives 255.
    const auto low = [](const CString& number)
    { return static_cast<std::uint32_t>(LeadingInt(number)) & 0xFFu; };
    const COLORREF colour = Rgb(low(red), low(green), low(blue));
    return colour == 0 ? Rgb(255, 255, 255) : colour;
}
} // namespace

std::array<COLORREF, kPenColourCount>& PenColours()
{
    // Built at the first call, so code that runs during static initialisation also finds a filled
    // table.
    static std::array<COLORREF, kPenColourCount> table = EgaFourTimes();
    return table;
}

void ResetPenColours()
{
    // Assigns into the existing table, so references handed out earlier stay valid.
    PenColours() = EgaFourTimes();
}

CString& GetModuleFolder(CString& path, bool folderOnly, bool withSlash)
{
    path = GetProgramPath(false);
    const int slash = path.ReverseFind('/');
    if (folderOnly && slash >= 0)
        path = path.Left(withSlash ? slash + 1 : slash);
    return path;
}

bool ReadModuleIni(const char* section, const char* key, CString& value, const char* defaultValue)
{
    CString folder;
    // The slash is kept so that the file name can be appended directly.
    GetModuleFolder(folder, true, true);
    char buffer[kValueSize];
    GetPrivateProfileStringA(section, key, defaultValue, buffer, kValueSize, (folder + kIniFile).GetString());
    value = buffer;
    return !value.IsEmpty();
}

void LoadColourMap()
{
    CString folder;
    GetModuleFolder(folder, true, true);
    LoadColourMap(folder + kIniFile);
}

void LoadColourMap(const CString& strIniFile)
{
    // With an error code the check doesn't throw; a path that can't be examined counts as missing.
    std::error_code error;
    if (!std::filesystem::exists(strIniFile.GetString(), error))
        return;

    CString mapName;
    ReadIni(strIniFile, "Colormaps", "CurrentColormap", mapName);
    CString mapSection;
    mapSection.Format("Colormap.%s", mapName.GetString());
    const int mapSize = ReadIniInt(strIniFile, mapSection, "ColormapSize");
    if (mapSize < 1)
        return;

    CString paletteName;
    ReadIni(strIniFile, "Palettes", "CurrentPalette", paletteName);
    CString paletteSection;
    paletteSection.Format("Palette.%s", paletteName.GetString());
    // Capped at the table size, as the count also bounds the writes to the pens.
    const int colourCount = std::min(ReadIniInt(strIniFile, paletteSection, "PaletteSize"), kPenColourCount);
    if (colourCount < 1)
        return;

    // Pen colour j takes map entry j mod n for j below the colour count, so no later map entry is used.
    std::vector<int> map;
    for (int i = 0; i < std::min(mapSize, colourCount); ++i)
    {
        CString key;
        key.Format("%d", i);
        map.push_back(ReadIniInt(strIniFile, mapSection, key.GetString()));
    }
    std::vector<COLORREF> palette;
    for (int i = 0; i < colourCount; ++i)
    {
        CString key;
        key.Format("%d", i);
        CString value;
        ReadIni(strIniFile, paletteSection, key.GetString(), value);
        // A missing palette entry is an empty text, which PaletteColour turns into white.
        palette.push_back(PaletteColour(value));
    }

    // The table is first touched here, after map and palette are read, so the earlier returns
    // leave it unchanged.
    std::array<COLORREF, kPenColourCount>& pens = PenColours();
    for (int j = 0; j < colourCount; ++j)
    {
        // With 4 map entries, pen 5 takes entry 1. The index stays inside map because j is below
        // colourCount and the remainder below mapSize.
        const int entry = map[static_cast<std::size_t>(j % mapSize)];
        // A map entry outside the palette ends the load; the pen colours set before it stay.
        if (entry < 0 || entry >= colourCount)
            return;
        pens[static_cast<std::size_t>(j)] = palette[static_cast<std::size_t>(entry)];
    }
}

COLORREF GetEgaColourRef(int index)
{
    // The sign is tested first because % keeps it: -1 % 16 is -1, not a valid index. This reads
    // the fixed EGA colours, which the INI file doesn't change.
    return index < 0 ? Rgb(0, 0, 0) : kEga[static_cast<std::size_t>(index % kEgaCount)];
}
