// The talker and sentence-identifier tables that give every sentence its numeric kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace Vek::nmea
{
// A fixed table from upper-case keys of at most five characters to their codes. Each key is held as one
// integer in its own slot of a hash table without collisions, so that a look-up is one probe.
class IdentifierTable
{
public:
    // Throws std::logic_error for a key longer than five characters or one given twice.
    IdentifierTable(std::initializer_list<std::pair<std::string_view, int>> entries);

    size_t size() const { return m_size; }
    // The code of key in upper case, or 0 when the table has no such key. Here, not in the source file: every
    // sentence looks up two keys, of a length the caller mostly knows.
    int Find(std::string_view key) const
    {
        uint64_t packed = 0;
        if (!Pack(key, packed))
            return 0;
        const auto& slot = m_slots[Slot(packed)];
        return slot.first == packed ? slot.second : 0;
    }

    static constexpr size_t kLongestKey = 5;
    // The key's length and its characters in upper case, one byte each; none for a key that is too long.
    static bool Pack(std::string_view key, uint64_t& packed)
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
    size_t Slot(uint64_t packed) const { return static_cast<size_t>((packed * m_multiplier) >> m_shift); }

    // The packed key and its code in each slot; an empty slot holds code 0.
    std::vector<std::pair<uint64_t, int>> m_slots;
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

// Both tables are built before main and never change; keys are upper case.
const IdentifierTable& TalkerTable();
const IdentifierTable& SentenceTable();

// The code of key looked up in upper case, or 0 when the table has no such key.
inline int LookUp(const IdentifierTable& table, std::string_view key)
{
    return table.Find(key);
}
} // namespace Vek::nmea
