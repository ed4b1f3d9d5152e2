/*
 * Writes fixed quantity names into the tags of observation definitions, in place.
 * AssignQuantityTags finds the rule in the decoder type's row: the navigation rule puts the name
 * into the second tag and keeps the first, while the other rules work on the first tag and empty
 * the second. QuantityTagAdvice reads the second tag back to explain that change, so it is meant
 * for definitions the rule has already gone through. AssignPacketizedQuantityTags takes its names
 * from a map instead of a rule.
 */
#include "driver/QuantityTags.h"

#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "driver/DecoderTypes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>

namespace Vek::driver
{
namespace
{
constexpr int kSystemTypeSpeedLog = 30;
constexpr int kSystemTypeAccelerationVelocity = 42;

// At most 10 characters and the terminating zero; the second slot is emptied.
void SetSlot1(sObsDef& definition, const std::string& text)
{
    const size_t length = std::min<size_t>(text.size(), sizeof(definition.tag1) - 1);
    std::memcpy(definition.tag1, text.data(), length);
    definition.tag1[length] = '\0';
    definition.tag2[0] = '\0';
}

// Leaves the first tag as it is, so the name is added to what was typed there; a name too long for
// the array is cut.
void SetSlot2(sObsDef& definition, const char* text)
{
    const size_t length = std::min(std::strlen(text), sizeof(definition.tag2) - 1);
    std::memcpy(definition.tag2, text, length);
    definition.tag2[length] = '\0';
}

bool IsBlank(const char* text, size_t capacity)
{
    // The capacity bounds the scan even when the array has no terminating zero. An empty text
    // counts as blank.
    for (size_t i = 0; i < capacity && text[i] != '\0'; ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The three axis tags of types first .. first + 2; nullptr outside them.
const char* Axis(int type, int first, const char* x, const char* y, const char* z)
{
    if (type == first)
        return x;
    if (type == first + 1)
        return y;
    return type == first + 2 ? z : nullptr;
}

// The tags of the accelerations and rates of turn, which every rule names alike.
const char* AccelerationOrRate(int type)
{
    // Covers types 99 to 101 and 105 to 107. The types between, 102 to 104, give nullptr here, and
    // InsSlot1 names them itself.
    if (const char* acc = Axis(type, 99, "ACC_X", "ACC_Y", "ACC_Z"))
        return acc;
    return Axis(type, 105, "ROT_X", "ROT_Y", "ROT_Z");
}

// Gives nullptr for a type the rule has no name for, which makes the caller leave both tags of
// that definition untouched.
const char* CommonSlot1(int type)
{
    switch (type)
    {
    case 8:
        return "ANG";
    case 11:
        return "GYRO";
    case 30:
    case 31:
    case 32:
        return "POS";
    case 51:
        return "ROVDEP";
    case 52:
        return "ROVALT";
    case 56:
        return "SPD";
    case 59:
        return "TIDE";
    case 77:
        return "VEL_U";
    case 108:
        return "VEL_E";
    case 109:
        return "VEL_N";
    default:
        break;
    }
    return AccelerationOrRate(type);
}

// Writes the tag itself instead of returning a name, because the result for type 11 depends on the
// tag already there.
void InsSlot1(bool positionSlots, sObsDef& d)
{
    const int type = d.type;
    const char* tag = nullptr;
    switch (type)
    {
    case 11:
        // A typed first tag is kept and only the second is emptied; a blank one becomes "0".
        if (IsBlank(d.tag1, sizeof(d.tag1)))
            SetSlot1(d, "0");
        else
            d.tag2[0] = '\0';
        return;
    case 30:
    case 31:
    case 32:
        // Without positionSlots the tag stays nullptr, so the position types keep both their tags.
        tag = positionSlots ? "0" : nullptr;
        break;
    case 77:
        // The common rule calls the same type "VEL_U", so the names of one rule cannot stand in
        // for those of another.
        tag = "VELO_D";
        break;
    case 81:
        tag = "SV";
        break;
    case 108:
        tag = "VELO_E";
        break;
    case 109:
        tag = "VELO_N";
        break;
    default:
        tag = AccelerationOrRate(type);
        if (tag == nullptr)
            tag = Axis(type, 102, "VELO_X", "VELO_Y", "VELO_Z");
        break;
    }
    if (tag != nullptr)
        SetSlot1(d, tag);
}

void NavigationSlot2(sObsDef& d, const CSysDefList& systems)
{
    const int type = d.type;
    const char* tag = nullptr;
    switch (type)
    {
    case 8:
        tag = "TRK_ANGLE";
        break;
    case 11:
        tag = "HEADING";
        break;
    case 56:
        tag = "TOT_SPEED";
        break;
    case 77:
        // The name for type 77 depends on the system the definition belongs to. An unknown system,
        // or one of another type than these two, leaves tag at nullptr and the second tag as it
        // was.
        if (const sSysDef* system = systems.GetSystem(d.systemId))
        {
            if (system->systemType == kSystemTypeSpeedLog)
                tag = "VER_SPEED";
            else if (system->systemType == kSystemTypeAccelerationVelocity)
                tag = "VELO_D";
        }
        break;
    case 108:
        tag = "VELO_E";
        break;
    case 109:
        tag = "VELO_N";
        break;
    default:
        tag = AccelerationOrRate(type);
        break;
    }
    if (tag != nullptr)
        SetSlot2(d, tag);
}

void ForEachDefinition(CObsDefList& definitions, const std::function<void(sObsDef&)>& visit)
{
    POSITION at = definitions.GetHeadPosition();
    // GetNext returns the current entry and moves the position on, so visit receives the list's
    // own entry and its changes stay in the list.
    while (at != nullptr)
        visit(*static_cast<sObsDef*>(definitions.GetNext(at)));
}
} // namespace

void AssignQuantityTags(int decoderType, CObsDefList& definitions, const CSysDefList& systems)
{
    const DecoderRow* row = FindDecoderRow(decoderType);
    // A type without a row is treated like a row without a rule: nothing changes.
    const QuantityTagRule rule = row ? row->quantityTags : QuantityTagRule::None;
    if (rule == QuantityTagRule::None)
        return;
    ForEachDefinition(definitions,
                      [&](sObsDef& d)
                      {
                          const char* tag = nullptr;
                          switch (rule)
                          {
                          case QuantityTagRule::Common:
                              tag = CommonSlot1(d.type);
                              break;
                          case QuantityTagRule::RatesOfTurn:
                              tag = Axis(d.type, 105, "ROT_X", "ROT_Y", "ROT_Z");
                              break;
                          case QuantityTagRule::Tide:
                              tag = d.type == 59 ? "TIDE" : nullptr;
                              break;
                          case QuantityTagRule::Inertial:
                          case QuantityTagRule::InertialWithPositions:
                              // The inertial and navigation rules write the tags themselves, so
                              // they leave here; the return ends the visit of this one definition,
                              // not the walk through the list.
                              InsSlot1(rule == QuantityTagRule::InertialWithPositions, d);
                              return;
                          case QuantityTagRule::Navigation:
                              NavigationSlot2(d, systems);
                              return;
                          case QuantityTagRule::None:
                              return;
                          }
                          // The remaining rules only choose a name, and a type they do not name
                          // keeps its tags.
                          if (tag != nullptr)
                              SetSlot1(d, tag);
                      });
}

std::string QuantityTagAdvice(int decoderType, const sObsDef& definition)
{
    const DecoderRow* row = FindDecoderRow(decoderType);
    if (!row || row->quantityTags != QuantityTagRule::Navigation)
        return {};
    // The rule's name, as it set it into the second slot.
    const std::string added(definition.tag2, strnlen(definition.tag2, sizeof(definition.tag2)));
    if (added.empty())
        return {};
    std::string advice =
        std::string(row->keyword) + " adds the quantity's name " + added + " to the first tag";
    // strnlen stops at the array's size, so a tag that fills its array without a zero is still
    // read within bounds.
    const std::string first(definition.tag1, strnlen(definition.tag1, sizeof(definition.tag1)));
    // The longest start of the name the first tag ends in, of a few letters so that a chance letter is not
    // taken for it, with a tag of its own before it.
    constexpr size_t kFewest = 3;
    // Tries the longest start first. With "VESSELHEAD" and HEADING the lengths 7, 6 and 5 fail and
    // 4 matches "HEAD", which gives "VESSEL HEADING". For an empty first tag the subtraction wraps
    // to the largest size_t, min then picks the name's length, and the test against first.size()
    // ends the loop before any substr.
    for (size_t length = std::min(added.size(), first.size() - 1); length >= kFewest && first.size() > length;
         --length)
        if (first.ends_with(std::string_view(added).substr(0, length)))
            return advice + ": write " + first.substr(0, first.size() - length) + " " + added;
    // No start of the name was recognised, so the advice says what was added without proposing
    // tags.
    return advice;
}

void AssignPacketizedQuantityTags(CObsDefList& definitions, const std::map<int, std::string>& names)
{
    ForEachDefinition(definitions,
                      [&](sObsDef& d)
                      {
                          const auto found = names.find(d.type);
                          // Types missing from the map keep both tags; a name longer than the
                          // first tag is cut by SetSlot1.
                          if (found != names.end())
                              SetSlot1(d, found->second);
                      });
}
} // namespace Vek::driver
