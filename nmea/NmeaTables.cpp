#include "nmea/NmeaTables.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vek::nmea
{
namespace
{
const IdentifierTable kTalkers = {
    {"AG", 1},  {"AP", 2},  {"CD", 3},  {"CR", 4},  {"CS", 5},  {"CT", 6},  {"CV", 7},  {"CX", 8},
    {"DE", 9},  {"DF", 10}, {"EC", 11}, {"EP", 12}, {"ER", 13}, {"GN", 14}, {"GL", 14}, {"GA", 14},
    {"GP", 15}, {"HC", 16}, {"HE", 17}, {"HN", 18}, {"II", 19}, {"IN", 20}, {"LA", 21}, {"LC", 22},
    {"OM", 23}, {"RA", 24}, {"SD", 25}, {"SN", 26}, {"SS", 27}, {"TI", 28}, {"TR", 29}, {"VD", 30},
    {"VM", 31}, {"VW", 32}, {"WI", 33}, {"YX", 34}, {"ZA", 35}, {"ZC", 36}, {"ZQ", 37}, {"ZV", 38},
    {"DG", 40}, {"GQ", 41}, {"VN", 42}, {"PT", 43}, {"SP", 44},
};

const IdentifierTable kSentences = {
    {"AIS", 2},     {"DBT", 3},     {"DPT", 4},      {"DTM", 5},    {"GGA", 6},     {"GLL", 7},
    {"GST", 8},     {"HDT", 9},     {"HDG", 10},     {"HDM", 11},   {"MWD", 12},    {"MWV", 13},
    {"OSD", 14},    {"RMC", 15},    {"ROT", 16},     {"SNU", 17},   {"TLL", 18},    {"TTM", 19},
    {"VBW", 20},    {"VHW", 21},    {"VTG", 22},     {"ZDA", 23},   {"SVI", 24},    {"DBS", 25},
    {"GNS", 26},    {"TMQ", 1001},  {"TID", 1002},   {"DAS", 1003}, {"LRKA", 1004}, {"LRKR", 1005},
    {"PPU", 1006},  {"RDID", 1007}, {"SXRAD", 1008}, {"AUX", 1009}, {"ADX", 1010},  {"ADN", 1011},
    {"TPSR", 1012}, {"SAT", 1013},  {"XDR", 1014},   {"YCM", 1016}, {"GGK", 1017},  {"NDR", 1018},
    {"RRT", 1019},
};

} // namespace

IdentifierTable::IdentifierTable(std::initializer_list<std::pair<std::string_view, int>> entries)
{
    std::vector<std::pair<uint64_t, int>> packed;
    for (const auto& [key, code] : entries)
    {
        uint64_t value = 0;
        if (!Pack(key, value))
            throw std::logic_error("identifier key longer than five characters: " + std::string(key));
        packed.emplace_back(value, code);
    }
    m_size = packed.size();
    // The first multiplier and table size, from twice the keys up, that give every key a slot of its own.
    for (int bits = 1; bits < 20; ++bits)
    {
        if ((size_t{1} << bits) < 2 * packed.size())
            continue;
        for (uint64_t seed = 1; seed <= 64; ++seed)
        {
            m_multiplier = 0x9E3779B97F4A7C15ull * (2 * seed + 1);
            m_shift = 64 - bits;
            m_slots.assign(size_t{1} << bits, {0, 0});
            const bool distinct = std::all_of(packed.begin(), packed.end(),
                                              [this](const auto& entry)
                                              {
                                                  auto& slot = m_slots[Slot(entry.first)];
                                                  if (slot.first != 0)
                                                      return false;
                                                  slot = entry;
                                                  return true;
                                              });
            if (distinct)
                return;
        }
    }
    throw std::logic_error("identifier table with a key given twice");
}

const IdentifierTable& TalkerTable()
{
    return kTalkers;
}

const IdentifierTable& SentenceTable()
{
    return kSentences;
}
} // namespace Vek::nmea
