// Ids of geoid and level height models, packed ids, and the stored record of a project's choice of models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t kNoLevelModelId = 1000;

bool IsSpecialModelId(int32_t id);
bool IsId900(int32_t id);
bool IsId1900(int32_t id);
// A geoid model id.
bool IsSystemRangeId(int32_t id);
// A level model id.
bool IsUserRangeId(int32_t id);

// A packed id carries the geoid model in its low 16 bits and the level model in the high 16 bits.
int32_t GetPackedItemId(int32_t id);
int32_t GetPackedGroupId(int32_t id);
int32_t MakePackedGroup(int32_t level);
int32_t MakePackedId(int32_t item, int32_t level);

// 576-byte little-endian image stored inside several header records.
struct sGeoidModelSelection
{
    int32_t code;
    int32_t geoidSourceKind;
    int32_t geoidModelId;
    char geoidFileName[261];
    uint8_t reserved1[3];
    int32_t levelSourceKind;
    int32_t levelModelId;
    char levelFileName[261];
    uint8_t reserved2[7];
    double value1;
    double value2;
    uint8_t reserved3[8];
};
static_assert(sizeof(sGeoidModelSelection) == 576);
static_assert(offsetof(sGeoidModelSelection, geoidFileName) == 12);
static_assert(offsetof(sGeoidModelSelection, levelSourceKind) == 276);
static_assert(offsetof(sGeoidModelSelection, levelFileName) == 284);
static_assert(offsetof(sGeoidModelSelection, value1) == 552);
static_assert(offsetof(sGeoidModelSelection, value2) == 560);

void InitGeoidModelSelection(sGeoidModelSelection& selection, int32_t code);
void NormalizeGeoidModelSelection(sGeoidModelSelection& selection, bool fileNameOnly);
void CopyGeoidModelSelection(sGeoidModelSelection& destination, const sGeoidModelSelection& source,
                             bool fileNameOnly);

// The model file name with ".pro" turned into ".vgfvom", separators made uniform, or its last element only.
std::string CanonicalModelFileName(const std::string& fileName, bool fileNameOnly);
int32_t AdjustModelSourceKind(int32_t kind, int32_t id);
