/*
 * Turns the prose description of a coordinate system into WKT AXIS elements and the code of the
 * unit it names. The description is cut into sentences at full stops and each sentence into a key
 * and a value at its colon. Names, orientations and unit are held until the last sentence is read,
 * so the sentences may come in any order. The unit is sought among the common names first and then
 * in the database's map of unit names.
 */
#include "epsg/EpsgDatabase.h"
#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
namespace
{
bool IsBlank(char c)
{
    // std::isspace is undefined for negative values other than EOF, so a byte above 127 must pass
    // through unsigned char.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string TrimmedRight(std::string text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

std::string Trimmed(const std::string& text)
{
    std::string right = TrimmedRight(text);
    const auto first = std::find_if_not(right.begin(), right.end(), IsBlank);
    return std::string(first, right.end());
}

// The pieces between the separators, empty ones kept.
std::vector<std::string> Split(const std::string& text, char separator)
{
    // Starting with one empty piece makes n separators give n + 1 pieces: "a:" gives "a" and "",
    // and an empty text gives one empty piece.
    std::vector<std::string> pieces(1);
    for (const char c : text)
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    return pieces;
}

// The words of a list separated by commas and blanks.
std::vector<std::string> ListWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    // The added comma flushes the last word. Runs of separators yield no empty words, so "east,
    // north" gives just "east" and "north".
    for (const char c : text + ',')
        if (c == ',' || c == ' ')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    return words;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

// The unit a description names: a common name, else a unit of the dataset by name, a plural's final 's'
// dropped.
epsg_code UnitOfDescription(const EpsgDatabase& db, const std::string& unitName)
{
    std::string name = Lower(unitName);
    if (const epsg_code code = EpsgDatabase::GetUnitCodeByCommonName(name))
        return code;
    if (name.empty())
        return 0;
    if (name.back() == 's')
        name.pop_back();
    return db.FindCodeByName(db.UnitCodesByName(), name);
}
} // namespace

std::string EpsgDatabase::GetAxesWkt(const std::string& description, epsg_code& unitCode, std::string&) const
{
    // Stays 0 when no unit is recognised, which the callers take as the sign to use their default.
    unitCode = 0;
    std::vector<std::string> names;
    std::vector<std::string> orientations;
    for (const std::string& sentence : Split(description, '.'))
    {
        const std::vector<std::string> pieces = Split(sentence, ':');
        // Skips sentences with no colon or with several, and the empty piece after the final full
        // stop.
        if (pieces.size() != 2)
            continue;
        const std::string key = Trimmed(pieces[0]);
        const std::string value = Trimmed(pieces[1]);
        // Abbreviations in brackets are cut off: "easting, northing (E,N)" gives easting and
        // northing. Without a bracket, find returns npos and substr keeps the whole value.
        if (key == "Axes" || key == "Axis")
            names = ListWords(TrimmedRight(value.substr(0, value.find('('))));
        if (key == "Orientation" || key == "Orientations")
            orientations = ListWords(value);
        if (key == "UoM")
            unitCode = UnitOfDescription(*this, value);
    }
    std::string text;
    // Names and orientations pair by position, and a surplus on either side is dropped. Each
    // element carries its own trailing comma, so callers append the result directly.
    for (size_t i = 0; i < names.size() && i < orientations.size(); ++i)
        text += "AXIS[" + Quote(names[i]) + "," + Upper(orientations[i]) + "],";
    return text;
}
} // namespace Vek::geo2
