// The talker and sentence-identifier tables that give every sentence its numeric kinds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace Vek::nmea
{
// A fixed table from upper-case keys of at most five characters to their codes. Each key is held as one
// integer in its own slot of a hash table without collisions, so that a look-up is one probe. Tables are
// built while compiling: a program that links them does no work for them at its start.
class IdentifierTable
{
public:
    static constexpr size_t kLongestKey = 5;
    static constexpr size_t kMaxSlots = 256;

    // Throws std::logic_error for a key longer than five characters, one given twice or more keys than half
    // the slots: in a constant expression, that stops the build.
    constexpr IdentifierTable(std::initializer_list<std::pair<std::string_view, int>> entries)
        : m_size(entries.size())
    {
        for (const auto& entry : entries)
        {
            uint64_t packed = 0;
            if (!Pack(entry.first, packed))
                throw std::logic_error("identifier key longer than five characters");
        }
        // The first multiplier and table size, from twice the keys up, that give every key a slot of its own.
        for (int bits = 1; (size_t{1} << bits) <= kMaxSlots; ++bits)
        {
            if ((size_t{1} << bits) < 2 * entries.size())
                continue;
            for (uint64_t seed = 1; seed <= 64; ++seed)
            {
                m_multiplier = 0x9E3779B97F4A7C15ull * (2 * seed + 1);
                m_shift = 64 - bits;
                if (Place(entries))
                    return;
            }
        }
        throw std::logic_error("identifier table with a key given twice or too many keys");
    }

    constexpr size_t size() const { return m_size; }
    // The code of key in upper case, or 0 when the table has no such key. Here, not in the source file: every
    // sentence looks up two keys, of a length the caller mostly knows.
    constexpr int Find(std::string_view key) const
    {
        uint64_t packed = 0;
        if (!Pack(key, packed))
            return 0;
        const auto& slot = m_slots[Slot(packed)];
        return slot.first == packed ? slot.second : 0;
    }

    // Find for the key of length characters held in the low bytes of word, its first character lowest: the
    // key is put in upper case and packed as a whole word, without a step per character.
    int FindInWord(uint64_t word, size_t length) const
    {
        if (length > kLongestKey)
            return 0;
        const uint64_t key = UpperCase(word) & ((uint64_t{1} << (8 * length)) - 1);
        const uint64_t packed = key << 8 | length;
        const auto& slot = m_slots[Slot(packed)];
        return slot.first == packed ? slot.second : 0;
    }

    // The key's length and its characters in upper case, one byte each; none for a key that is too long.
    static constexpr bool Pack(std::string_view key, uint64_t& packed)
    {
        if (key.size() > kLongestKey)
            return false;
        packed = key.size();
        for (size_t i = 0; i < key.size(); ++i)
        {
            const char c = key[i] >= 'a' && key[i] <= 'z' ? static_cast<char>(key[i] - 'a' + 'A') : key[i];
            packed |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * (i + 1));
        }
        return true;
    }

private:
    // Each byte from 'a' to 'z' of word less 0x20, every other byte as it is; exact, as no carry crosses a
    // byte.
    static constexpr uint64_t UpperCase(uint64_t word)
    {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kTops = 0x80 * kOnes;
        const uint64_t low7 = word & (0x7F * kOnes);
        const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
        const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;
        const uint64_t lower = fromA & ~pastZ & ~word & kTops;
        return word ^ (lower >> 2);
    }

    constexpr size_t Slot(uint64_t packed) const
    {
        return static_cast<size_t>((packed * m_multiplier) >> m_shift);
    }

    // Whether every key finds an empty slot with the current multiplier; the slots then hold them.
    constexpr bool Place(std::initializer_list<std::pair<std::string_view, int>> entries)
    {
        m_slots.fill({0, 0});
        for (const auto& [key, code] : entries)
        {
            uint64_t packed = 0;
            Pack(key, packed);
            auto& slot = m_slots[Slot(packed)];
            if (slot.first != 0)
                return false;
            slot = {packed, code};
        }
        return true;
    }

    // The packed key and its code in each slot; an empty slot holds code 0.
    std::array<std::pair<uint64_t, int>, kMaxSlots> m_slots{};
    uint64_t m_multiplier = 0;
    int m_shift = 64;
    size_t m_size = 0;
};

// Talker kinds without a key of their own.
constexpr int kTalkerNone = 0;
constexpr int kTalkerProprietary = 39;
constexpr int kTalkerGQ = 41;
constexpr int kTalkerPT = 43;
constexpr int kTalkerNumbered = 44;

// Sentence kinds given by position rather than by key.
constexpr int kSentenceNone = 0;
constexpr int kSentenceAIS = 2;
constexpr int kSentenceTPSR = 1012;
constexpr int kSentenceADQ1 = 1015;

// Both tables are built while compiling and never change; keys are upper case. Here, not in a source file:
// every sentence looks in both, and their multipliers and sizes are then constants of the look-up.
inline constexpr IdentifierTable kTalkerTable = {
    {"AG", 1},  {"AP", 2},  {"CD", 3},  {"CR", 4},  {"CS", 5},  {"CT", 6},  {"CV", 7},  {"CX", 8},
    {"DE", 9},  {"DF", 10}, {"EC", 11}, {"EP", 12}, {"ER", 13}, {"GN", 14}, {"GL", 14}, {"GA", 14},
    {"GP", 15}, {"HC", 16}, {"HE", 17}, {"HN", 18}, {"II", 19}, {"IN", 20}, {"LA", 21}, {"LC", 22},
    {"OM", 23}, {"RA", 24}, {"SD", 25}, {"SN", 26}, {"SS", 27}, {"TI", 28}, {"TR", 29}, {"VD", 30},
    {"VM", 31}, {"VW", 32}, {"WI", 33}, {"YX", 34}, {"ZA", 35}, {"ZC", 36}, {"ZQ", 37}, {"ZV", 38},
    {"DG", 40}, {"GQ", 41}, {"VN", 42}, {"PT", 43}, {"SP", 44},
};

inline constexpr IdentifierTable kSentenceTable = {
    {"AIS", 2},     {"DBT", 3},     {"DPT", 4},      {"DTM", 5},    {"GGA", 6},     {"GLL", 7},
    {"GST", 8},     {"HDT", 9},     {"HDG", 10},     {"HDM", 11},   {"MWD", 12},    {"MWV", 13},
    {"OSD", 14},    {"RMC", 15},    {"ROT", 16},     {"SNU", 17},   {"TLL", 18},    {"TTM", 19},
    {"VBW", 20},    {"VHW", 21},    {"VTG", 22},     {"ZDA", 23},   {"SVI", 24},    {"DBS", 25},
    {"GNS", 26},    {"TMQ", 1001},  {"TID", 1002},   {"DAS", 1003}, {"LRKA", 1004}, {"LRKR", 1005},
    {"PPU", 1006},  {"RDID", 1007}, {"SXRAD", 1008}, {"AUX", 1009}, {"ADX", 1010},  {"ADN", 1011},
    {"TPSR", 1012}, {"SAT", 1013},  {"XDR", 1014},   {"YCM", 1016}, {"GGK", 1017},  {"NDR", 1018},
    {"RRT", 1019},
};

// The code of key looked up in upper case, or 0 when the table has no such key.
inline int LookUp(const IdentifierTable& table, std::string_view key)
{
    return table.Find(key);
}
} // namespace Vek::nmea
