#include "driver/QuantityTags.h"

#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using Vek::driver::AssignPacketizedQuantityTags;
using Vek::driver::AssignQuantityTags;

constexpr int kSpeedLog = 30;
constexpr int kAccelerationVelocity = 42;

class QuantityTags : public ::testing::Test
{
protected:
    ~QuantityTags() override
    {
        definitions.DeleteAll();
        systems.DeleteAll();
    }

    sObsDef& Add(int type, const char* slot1 = "", const char* slot2 = "", int systemId = 0)
    {
        auto* d = new sObsDef{};
        d->type = type;
        d->systemId = systemId;
        std::strcpy(d->tag1, slot1);
        std::strcpy(d->tag2, slot2);
        definitions.AddTail(d);
        return *d;
    }
    void AddSystem(int id, int systemType)
    {
        auto* s = new sSysDef;
        s->systemId = id;
        s->systemType = systemType;
        systems.AddTail(s);
    }

    CObsDefList definitions;
    CSysDefList systems;
};

TEST_F(QuantityTags, EachDecoderTypeTagsItsQuantities)
{
    struct Case
    {
        int decoderType;
        int obsType;
        const char* slot1Before;
        const char* slot2Before;
        const char* slot1;
        const char* slot2;
    } cases[] = {
        {4, 11, "X", "Y", "GYRO", ""},
        {22, 101, "", "old", "ACC_Z", ""},
        {12, 31, "", "", "POS", ""},
        {16, 109, "", "", "VEL_N", ""},
        {14, 2, "mine", "kept", "mine", "kept"}, // a type without a tag
        {20, 106, "", "", "ROT_Y", ""},
        {20, 11, "mine", "", "mine", ""},
        {27, 59, "", "", "TIDE", ""},
        {33, 56, "mine", "", "mine", ""},
        {31, 11, "  ", "x", "0", ""},
        {31, 11, "DUAL", "x", "DUAL", ""}, // a user's first slot stays, the second is emptied
        {32, 30, "A", "B", "0", ""},
        {31, 30, "A", "B", "A", "B"},
        {32, 103, "", "", "VELO_Y", ""},
        {31, 81, "", "", "SV", ""},
        {35, 11, "GNSS", "", "GNSS", "HEADING"},
        {35, 56, "GNSS", "", "GNSS", "TOT_SPEED"},
        {35, 107, "", "", "", "ROT_Z"},
        {35, 30, "GNSS", "z", "GNSS", "z"},
        {1, 11, "user", "", "user", ""}, // decoder types without a rule
        {23, 11, "user", "", "user", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "decoder " << c.decoderType << " observation " << c.obsType << " '"
                                        << c.slot1Before << "'");
        definitions.DeleteAll();
        const sObsDef& d = Add(c.obsType, c.slot1Before, c.slot2Before);
        AssignQuantityTags(c.decoderType, definitions, systems);
        EXPECT_STREQ(d.tag1, c.slot1);
        EXPECT_STREQ(d.tag2, c.slot2);
    }
}

TEST_F(QuantityTags, VerticalSpeedTagFollowsTheSystemType)
{
    AddSystem(5, kSpeedLog);
    AddSystem(6, kAccelerationVelocity);
    AddSystem(7, 1);
    const sObsDef& log = Add(77, "S", "", 5);
    const sObsDef& sensor = Add(77, "S", "", 6);
    const sObsDef& other = Add(77, "S", "old", 7);
    const sObsDef& missing = Add(77, "S", "old", 99);
    AssignQuantityTags(35, definitions, systems);
    EXPECT_STREQ(log.tag2, "VER_SPEED");
    EXPECT_STREQ(sensor.tag2, "VELO_D");
    EXPECT_STREQ(other.tag2, "old");
    EXPECT_STREQ(missing.tag2, "old");
    EXPECT_STREQ(log.tag1, "S");
}

TEST_F(QuantityTags, PacketizedNamesAreCutToTheSlot)
{
    const sObsDef& named = Add(11, "", "x");
    const sObsDef& longName = Add(105);
    const sObsDef& unnamed = Add(56, "mine", "kept");
    AssignPacketizedQuantityTags(definitions, {{11, "HDG"}, {105, "RATE_OF_TURN_X"}});
    EXPECT_STREQ(named.tag1, "HDG");
    EXPECT_STREQ(named.tag2, "");
    EXPECT_STREQ(longName.tag1, "RATE_OF_TU");
    EXPECT_STREQ(unnamed.tag1, "mine");
    EXPECT_STREQ(unnamed.tag2, "kept");
}
} // namespace
