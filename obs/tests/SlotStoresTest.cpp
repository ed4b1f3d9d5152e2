#include "obs/slots/MultibeamObsStore.h"
#include "obs/slots/NavObsStore.h"
#include "obs/slots/PosObsStore.h"
#include "obs/slots/SbeObsStore.h"
#include "obs/slots/SlotReads.h"
#include "obs/slots/TimeTagStore.h"
#include "obs/slots/VruObsStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A decoder of two slots of each kind, filled as a decoder fills them while decoding.
struct TwoOfEach : Vek::obs::PosObsStore<2>,
                   Vek::obs::NavObsStore<2>,
                   Vek::obs::VruObsStore<2>,
                   Vek::obs::TimeTagStore<2>,
                   Vek::obs::SbeObsStore<2>
{
    TwoOfEach()
    {
        Vek::obs::PosSlot& p = m_posSlots[1];
        p.updated = true;
        p.name = "GNSS";
        p.latitude = 52.5;
        p.longitude = 4.25;
        p.height = 12.5;
        p.fixQuality = 4;
        p.heightStdDev = 0.03;
        p.ellipseOrientation = 30.0;
        p.satellites[11] = 31;
        p.dopTypes[5] = 2;
        p.dopValues[5] = 0.8;
        p.referenceStations[8] = 7;
        p.time.wYear = 2024;
        p.gpsTime.wSecond = 18;
        Vek::obs::NavSlot& n = m_navSlots[1];
        n.updated = true;
        n.name = "HDG";
        n.value = 123.0;
        n.stdDev = 0.2;
        n.time.wHour = 12;
        Vek::obs::VruSlot& v = m_vruSlots[1];
        v.updated = v.hasRoll = v.hasHeave = true;
        v.roll = 1.5;
        v.pitchStdDev = 0.01;
        v.heave = -0.25;
        v.time.wMinute = 5;
        Vek::obs::TimeTagSlot& t = m_timeTagSlots[1];
        t.valid = true;
        t.text = "PPS";
        t.time.wMilliseconds = 250;
        Vek::obs::SbeSlot& b = m_sbeSlots[1];
        b.hasData = true;
        b.name = "2";
        b.time.wDay = 3;
        b.depth = 10.5;
        b.secondValue = 11.25;
        b.counter = 77;
        b.value1 = 1480.0;
        b.value2 = 1.5f;
        b.value3 = -0.25f;
        b.value4 = 0.2f;
        b.value2Valid = b.value4Valid = true;
    }
};

TEST(SlotStores, AnswerEveryGetterFromItsSlot)
{
    TwoOfEach d;
    EXPECT_EQ(d.GetPosObsCount(), 2);
    EXPECT_TRUE(d.IsPosObsUpdated(1));
    EXPECT_FALSE(d.IsPosObsUpdated(0));
    EXPECT_EQ(d.GetPosObsName(1), "GNSS");
    EXPECT_TRUE(d.IsGeographic(1));
    EXPECT_FALSE(d.IsGridPosition(1));
    EXPECT_EQ(d.GetLatitude(1), 52.5);
    EXPECT_EQ(d.GetLongitude(1), 4.25);
    EXPECT_EQ(d.GetHeight(1), 12.5);
    EXPECT_EQ(d.GetFixQuality(1), 4);
    EXPECT_EQ(d.GetHeightStdDev(1), 0.03);
    EXPECT_EQ(d.GetErrorEllipseOrientation(1), 30.0);
    EXPECT_EQ(d.GetSatelliteId(1, 11), 31);
    EXPECT_EQ(d.GetDopType(1, 5), 2);
    EXPECT_EQ(d.GetDopType(1, 0), -1);
    EXPECT_EQ(d.GetDopValue(1, 5), 0.8);
    EXPECT_EQ(d.GetReferenceStationId(1, 8), 7);
    EXPECT_EQ(d.GetPosObsTime(1).wYear, 2024);
    EXPECT_EQ(d.GetPosObsGpsTime(1).wSecond, 18);

    EXPECT_EQ(d.GetNavObsCount(), 2);
    EXPECT_TRUE(d.IsNavObsUpdated(1));
    EXPECT_EQ(d.GetNavObsName(1), "HDG");
    EXPECT_EQ(d.GetNavObsValue(1), 123.0);
    EXPECT_EQ(d.GetNavObsStdDev(1), 0.2);
    EXPECT_EQ(d.GetNavObsTime(1).wHour, 12);

    EXPECT_EQ(d.GetVruObsCount(), 2);
    EXPECT_TRUE(d.IsVruObsUpdated(1));
    EXPECT_TRUE(d.HasRoll(1));
    EXPECT_FALSE(d.HasPitch(1));
    EXPECT_TRUE(d.HasHeave(1));
    EXPECT_EQ(d.GetRoll(1), 1.5);
    EXPECT_EQ(d.GetPitchStdDev(1), 0.01);
    EXPECT_EQ(d.GetHeave(1), -0.25);
    EXPECT_EQ(d.GetVruObsTime(1).wMinute, 5);

    EXPECT_EQ(d.GetTimeTagCount(), 2);
    EXPECT_TRUE(d.IsTimeTagValid(1));
    EXPECT_FALSE(d.IsTimeTagValid(0));
    EXPECT_EQ(d.GetTimeTagText(1), "PPS");
    EXPECT_EQ(d.GetTimeTag(1).wMilliseconds, 250);

    EXPECT_EQ(d.GetChannelCount(), 2);
    EXPECT_TRUE(d.HasData(1));
    EXPECT_FALSE(d.HasData(0));
    EXPECT_EQ(d.GetChannelName(1), "2");
    SYSTEMTIME time{};
    double depth = 0, second = 0, value1 = 0;
    int32_t counter = 0;
    float value2 = 0, value3 = 0, value4 = 0;
    d.GetSounding(1, time, depth, second, counter, value1, value2, value3, value4);
    EXPECT_EQ(time.wDay, 3);
    EXPECT_EQ(depth, 10.5);
    EXPECT_EQ(second, 11.25);
    EXPECT_EQ(counter, 77);
    EXPECT_EQ(value1, 1480.0);
    EXPECT_EQ(value2, 1.5f);
    EXPECT_EQ(value3, -0.25f);
    EXPECT_EQ(value4, 0.2f);
    EXPECT_FALSE(d.IsOptionalValue1Valid(1));
    EXPECT_TRUE(d.IsOptionalValue2Valid(1));
    EXPECT_FALSE(d.IsOptionalValue3Valid(1));
    EXPECT_TRUE(d.IsOptionalValue4Valid(1));
    EXPECT_FALSE(d.IsOptionalValue2Valid(0));
}

// A channel that asks beyond the slots or their entries reads nothing rather than memory past them.
TEST(SlotStores, IndexOutsideTheSlotsReadsAnEmptySlot)
{
    TwoOfEach d;
    for (int index : {-1, 2, 1000})
    {
        SCOPED_TRACE(index);
        EXPECT_FALSE(d.IsPosObsUpdated(index));
        EXPECT_EQ(d.GetLatitude(index), 0.0);
        EXPECT_EQ(d.GetDopType(index, 0), -1);
        EXPECT_FALSE(d.IsNavObsUpdated(index));
        EXPECT_EQ(d.GetNavObsValue(index), 0.0);
        EXPECT_FALSE(d.IsVruObsUpdated(index));
        EXPECT_EQ(d.GetHeave(index), 0.0);
        EXPECT_FALSE(d.IsTimeTagValid(index));
        EXPECT_EQ(d.GetTimeTagText(index), "");
        EXPECT_FALSE(d.HasData(index));
        EXPECT_EQ(d.GetChannelName(index), "");
        EXPECT_FALSE(d.IsOptionalValue4Valid(index));
        SYSTEMTIME time{};
        double depth = -1, second = -1, value1 = -1;
        int32_t counter = -1;
        float value2 = -1, value3 = -1, value4 = -1;
        d.GetSounding(index, time, depth, second, counter, value1, value2, value3, value4);
        EXPECT_EQ(depth, 0.0);
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(value4, 0.0f);
    }
    for (int entry : {-1, 12, 99})
    {
        SCOPED_TRACE(entry);
        EXPECT_EQ(d.GetSatelliteId(1, entry), 0);
        EXPECT_EQ(d.GetDopType(1, entry), -1);
        EXPECT_EQ(d.GetDopValue(1, entry), 0.0);
        EXPECT_EQ(d.GetReferenceStationId(1, entry), 0);
    }
}

// Beam getters read the stored entries; a beam or system outside them leaves the caller's values and gives
// no entries to copy.
TEST(SlotStores, MultibeamBeamsAnswerFromTheirEntries)
{
    Vek::obs::MultibeamObsStore<2> d;
    d.m_multibeamSlots[0].beams = {{0.5, 1.0, 2.0, 3.0, 4.0, 7, 0, 0, 0, 1},
                                   {0.6, 5.0, 6.0, 7.0, 8.0, 9, 0, 0, 0, 2}};
    EXPECT_EQ(d.GetBeamCount(0), 2);
    EXPECT_EQ(d.GetBeamEntries(0), d.m_multibeamSlots[0].beams.data());
    int32_t number = -1;
    double offset = -1, v1 = -1, v2 = -1, v3 = -1, v4 = -1;
    uint8_t quality = 0;
    d.GetBeamRangeAngle(0, 1, number, offset, v1, v2, v3, v4, quality);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(offset, 0.6);
    EXPECT_EQ(v1, 5.0);
    EXPECT_EQ(v3, 7.0);
    EXPECT_EQ(v4, 8.0);
    EXPECT_EQ(quality, 9);
    for (const auto& [system, beam] : {std::pair{0, 2}, {0, -1}, {1, 0}, {5, 0}})
    {
        d.GetBeamRangeAngle(system, beam, number, offset, v1, v2, v3, v4, quality);
        EXPECT_EQ(number, 2) << system << "/" << beam;
    }
    EXPECT_EQ(d.GetBeamEntries(1), nullptr);
    EXPECT_EQ(d.GetBeamEntries(5), nullptr);
}

// Only the getter of the ping's beam data type answers: a range/angle ping asked for XYZ beams gives no
// ranges as coordinates, and a data type of no getter answers through none.
TEST(SlotStores, MultibeamBeamsAnswerOnlyThroughTheGetterOfTheirDataType)
{
    const struct
    {
        uint16_t type;
        bool rangeAngle, xyz, type21;
    } rows[] = {{0, true, false, false}, {2, true, false, false},  {3, true, false, false},
                {1, false, true, false}, {21, false, false, true}, {7, false, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        Vek::obs::MultibeamObsStore<1> d;
        d.m_multibeamSlots[0].beamDataType = row.type;
        d.m_multibeamSlots[0].beams = {{0.5, 1.0, 2.0, 3.0, 4.0, 7, 0, 0, 0, 1}};
        int32_t number = -1;
        double offset = -1, v1 = -1, v2 = -1, v3 = -1, v4 = -1;
        uint8_t quality = 0;
        d.GetBeamRangeAngle(0, 0, number, offset, v1, v2, v3, v4, quality);
        EXPECT_EQ(number == 1, row.rangeAngle);
        number = -1;
        d.GetBeamXyz(0, 0, number, offset, v1, v2, v3, v4, quality);
        EXPECT_EQ(number == 1, row.xyz);
        number = -1;
        d.GetBeamType21(0, 0, number, offset, v1, v4, quality);
        EXPECT_EQ(number == 1, row.type21);
    }
}

// A store decoder whose position getters are the store's own, so that it answers values and entries in one
// copy each; its slot 0 is a grid position.
struct EntriesInOneCopy : TwoOfEach
{
    EntriesInOneCopy()
    {
        m_posSlots[0].geographic = false;
        m_posSlots[0].grid = true;
        m_posSlots[0].latitude = 9.0;
        m_posSlots[0].easting = 500000.0;
        m_posSlots[0].satelliteCount = 5;
    }
    void GetPosObsValues(int index, PosObsValues& values) override { CopyPosSlotValues(index, values); }
    void GetPosObsEntries(int index, PosObsEntries& entries) override { CopyPosSlotEntries(index, entries); }
};

// The values of one call are those the getters give one by one, from the store's copy and from the
// interface's own reads alike: for a geographic slot, a grid one (no position) and indices outside the slots.
TEST(SlotStores, ValuesInOneCallAreThoseOfTheGetters)
{
    EntriesInOneCopy d;
    const auto text = [](const PosObsValues& v)
    {
        char line[400];
        std::snprintf(line, sizeof line, "%d-%d %d:%d %d %g %g %g %d %g %g %g %g %g %g %g %g %d",
                      v.time.wYear, v.time.wDay, v.gpsTime.wSecond, v.gpsTime.wMilliseconds, v.geographic,
                      v.latitude, v.longitude, v.height, v.fixQuality, v.stdDev, v.correctionAge,
                      v.latitudeStdDev, v.longitudeStdDev, v.heightStdDev, v.ellipseMajor, v.ellipseMinor,
                      v.ellipseOrientation, v.satelliteCount);
        return std::string(line);
    };
    const struct
    {
        int index;
        const char* expected;
    } cases[] = {
        {1, "2024-0 18:0 1 52.5 4.25 12.5 4 0 0 0 0 0.03 0 0 30 0"},
        {0, "0-0 0:0 0 -1 -1 -1 0 0 0 0 0 0 0 0 0 5"},
        {-1, "0-0 0:0 1 0 0 0 0 0 0 0 0 0 0 0 0 0"},
        {2, "0-0 0:0 1 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        PosObsValues copied;
        PosObsValues read;
        copied.latitude = copied.longitude = copied.height = read.latitude = read.longitude = read.height =
            -1.0;
        d.GetPosObsValues(c.index, copied);
        d.IPosObsDecoder::GetPosObsValues(c.index, read);
        EXPECT_EQ(text(copied), c.expected);
        EXPECT_EQ(text(read), c.expected);
    }
}

// The entries of one call are those the entry getters give one by one, from the store's copy and from the
// interface's own loop alike: for a filled slot, an empty one and indices outside the slots.
TEST(SlotStores, EntriesInOneCallAreThoseOfTheEntryGetters)
{
    EntriesInOneCopy d;
    for (int index : {1, 0, -1, 2})
    {
        SCOPED_TRACE(index);
        PosObsEntries copied;
        PosObsEntries looped;
        for (PosObsEntries* entries : {&copied, &looped})
        {
            entries->satellites.fill(99);
            entries->dopTypes.fill(99);
            entries->dopValues.fill(99.0);
            entries->referenceStations.fill(99);
        }
        d.GetPosObsEntries(index, copied);
        d.IPosObsDecoder::GetPosObsEntries(index, looped);
        EXPECT_EQ(copied.satellites, looped.satellites);
        EXPECT_EQ(copied.dopTypes, looped.dopTypes);
        EXPECT_EQ(copied.dopValues, looped.dopValues);
        EXPECT_EQ(copied.referenceStations, looped.referenceStations);
        EXPECT_EQ(copied.satellites[11], index == 1 ? 31 : 0);
        EXPECT_EQ(copied.dopTypes[5], index == 1 ? 2 : -1);
        EXPECT_EQ(copied.dopValues[5], index == 1 ? 0.8 : 0.0);
        EXPECT_EQ(copied.referenceStations[8], index == 1 ? 7 : 0);
    }
}

// A decoder that computes its motion time and calls every sensor updated: what it gives to the slot reads
// comes from the slots, what it leaves out through its own getters.
template <unsigned Reads> struct OwnMotionTime : Vek::obs::VruSlotReads<2, Reads>
{
    OwnMotionTime()
    {
        this->m_vruSlots[1].updated = true;
        this->m_vruSlots[1].hasRoll = true;
        this->m_vruSlots[1].time.wYear = 2024;
    }
    SYSTEMTIME GetVruObsTime(int) override
    {
        SYSTEMTIME time{};
        time.wYear = 1999;
        return time;
    }
    bool IsVruObsUpdated(int) override { return true; }
};

TEST(SlotStores, SlotReadsTakeFromTheSlotsOnlyWhatTheDecoderGivesThem)
{
    OwnMotionTime<Vek::obs::kUpdatedSlots> walk;
    OwnMotionTime<Vek::obs::kSlotValues> values;
    OwnMotionTime<Vek::obs::kAllSlotReads> both;
    const auto first = [](IVruObsDecoder& d) { return d.NextUpdatedVruObs(0); };
    const auto year = [](IVruObsDecoder& d)
    {
        VruObsValues read;
        d.GetVruObsValues(1, read);
        return read.time.wYear;
    };
    EXPECT_EQ(first(walk), 1);
    EXPECT_EQ(year(walk), 1999);
    EXPECT_EQ(first(values), 0);
    EXPECT_EQ(year(values), 2024);
    EXPECT_EQ(first(both), 1);
    EXPECT_EQ(year(both), 2024);
}

// A decoder that leaves its slots to be filled on the first read: each fill writes the datagram's number.
struct FilledOnRead : Vek::obs::PosObsStore<1>, Vek::obs::NavObsStore<1>, Vek::obs::VruObsStore<1>
{
    void Decoded()
    {
        ++datagram;
        SetPosSlotsPending();
        SetNavSlotsPending();
        SetVruSlotsPending();
    }
    void FillPosSlotsOnRead() override
    {
        m_posSlots[0].latitude = ++fills[0];
        m_posSlots[0].height = datagram;
    }
    void FillNavSlotsOnRead() override
    {
        m_navSlots[0].value = ++fills[1];
        m_navSlots[0].stdDev = datagram;
    }
    void FillVruSlotsOnRead() override
    {
        m_vruSlots[0].roll = ++fills[2];
        m_vruSlots[0].pitch = datagram;
    }

    int datagram = 0;
    std::array<int, 3> fills{};
};

// Each kind is filled once, on its first read after a decode, whichever getter (or index) reads it first,
// and never for a kind no one reads.
TEST(SlotStores, PendingSlotsAreFilledOnceOnTheirFirstRead)
{
    const struct
    {
        int kind;
        double (*read)(FilledOnRead&, int);
        double (*second)(FilledOnRead&);
    } cases[] = {
        {0, [](FilledOnRead& d, int i) { return d.GetLatitude(i); },
         [](FilledOnRead& d) { return d.GetHeight(0); }},
        {1, [](FilledOnRead& d, int i) { return d.GetNavObsValue(i); },
         [](FilledOnRead& d) { return d.GetNavObsStdDev(0); }},
        {2, [](FilledOnRead& d, int i) { return d.GetRoll(i); },
         [](FilledOnRead& d) { return d.GetPitch(0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        FilledOnRead d;
        d.Decoded();
        d.Decoded();
        EXPECT_EQ(c.read(d, 5), 0.0);
        EXPECT_EQ(c.read(d, 0), 1.0);
        EXPECT_EQ(c.second(d), 2.0);
        d.Decoded();
        EXPECT_EQ(c.second(d), 3.0);
        EXPECT_EQ(c.read(d, 0), 2.0);
        std::array<int, 3> expected{};
        expected[static_cast<size_t>(c.kind)] = 2;
        EXPECT_EQ(d.fills, expected);
    }
}
// A store decoder that answers the channels' one-call reads from its slots, with a count of its own that
// may be below its slots' and updated flags that its fill on the first read sets.
struct ReadInOneCall : Vek::obs::PosObsStore<3>, Vek::obs::NavObsStore<3>, Vek::obs::VruObsStore<3>
{
    int GetPosObsCount() override { return count; }
    int GetNavObsCount() override { return count; }
    int GetVruObsCount() override { return count; }
    int NextUpdatedPosObs(int index) override { return NextUpdatedPosSlot(index); }
    int NextUpdatedNavObs(int index) override { return NextUpdatedNavSlot(index); }
    void GetNavObsValues(int index, NavObsValues& values) override { CopyNavSlotValues(index, values); }
    int NextUpdatedVruObs(int index) override { return NextUpdatedVruSlot(index); }
    void GetVruObsValues(int index, VruObsValues& values) override { CopyVruSlotValues(index, values); }
    void Decoded()
    {
        m_posSlots[0].updated = m_navSlots[0].updated = m_vruSlots[0].updated = true;
        SetPosSlotsPending();
        SetNavSlotsPending();
        SetVruSlotsPending();
    }
    void FillPosSlotsOnRead() override { m_posSlots[2].updated = true; }
    void FillNavSlotsOnRead() override
    {
        m_navSlots[2].updated = true;
        m_navSlots[2].value = 7.5;
        m_navSlots[2].stdDev = 0.25;
        m_navSlots[2].time.wHour = 3;
    }
    void FillVruSlotsOnRead() override
    {
        Vek::obs::VruSlot& v = m_vruSlots[2];
        v.updated = v.hasPitch = true;
        v.pitch = 1.25;
        v.pitchStdDev = 0.5;
        // Kept in the slot, but no value of a sensor that gives no roll.
        v.roll = 4.0;
        v.rollStdDev = 9.0;
        v.time.wMinute = 7;
    }

    int count = 3;
};

// Walked from the slots or through the getters, the updated slots are the same, filled first and never
// past the decoder's own count; the values of one call are the getters', a value not given 0 with -1.
TEST(SlotStores, OneCallReadsWalkTheUpdatedSlotsWithinTheDecodersCount)
{
    const struct
    {
        int count;
        std::vector<int> updated;
    } cases[] = {{3, {0, 2}}, {2, {0}}, {0, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        ReadInOneCall d;
        d.count = c.count;
        d.Decoded();
        const auto walk = [](auto next)
        {
            std::vector<int> indices;
            for (int i = next(-1); i >= 0 && indices.size() < 4; i = next(i + 1))
                indices.push_back(i);
            return indices;
        };
        EXPECT_EQ(walk([&](int i) { return d.NextUpdatedPosObs(i); }), c.updated);
        EXPECT_EQ(walk([&](int i) { return d.NextUpdatedNavObs(i); }), c.updated);
        EXPECT_EQ(walk([&](int i) { return d.NextUpdatedVruObs(i); }), c.updated);
        EXPECT_EQ(walk([&](int i) { return d.IPosObsDecoder::NextUpdatedPosObs(i); }), c.updated);
        EXPECT_EQ(walk([&](int i) { return d.INavObsDecoder::NextUpdatedNavObs(i); }), c.updated);
        EXPECT_EQ(walk([&](int i) { return d.IVruObsDecoder::NextUpdatedVruObs(i); }), c.updated);
    }
    ReadInOneCall d;
    d.Decoded();
    for (int index : {2, 1, -1, 3})
    {
        SCOPED_TRACE(index);
        NavObsValues copied, read;
        d.GetNavObsValues(index, copied);
        d.INavObsDecoder::GetNavObsValues(index, read);
        for (const NavObsValues* v : {&copied, &read})
        {
            EXPECT_EQ(v->value, index == 2 ? 7.5 : 0.0);
            EXPECT_EQ(v->stdDev, index == 2 ? 0.25 : 0.0);
            EXPECT_EQ(v->time.wHour, index == 2 ? 3 : 0);
        }
        VruObsValues motion, motionRead;
        d.GetVruObsValues(index, motion);
        d.IVruObsDecoder::GetVruObsValues(index, motionRead);
        for (const VruObsValues* v : {&motion, &motionRead})
        {
            EXPECT_EQ(v->hasPitch, index == 2);
            EXPECT_EQ(v->pitch, index == 2 ? 1.25 : 0.0);
            EXPECT_EQ(v->pitchStdDev, index == 2 ? 0.5 : -1.0);
            EXPECT_FALSE(v->hasRoll);
            EXPECT_EQ(v->roll, 0.0);
            EXPECT_EQ(v->rollStdDev, -1.0);
            EXPECT_EQ(v->time.wMinute, index == 2 ? 7 : 0);
        }
    }
}
} // namespace
