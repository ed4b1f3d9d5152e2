// The talker and sentence-identifier tables that give every sentence its numeric kinds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Vek::nmea
{
using IdentifierTable = std::map<std::string, int, std::less<>>;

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
