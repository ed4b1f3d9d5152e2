/*
 * Defines one talker table and one sentence table and hands them out by reference through two
 * functions. Both are constant-initialised, so they can be used even while other static objects
 * are being set up. Their entries equal those of kTalkerTable and kSentenceTable in the header; a
 * change must be made in both places, or the two ways of looking up give different codes.
 */
#include "nmea/NmeaTables.h"

namespace Vek::nmea
{
namespace
{
// GN, GL and GA share code 14. Code 39 has no key, as kTalkerProprietary uses it.
constinit const IdentifierTable kTalkers = {
    {"AG", 1},  {"AP", 2},  {"CD", 3},  {"CR", 4},  {"CS", 5},  {"CT", 6},  {"CV", 7},  {"CX", 8},
    {"DE", 9},  {"DF", 10}, {"EC", 11}, {"EP", 12}, {"ER", 13}, {"GN", 14}, {"GL", 14}, {"GA", 14},
    {"GP", 15}, {"HC", 16}, {"HE", 17}, {"HN", 18}, {"II", 19}, {"IN", 20}, {"LA", 21}, {"LC", 22},
    {"OM", 23}, {"RA", 24}, {"SD", 25}, {"SN", 26}, {"SS", 27}, {"TI", 28}, {"TR", 29}, {"VD", 30},
    {"VM", 31}, {"VW", 32}, {"WI", 33}, {"YX", 34}, {"ZA", 35}, {"ZC", 36}, {"ZQ", 37}, {"ZV", 38},
    {"DG", 40}, {"GQ", 41}, {"VN", 42}, {"PT", 43}, {"SP", 44},
};

// Code 1015 is left out because kSentenceADQ1 holds it. No entry may use 0, which means "not
// found".
constinit const IdentifierTable kSentences = {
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

const IdentifierTable& TalkerTable()
{
    return kTalkers;
}

const IdentifierTable& SentenceTable()
{
    return kSentences;
}
} // namespace Vek::nmea
