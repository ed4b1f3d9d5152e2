/*
 * Classifies model ids by number, packs a geoid id and a level id into one integer, and brings
 * stored model selections into canonical form. Copying a selection duplicates the whole record and
 * then normalizes the copy. Normalizing first maps the level id, then tests each id against its
 * range, which decides whether the file name is wiped or rewritten and whether the source kind may
 * change.
 */
#include "core/survey/GeoidModelSelection.h"

#include "core/text/StringFunctions.h"
#include "platform/mfc/NativePath.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t kSourceKindAdjustable = -2;
constexpr int32_t kSourceKindAdjusted = -3;

// Model ids whose files moved from the first source kind to its successor.
constexpr struct
{
    // Both ends are inclusive: 3 and 5 match, 4 does not.
    int32_t first, last;
} kAdjustedIdRanges[] = {{2, 3}, {5, 13}, {18, 21}, {26, 35}, {60, 62}, {69, 84}, {89, 95}, {1001, 1003}};

// Brings one model's source kind and file name field into canonical form.
void NormalizeModel(int32_t id, int32_t& kind, char (&fileName)[261], bool inRange, bool fileNameOnly)
{
    // An id outside its range loses its file name but keeps its source kind.
    if (!inRange)
    {
        std::memset(fileName, 0, sizeof fileName);
        return;
    }
    kind = AdjustModelSourceKind(kind, id);
    // The bounded length keeps the read inside the field even when no terminator is stored.
    const std::string stored(fileName, strnlen(fileName, sizeof fileName));
    const std::string canonical = CanonicalModelFileName(stored, fileNameOnly);
    if (canonical != stored)
    {
        // Clearing first leaves no tail of a longer old name. The new ending is three characters
        // longer, so the copy is cut at 260 bytes to keep a final zero.
        std::memset(fileName, 0, sizeof fileName);
        std::memcpy(fileName, canonical.data(), std::min(canonical.size(), sizeof fileName - 1));
    }
}
} // namespace

bool IsSpecialModelId(int32_t id)
{
    // Not exclusive with the range tests: 900 is also a system range id and 1900 a user range id.
    return id == 0 || id == 1 || id == 900 || id == 1000 || id == 1900;
}

bool IsId900(int32_t id)
{
    return id == 900;
}

bool IsId1900(int32_t id)
{
    return id == 1900;
}

bool IsSystemRangeId(int32_t id)
{
    return id >= 2 && id <= 998;
}

bool IsUserRangeId(int32_t id)
{
    return id >= 1001 && id <= 1998;
}

int32_t GetPackedItemId(int32_t id)
{
    return id <= 0 ? id : (id & 0xFFFF);
}

int32_t GetPackedGroupId(int32_t id)
{
    // Unpacked ids come first: up to 999 there is no level model, and 1000 to 1999 is itself the
    // level id. Larger values are read as packed.
    if (id <= 999)
        return kNoLevelModelId;
    if (id <= 1999)
        return id;
    return static_cast<int32_t>(static_cast<uint32_t>(id) >> 16);
}

int32_t MakePackedGroup(int32_t level)
{
    // Levels below 1000 are raised to 1000. The shift is unsigned so that a level of 32768 or more
    // does not overflow a signed value.
    return static_cast<int32_t>(static_cast<uint32_t>(level > kNoLevelModelId ? level : kNoLevelModelId)
                                << 16);
}

int32_t MakePackedId(int32_t item, int32_t level)
{
    // Item 5 with level 1002 gives 1002 * 65536 + 5 = 65667077. An item of 0 or less is returned
    // as it is and the level is dropped.
    return item <= 0 ? item : ((item & 0xFFFF) | MakePackedGroup(level));
}

void InitGeoidModelSelection(sGeoidModelSelection& selection, int32_t code)
{
    std::memset(&selection, 0, sizeof selection);
    selection.code = code;
    // A negative code is kept in the code field, but both source kinds start at 0.
    selection.geoidSourceKind = std::max(code, 0);
    selection.levelSourceKind = std::max(code, 0);
    selection.geoidModelId = 0;
    selection.levelModelId = kNoLevelModelId;
}

void NormalizeGeoidModelSelection(sGeoidModelSelection& selection, bool fileNameOnly)
{
    NormalizeModel(selection.geoidModelId, selection.geoidSourceKind, selection.geoidFileName,
                   IsSystemRangeId(selection.geoidModelId), fileNameOnly);

    // Must precede the range test: 900 would fail it and lose the file name, while 1900 passes.
    if (selection.levelModelId == 0)
        selection.levelModelId = kNoLevelModelId;
    else if (selection.levelModelId == 900)
        selection.levelModelId = 1900;
    NormalizeModel(selection.levelModelId, selection.levelSourceKind, selection.levelFileName,
                   IsUserRangeId(selection.levelModelId), fileNameOnly);
}

void CopyGeoidModelSelection(sGeoidModelSelection& destination, const sGeoidModelSelection& source,
                             bool fileNameOnly)
{
    std::memcpy(&destination, &source, sizeof destination);
    NormalizeGeoidModelSelection(destination, fileNameOnly);
}

std::string CanonicalModelFileName(const std::string& fileName, bool fileNameOnly)
{
    std::string path = fileName;
    ReplaceEndingIgnoreCase(path, ".pro", ".vgfvom");
    path = Vek::platform::ForwardSlashes(std::move(path));
    if (!fileNameOnly)
        return path;
    // Only '/' is searched for, so the separators have to be converted before this point.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int32_t AdjustModelSourceKind(int32_t kind, int32_t id)
{
    // Only -2 can change, and it becomes -3, so normalizing a record again leaves the kind alone.
    if (kind != kSourceKindAdjustable)
        return kind;
    for (const auto& range : kAdjustedIdRanges)
        if (id >= range.first && id <= range.last)
            return kSourceKindAdjusted;
    return kind;
}
