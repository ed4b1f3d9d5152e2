#include "navmath/LeverArm.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "obs/tests/RingRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace RingTest;

void Fill(CNavRingBuffer& ring, std::initializer_list<std::pair<double, double>> samples)
{
    ring.Init(500);
    for (const auto& [seconds, value] : samples)
        EXPECT_TRUE(ring.Add(Nav(seconds, value)));
}

void Add(CVRURingBuffer& ring, sVruObsRecord record)
{
    ring.Add(record);
}

TEST(RingBuffer, TheRecordAfterAFullRingGoesToSlotZero)
{
    CNavRingBuffer ring;
    ring.Init(500);
    for (int k = 0; k < 500; ++k)
        ring.Add(Nav(k, k));
    EXPECT_EQ(ring.GetWritePosition(), 500);
    EXPECT_EQ(ring.GetCount(), 500);
    ring.Add(Nav(500, 500));
    EXPECT_EQ(ring.GetWritePosition(), 1);
    EXPECT_EQ(ring.GetCount(), 500);
    sNavObsRecord slot0;
    std::memcpy(&slot0, ring.GetStorage(), sizeof slot0);
    EXPECT_EQ(slot0.value, 500.0);
    std::vector<int> slots;
    ring.CollectAll(slots);
    EXPECT_EQ(slots.front(), 1);
    EXPECT_EQ(slots.back(), 0);
    sNavObsRecord oldest;
    ASSERT_TRUE(ring.GetOldest(oldest));
    EXPECT_EQ(oldest.value, 1.0);
}

TEST(RingBuffer, AddChecks)
{
    CNavRingBuffer ring;
    Fill(ring, {{0, 1}, {1, 2}});
    EXPECT_FALSE(ring.Add(Nav(1, 9)));
    EXPECT_FALSE(ring.Add(Nav(0.5, 9)));
    EXPECT_EQ(ring.GetCount(), 2);
    // Without a valid value the record is stored but reported.
    EXPECT_FALSE(ring.Add(Nav(2, 3, -1.0f)));
    EXPECT_EQ(ring.GetCount(), 3);

    ring.SetAddCheckFlags(0);
    EXPECT_TRUE(ring.Add(Nav(-5, 42)));
    EXPECT_EQ(ring.GetCount(), 1);
    sNavObsRecord only;
    ASSERT_TRUE(ring.GetNewest(only));
    EXPECT_EQ(only.value, 42.0);
}

TEST(RingBuffer, RingsOfNoCapacityRefuseRecords)
{
    CNavRingBuffer none;
    EXPECT_FALSE(none.Add(Nav(0, 1)));
    CNavRingBuffer zero;
    zero.Init(0);
    EXPECT_FALSE(zero.Add(Nav(0, 1)));
    double value = 0;
    EXPECT_FALSE(zero.Interpolate(At(0), nullptr, value, 0, 0, -1));
}

TEST(RingBuffer, ConfigureClampsLatencyAndWindowOfMotionTypes)
{
    struct Case
    {
        int type;
        double latency, window, wantLatency, wantWindow;
    };
    for (const Case& c : {Case{46, 3, 90, 2, 60}, Case{47, -1, -5, -0.2, 0}, Case{48, 0.5, 10, 0.5, 10},
                          Case{1, 1.5, 10, 0, 0}})
    {
        sObsDef definition = Def(c.type);
        definition.parameter = c.latency;
        definition.ratioDenominator = c.window;
        definition.typeParameter[1] = 1;
        CVRURingBuffer ring(500, &definition, -1, -1, nullptr);
        EXPECT_DOUBLE_EQ(ring.GetLatency(), c.wantLatency) << c.type;
        EXPECT_DOUBLE_EQ(ring.GetBufferLength(), c.wantWindow) << c.type;
        EXPECT_EQ(ring.GetLeverArmConvention(), 1);
    }
}

TEST(RingBuffer, ConfigureTakesTheTypesDefaultTimeOutAndItsAngleRange)
{
    struct Case
    {
        int type;
        double scale, timeout, wantTimeout, wantMin, wantMax;
    };
    for (const Case& c : {Case{8, 0, -1, 5, 0, 360}, Case{8, 2, -1, 5, 0, 180}, Case{8, -1, -1, 5, -360, 0},
                          Case{49, 2, -1, 5, -90, 90}, Case{49, -2, -1, 5, -90, 90}, Case{46, 0, -1, 1, 0, 0},
                          Case{56, 0, 7, 7, 0, 0}, Case{56, 0, 0, 0, 0, 0}})
    {
        const sObsDef definition = Def(c.type, c.scale);
        CNavRingBuffer ring(10, &definition, c.timeout, -1, nullptr);
        SCOPED_TRACE(testing::Message() << c.type << " scale " << c.scale);
        EXPECT_DOUBLE_EQ(ring.GetTimeout(), c.wantTimeout);
        EXPECT_DOUBLE_EQ(ring.GetAngleMinimum(), c.wantMin);
        EXPECT_DOUBLE_EQ(ring.GetAngleMaximum(), c.wantMax);
        EXPECT_DOUBLE_EQ(ring.GetAngleWidth(), c.wantMax - c.wantMin);
        EXPECT_EQ(ring.GetExtrapolationLimit(), 0.0);
    }
}

TEST(RingBuffer, LeverArmOnlyForHeightsAndDepths)
{
    const sPoint3D offset{1, 2, 3};
    const sPoint3D zero{};
    const sObsDef height = Def(32);
    const sObsDef speed = Def(56);
    EXPECT_TRUE(CNavRingBuffer(5, &height, -1, -1, &offset).GetLeverArm());
    EXPECT_FALSE(CNavRingBuffer(5, &height, -1, -1, &zero).GetLeverArm());
    EXPECT_FALSE(CNavRingBuffer(5, &speed, -1, -1, &offset).GetLeverArm());
}

TEST(RingBuffer, FindIndexModes)
{
    CNavRingBuffer ring;
    Fill(ring, {{0, 0}, {10, 1}, {20, 2}, {30, 3}});
    struct Case
    {
        double seconds;
        int mode, want, wantIndex;
    };
    const Case cases[] = {
        {0, 2, 0, -1}, {0, 0, 2, 0},  {0, 1, 2, 0},  {0, 3, 2, 1},  {15, 0, 2, 1},  {15, 1, 2, 2},
        {15, 2, 2, 1}, {15, 3, 2, 2}, {20, 0, 2, 2}, {20, 2, 2, 1}, {20, 3, 2, 3},  {30, 3, 0, -1},
        {40, 0, 3, 3}, {40, 1, 0, 3}, {-5, 1, 3, 0}, {-5, 0, 0, 0}, {15, 9, 0, -1},
    };
    for (const Case& c : cases)
    {
        int index = 99;
        EXPECT_EQ(ring.FindIndex(At(c.seconds), index, c.mode), c.want) << c.seconds << " mode " << c.mode;
        if (c.want != 0 || c.wantIndex == -1)
        {
            EXPECT_EQ(index, c.wantIndex) << c.seconds << " mode " << c.mode;
        }
    }
}

TEST(RingBuffer, IndexRangesAndCoverage)
{
    CNavRingBuffer ring;
    Fill(ring, {{0, 0}, {10, 1}, {20, 2}, {30, 3}});
    int first = -1;
    int last = -1;
    EXPECT_TRUE(ring.FindIndexRange(At(5), At(25), first, last, 3));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    // Strictly inside both ends: nothing lies strictly between 10 s and 20 s.
    EXPECT_FALSE(ring.FindIndexRange(At(10), At(20), first, last, 0));
    EXPECT_TRUE(ring.FindIndexRange(At(10), At(30), first, last, 0));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(ring.FindIndexRange(At(20), At(10), first, last, 3));
    std::vector<int> slots{9, 9};
    EXPECT_EQ(ring.CollectIndexRange(slots, At(0), At(30), 3), 4);
    EXPECT_EQ(ring.CollectIndexRange(slots, At(11), At(19), 3), 0);
    EXPECT_TRUE(slots.empty());

    EXPECT_TRUE(ring.IsTimeCovered(At(5)));
    EXPECT_FALSE(ring.IsTimeCovered(At(5), 2));
    EXPECT_TRUE(ring.IsTimeCovered(At(15), 2));
    EXPECT_FALSE(ring.IsTimeCovered(At(31), 2));
    EXPECT_FALSE(CNavRingBuffer().IsTimeCovered(At(0)));
    CVEKTime a;
    CVEKTime b;
    EXPECT_EQ(ring.GetTimeSpan(a, b), 4);
    EXPECT_EQ(a, At(0));
    EXPECT_EQ(b, At(30));
}

TEST(RingBuffer, BracketingWithTimeOut)
{
    CNavRingBuffer ring;
    Fill(ring, {{0, 0}, {1, 1}, {2, 2}, {20, 20}, {21, 21}});
    ring.SetTimeout(5);
    struct Case
    {
        double seconds;
        int want;
        double wantEarlier, wantLater;
    };
    const Case cases[] = {
        {1, 1, 1, 1},  {1.5, 2, 1, 2}, {21, 1, 21, 21}, {25, 3, 20, 21}, {27, 0, 0, 0}, {-4, 3, 0, 1},
        {-6, 0, 0, 0}, {10, 0, 0, 0},  {6, 3, 1, 2},    {17, 3, 20, 21}, {0, 1, 0, 0},  {20.5, 2, 20, 21},
    };
    for (const Case& c : cases)
    {
        CVEKTime t0;
        CVEKTime t1;
        int i0 = -1;
        int i1 = -1;
        EXPECT_EQ(ring.FindBracketingRecords(At(c.seconds), t0, t1, i0, i1), c.want) << c.seconds;
        if (c.want != 0)
        {
            EXPECT_EQ(t0, At(c.wantEarlier)) << c.seconds;
            EXPECT_EQ(t1, At(c.wantLater)) << c.seconds;
        }
    }
    CVEKTime t0;
    CVEKTime t1;
    int i0 = 0;
    int i1 = 0;
    EXPECT_EQ(ring.FindBracketingRecords(CVEKTime(), t0, t1, i0, i1), 0);
}

TEST(RingBuffer, WeightsBeyondThePairFollowTheExtrapolationLimit)
{
    CNavRingBuffer ring;
    ring.Init(4);
    struct Case
    {
        double limit, seconds, wantLater;
    };
    for (const Case& c : {Case{0, 5, 0.5}, Case{0, 14, 1}, Case{0, -3, 0}, Case{2, 14, 1.2}, Case{2, 11, 1.1},
                          Case{2, -3, -0.2}, Case{2, -1, -0.1}})
    {
        ring.SetExtrapolationLimit(c.limit);
        double w0 = 0;
        double w1 = 0;
        ring.InterpolationWeights(At(c.seconds), At(0), At(10), w0, w1);
        EXPECT_DOUBLE_EQ(w1, c.wantLater) << c.limit << " " << c.seconds;
        EXPECT_DOUBLE_EQ(w0, 1 - c.wantLater);
    }
    double w0 = 0.5;
    double w1 = 0.5;
    ring.InterpolationWeights(At(3), At(5), At(5), w0, w1);
    EXPECT_EQ(w0, 0.0);
    EXPECT_EQ(w1, 1.0);
}

TEST(RingBuffer, InterpolationWrapsAnglesAndAppliesTheDefinition)
{
    const sObsDef bearing = Def(8, 0.0);
    struct Case
    {
        double y0, y1, scale;
        bool withDefinition;
        double want;
    };
    for (const Case& c : {Case{350, 10, 0, false, 360}, Case{350, 10, 0, true, 0}, Case{10, 350, 0, false, 0},
                          Case{350, 30, 0, false, 10}, Case{300, 340, 0, false, 320},
                          Case{350, 30, 1, true, 10}, Case{100, 200, 1, true, 150}})
    {
        CNavRingBuffer ring(10, &bearing, 0, 0, nullptr);
        ring.Add(Nav(0, c.y0));
        ring.Add(Nav(10, c.y1));
        sObsDef definition = Def(8, c.scale);
        double value = -1;
        ASSERT_TRUE(ring.Interpolate(At(5), c.withDefinition ? &definition : nullptr, value, 0, 0, -1));
        EXPECT_NEAR(value, c.want, 1e-9) << c.y0 << " " << c.y1 << " scale " << c.scale;
    }
}

TEST(RingBuffer, InterpolationOfSignedAnglesAndCalibration)
{
    const sObsDef vertical = Def(49, 1.0);
    CNavRingBuffer ring(10, &vertical, 0, 0, nullptr);
    ring.Add(Nav(0, 170));
    ring.Add(Nav(10, -170));
    double value = 0;
    ASSERT_TRUE(ring.Interpolate(At(2.5), &vertical, value, 0, 0, -1));
    EXPECT_NEAR(value, 175, 1e-9);
    ASSERT_TRUE(ring.Interpolate(At(7.5), &vertical, value, 0, 0, -1));
    EXPECT_NEAR(value, -175, 1e-9);
    sObsDef calibrated = Def(56, 2.0);
    calibrated.offset1 = 1;
    calibrated.offset2 = 0.5;
    CNavRingBuffer speeds(10, &calibrated, 0, 0, nullptr);
    speeds.Add(Nav(0, 1));
    speeds.Add(Nav(10, 3));
    ASSERT_TRUE(speeds.Interpolate(At(5), &calibrated, value, 0, 0, -1));
    EXPECT_DOUBLE_EQ(value, (2 + 1.5) * 2);
}

TEST(RingBuffer, TimeOutAfterTheNewestRecord)
{
    const sObsDef speed = Def(56, 1.0);
    CNavRingBuffer ring(10, &speed, 5, 0, nullptr);
    ring.Add(Nav(0, 1));
    ring.Add(Nav(10, 3));
    double value = 0;
    EXPECT_FALSE(ring.Interpolate(At(16), &speed, value, 0, 0, -1));
    CVEKTime t0;
    CVEKTime t1;
    int i0 = 0;
    int i1 = 0;
    EXPECT_EQ(ring.FindBracketingRecords(At(14), t0, t1, i0, i1), 3);
    ASSERT_TRUE(ring.Interpolate(At(14), &speed, value, 0, 0, -1));
    EXPECT_DOUBLE_EQ(value, 3);
    EXPECT_FALSE(ring.Interpolate(CVEKTime(), &speed, value, 0, 0, -1));
}

TEST(RingBuffer, ALeverArmCarriesHeightsToTheReference)
{
    const sObsDef height = Def(32, 1.0);
    const sPoint3D offset{0, 0, 1};
    CNavRingBuffer ring(10, &height, 0, 0, &offset);
    ring.Add(Nav(0, 10));
    double value = 0;
    ASSERT_TRUE(ring.Interpolate(At(0), &height, value, 0, 0, 0));
    EXPECT_DOUBLE_EQ(value, 9);
    ASSERT_TRUE(ring.Interpolate(At(0), &height, value, 0, 0, -1));
    EXPECT_DOUBLE_EQ(value, 10);
    ASSERT_TRUE(ring.Interpolate(At(0), &height, value, 0, 90, 0));
    EXPECT_NEAR(value, 10, 1e-12);
}

TEST(RingBuffer, RecordsAtOrBeforeATimeAndExtent)
{
    CNavRingBuffer ring;
    Fill(ring, {{0, 0}, {10, 1}, {20, 2}});
    struct Case
    {
        double seconds, wantValue, wantSeconds;
    };
    for (const Case& c : {Case{15, 1, 10}, Case{10, 1, 10}, Case{-5, 0, 0}, Case{99, 2, 20}})
    {
        CVEKTime time = At(c.seconds);
        sNavObsRecord record;
        ASSERT_TRUE(ring.GetRecordAtOrBefore(record, time));
        EXPECT_EQ(record.value, c.wantValue);
        EXPECT_EQ(time, At(c.wantSeconds));
    }
    sNavObsRecord record;
    EXPECT_FALSE(ring.GetRecord(record, 3));
    EXPECT_FALSE(ring.GetRecord(record, -1));
    CVEKTime earliest;
    CVEKTime latest;
    ring.GetTimeExtent(earliest, latest);
    EXPECT_EQ(earliest, At(0));
    EXPECT_EQ(latest, At(20));
}

TEST(RingBuffer, CopyFromRestoresTheTimeOrder)
{
    CNavRingBuffer source;
    source.Init(4);
    for (int k = 0; k < 6; ++k)
        source.Add(Nav(k, k));
    CNavRingBuffer copy;
    copy.Init(4);
    ASSERT_TRUE(copy.CopyFrom(&source));
    EXPECT_EQ(copy.GetWritePosition(), 2);
    sNavObsRecord oldest;
    copy.GetOldest(oldest);
    EXPECT_EQ(oldest.value, 2.0);
    CNavRingBuffer other;
    other.Init(5);
    EXPECT_FALSE(other.CopyFrom(&source));
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    CVRURingBuffer motion;
    motion.Init(4);
    EXPECT_FALSE(motion.CopyFrom(&source));
}

TEST(MotionRing, WindowMeansFadeTheHeaveWhileTheRingFills)
{
    sObsDef pitch = Def(46);
    pitch.ratioDenominator = 2.0;
    CVRURingBuffer ring(5, &pitch, -1, -1, nullptr);
    const double heaves[] = {1, 2, 3, 4, 5, 6};
    const double wantMeanHeave[] = {1.0, 1.5 * 0.75, 2.0 * 0.5, 3.0 * 0.25, 0, 0};
    for (int k = 0; k < 6; ++k)
    {
        sVruObsRecord record = Vru(k, k, 2 * k, heaves[k]);
        ASSERT_TRUE(ring.Add(record));
        const int first = std::max(0, k - 2);
        double meanPitch = 0;
        for (int j = first; j <= k; ++j)
            meanPitch += j;
        meanPitch /= k - first + 1;
        EXPECT_DOUBLE_EQ(record.meanPitch, meanPitch) << k;
        EXPECT_DOUBLE_EQ(record.meanRoll, 2 * meanPitch) << k;
        EXPECT_DOUBLE_EQ(record.meanHeave, wantMeanHeave[k]) << k;
        EXPECT_EQ(record.window, 2.0);
        double m[4];
        EXPECT_EQ(ring.GetLatestMeans(m[0], m[1], m[2], m[3]), std::min(k + 1, 5));
        EXPECT_DOUBLE_EQ(m[2], wantMeanHeave[k]);
    }
}

TEST(MotionRing, ARingOfOneHasNoFadedHeaveMean)
{
    sObsDef heave = Def(48);
    heave.ratioDenominator = 10.0;
    CVRURingBuffer ring(1, &heave, -1, -1, nullptr);
    sVruObsRecord record = Vru(0, 1, 1, 4);
    ASSERT_TRUE(ring.Add(record));
    EXPECT_EQ(record.meanHeave, 0.0);
    EXPECT_EQ(record.meanPitch, 1.0);
    sVruObsRecord next = Vru(1, 3, 3, 4);
    ASSERT_TRUE(ring.Add(next));
    EXPECT_EQ(next.meanPitch, 3.0);
    EXPECT_TRUE(std::isfinite(next.meanHeave));
}

// The running window sums give the means a fresh sum over the window gives, through a full ring, a window
// that shrinks and grows, a source that starts again and records copied in from another ring.
TEST(MotionRing, RunningWindowSumsAgreeWithAFreshSum)
{
    sObsDef pitch = Def(46);
    pitch.ratioDenominator = 0.35;
    CVRURingBuffer running(20, &pitch, -1, -1, nullptr);
    CVRURingBuffer fresh(20, &pitch, -1, -1, nullptr);
    double t = 1000.0;
    for (int k = 0; k < 400; ++k)
    {
        SCOPED_TRACE(k);
        if (k == 120 || k == 200)
        {
            running.SetBufferLength(k == 120 ? 0.08 : 0.5);
            fresh.SetBufferLength(k == 120 ? 0.08 : 0.5);
        }
        if (k == 250)
        {
            t -= 500.0;
            running.SetAddCheckFlags(CRingBuffer::kCheckValue);
            fresh.SetAddCheckFlags(CRingBuffer::kCheckValue);
        }
        if (k == 320)
        {
            ASSERT_TRUE(running.CopyFrom(&fresh));
        }
        t += 0.01 * (1 + k % 5);
        sVruObsRecord record =
            Vru(t, std::sin(k * 0.7) * 13.1, std::cos(k * 0.3) * 7.3, 0.01 * (k % 37) - 0.17);
        sVruObsRecord copy = record;
        ASSERT_TRUE(running.Add(record));
        ASSERT_TRUE(fresh.Add(copy));
        fresh.UpdateAverages();
        double want[4];
        fresh.GetLatestMeans(want[0], want[1], want[2], want[3]);
        EXPECT_NEAR(record.meanPitch, want[0], 1e-12);
        EXPECT_NEAR(record.meanRoll, want[1], 1e-12);
        EXPECT_NEAR(record.meanHeave, want[2], 1e-12);
        EXPECT_EQ(record.window, want[3]);
    }
}

TEST(MotionRing, RefusedRecordsKeepTheirMeans)
{
    sObsDef pitch = Def(46);
    pitch.ratioDenominator = 5;
    CVRURingBuffer ring(5, &pitch, -1, -1, nullptr);
    sVruObsRecord first = Vru(1, 1, 1, 1);
    ring.Add(first);
    sVruObsRecord stale = Vru(0, 9, 9, 9);
    stale.meanPitch = 77;
    EXPECT_FALSE(ring.Add(stale));
    EXPECT_EQ(stale.meanPitch, 77.0);
    EXPECT_EQ(ring.GetCount(), 1);
    sVruObsRecord none = Vru(2, 1, 1, 1, 0);
    EXPECT_FALSE(ring.Add(none));
    EXPECT_EQ(ring.GetCount(), 2);
}

TEST(MotionRing, InterpolationWithLatencyAndPresence)
{
    sObsDef pitch = Def(46, 1.0);
    sObsDef roll = Def(47, 1.0);
    sObsDef heave = Def(48, 2.0);
    pitch.parameter = 1.0;
    CVRURingBuffer ring(10, &pitch, 0, 0, nullptr);
    for (int k = 0; k <= 4; ++k)
        Add(ring, Vru(k, 10 * k, -k, 100 * k, k == 4 ? kVruPitch | kVruHeave : 7));
    double p = 0, r = 0, h = 0, sp = 0, sh = 0;
    int flags = 0;
    int convention = -5;
    ASSERT_TRUE(ring.Interpolate(At(2.5), &pitch, &roll, &heave, &p, &r, &h, nullptr, nullptr, nullptr,
                                 &convention, &flags, &sp, nullptr, &sh));
    EXPECT_DOUBLE_EQ(p, 25);
    EXPECT_DOUBLE_EQ(r, -2.5);
    // Heave at 1.5 s, with the heave definition's scale.
    EXPECT_DOUBLE_EQ(h, 150 * 2);
    EXPECT_FLOAT_EQ(sp, 0.05f);
    EXPECT_FLOAT_EQ(sh, 0.1f);
    EXPECT_EQ(flags, 7);
    EXPECT_EQ(convention, 0);
    // The newest record has no roll: the pair around 3.5 s gives none.
    ASSERT_TRUE(ring.InterpolateBasic(At(3.5), &pitch, &roll, &heave, &p, &r, &h, nullptr, &flags));
    EXPECT_EQ(flags, kVruPitch | kVruHeave);
    EXPECT_EQ(r, 0.0);
    ASSERT_TRUE(ring.InterpolateBasic(At(3.5), nullptr, nullptr, &heave, &p, &r, &h, nullptr, &flags));
    EXPECT_EQ(flags, kVruHeave);
    EXPECT_EQ(p, 0.0);
    EXPECT_FALSE(
        CVRURingBuffer().InterpolateBasic(At(1), &pitch, &roll, &heave, &p, &r, &h, nullptr, &flags));
}

TEST(MotionRing, LeverArmHeaveAtTheReference)
{
    sObsDef pitch = Def(46, 1.0);
    sObsDef roll = Def(47, 1.0);
    sObsDef heave = Def(48, 1.0);
    const sPoint3D offset{1, 0, 0};
    CVRURingBuffer ring(10, &heave, 0, 0, &offset);
    Add(ring, Vru(0, 0, 30, 2));
    double h = 0;
    ASSERT_TRUE(ring.InterpolateBasic(At(0), &pitch, &roll, &heave, nullptr, nullptr, &h, nullptr, nullptr));
    // Roll 30 degrees lowers a point 1 m to starboard by 0.5 m; the reference lies that much higher.
    EXPECT_NEAR(h, 2.5, 1e-12);
    ASSERT_TRUE(ring.InterpolateBasic(At(0), nullptr, &roll, &heave, nullptr, nullptr, &h, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(h, 2);
}
} // namespace

namespace
{
using namespace RingTest;

TEST(RingBuffer, StorageWalkFromTheOldestSlot)
{
    CNavRingBuffer ring;
    ring.Init(4);
    std::vector<double> seen;
    int slot = 0;
    EXPECT_EQ(ring.NextRecord(slot), nullptr);
    for (int k = 0; k < 3; ++k)
        ring.Add(Nav(k, k));
    for (slot = 0; const sNavObsRecord* record = ring.NextRecord(slot);)
        seen.push_back(record->value);
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 2}));
    for (int k = 3; k < 6; ++k)
        ring.Add(Nav(k, k));
    seen.clear();
    for (slot = ring.GetWritePosition(); const sNavObsRecord* record = ring.NextRecord(slot);)
    {
        seen.push_back(record->value);
        EXPECT_EQ(ring.IndexOfRecord(record), (int(record->value) % 4));
    }
    EXPECT_EQ(seen, (std::vector<double>{2, 3, 4, 5}));
    const sNavObsRecord outside{};
    EXPECT_EQ(ring.IndexOfRecord(&outside), -1);
}

TEST(RingBuffer, LeverArmOperationsUseTheBuffersOffsetAndConvention)
{
    const sObsDef height = Def(32);
    const sObsDef depth = Def(51);
    const sObsDef speed = Def(56);
    CNavRingBuffer none(4, &height, -1, -1, nullptr);
    EXPECT_EQ(none.LeverArmInducedHeight(0, 30, 0), 0.0);
    EXPECT_EQ(none.LeverArmToReference(5, &height, 0, 30, 0), 5.0);
    EXPECT_EQ(none.LeverArmHeaveAtReference(0, 30, 0.7, 0, 0, 0.1, 0), 0.7);
    EXPECT_EQ(none.LeverArmHeaveAtOffset(0, 30, 0.7, 0, 0, 0), 0.7);

    const sPoint3D offset{1, 0, 2};
    CNavRingBuffer ring(4, &height, -1, -1, &offset);
    EXPECT_DOUBLE_EQ(ring.LeverArmInducedHeight(0, 30, 0), LeverArmInducedHeight(offset, 0, 30, 0));
    // The buffer's convention 0 replaces 5; a negative convention is passed on.
    EXPECT_DOUBLE_EQ(ring.LeverArmInducedHeight(0, 30, 5), LeverArmInducedHeight(offset, 0, 30, 0));
    ring.SetLeverArmConvention(2);
    EXPECT_EQ(ring.LeverArmInducedHeight(0, 30, 0), 0.0);
    EXPECT_DOUBLE_EQ(ring.LeverArmInducedHeightChange(0, 30, 0, 0, -1),
                     LeverArmInducedHeight(offset, 0, 30, -1));
    EXPECT_DOUBLE_EQ(ring.LeverArmToReference(10, &height, 0, 0, 0), 8);
    EXPECT_DOUBLE_EQ(ring.LeverArmToReference(10, &depth, 0, 0, 0), 12);
    EXPECT_DOUBLE_EQ(ring.LeverArmFromReference(8, &height, 0, 0, 0), 10);
    EXPECT_EQ(ring.LeverArmToReference(10, &speed, 0, 0, 0), 10.0);
    EXPECT_DOUBLE_EQ(ring.LeverArmHeaveAtReference(3, 30, 0.7, 1, 2, 0.1, 0),
                     LeverArmHeaveAtReference(offset, 3, 30, 0.7, 1, 2, 0.1, 2));
    EXPECT_DOUBLE_EQ(ring.LeverArmHeaveAtOffset(3, 30, 0.7, 1, 2, -1),
                     LeverArmHeaveAtOffset(offset, 3, 30, 0.7, 1, 2, 0.0, -1));
}
} // namespace
