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
// integer, so that a look-up compares integers, not texts.
class IdentifierTable
{
public:
    IdentifierTable(std::initializer_list<std::pair<std::string_view, int>> entries);

    size_t size() const { return m_entries.size(); }
    // The code of key in upper case, or 0 when the table has no such key.
    int Find(std::string_view key) const;

private:
    // Sorted by key.
    std::vector<std::pair<uint64_t, int>> m_entries;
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
int LookUp(const IdentifierTable& table, std::string_view key);
} // namespace Vek::nmea
