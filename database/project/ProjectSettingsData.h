// The values of the project settings file and of the folders derived from its path, as one copyable unit.
#pragma once

#include "platform/mfc/CString.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vek::project
{
// One entry of the range table; the padding words mirror the 8-byte alignment of the doubles.
struct RangeEntry
{
    int32_t value;
    uint32_t padding1;
    double low;
    double high;
    char text[260];
    uint32_t padding2;
};
static_assert(sizeof(RangeEntry) == 288);
static_assert(offsetof(RangeEntry, low) == 8);
static_assert(offsetof(RangeEntry, high) == 16);
static_assert(offsetof(RangeEntry, text) == 24);
static_assert(offsetof(RangeEntry, padding2) == 284);

constexpr int kRangeGroups = 5;
constexpr int kRangeEntriesPerGroup = 7;
constexpr int kRangeEntries = kRangeGroups * kRangeEntriesPerGroup;
constexpr int kRecordValues = 15; // A to O
constexpr int kRecordTextBytes = 260;
constexpr int kSurveyTypeBytes = 260;
constexpr int kDescriptionBytes = 2048;

enum RecordValue
{
    kValueA,
    kValueB,
    kValueC,
    kValueD,
    kValueE,
    kValueF,
    kValueG,
    kValueH,
    kValueI,
    kValueJ,
    kValueK,
    kValueL,
    kValueM,
    kValueN,
    kValueO,
};

// The record texts in memory order 1, 2, 3 (the file holds 1, 3, 2).
struct SettingsRecord
{
    std::array<int32_t, kRecordValues> values;
    char texts[3][kRecordTextBytes];
    RangeEntry ranges[kRangeEntries];
    char surveyType[kSurveyTypeBytes];
    char description[kDescriptionBytes];
};
static_assert(sizeof(RangeEntry) * kRangeEntries == 10080);

struct ProjectSettingsData
{
    CString settingsFolder;
    CString projectName;
    CString projectRoot;
    CString secondRoot;
    CString geodeticDatabaseFileName;
    CString user;
    CString jobNumber;
    CString crsText;
    int32_t folderMask = 0;
    std::array<uint8_t, 16> projectId{};
    int loadStatus = 1;
    SettingsRecord record{};
};

// A zero-terminated text of a fixed buffer, at most size - 1 characters even when the buffer holds no zero.
CString FixedText(const char* buffer, size_t size);
// Copies at most size - 1 characters and zero-fills the rest.
void SetFixedText(char* buffer, size_t size, const CString& text);
} // namespace Vek::project
