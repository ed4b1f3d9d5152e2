/*
 * Checks the functions that hand out PPS time as SYSTEMTIME values, first against a fixed clock
 * and then against the system clock. The clock and the device path are set through free functions
 * and outlast the call that set them, so InjectedClock restores both at the end of a test's scope.
 * Tests that compare with GetSystemTime rely on that, since a clock left in place would move their
 * stamps to 2023.
 */
#include "driverfw/pps/PpsTime.h"

#include "core/time/TimeConversions.h"
#include "platform/win32/TimeFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace
{
CVEKTime FixedClock()
{
    CVEKTime time;
    time.SetUnixTime(1700000000.25);
    return time;
}

struct InjectedClock
{
    // The initializer installs the fixed clock as the object is built and keeps the one it
    // replaced for the destructor.
    Vek::pps::Clock previous = Vek::pps::SetClock(FixedClock);
    ~InjectedClock()
    {
        Vek::pps::SetClock(previous);
        Vek::pps::UseDevice(std::nullopt);
    }
};

TEST(PpsTime, StampsWithTheClockAndIsNotValidWithoutADevice)
{
    InjectedClock clock;
    Vek::pps::UseDevice("");
    SYSTEMTIME stamp{};
    GetPpsTime(&stamp);
    // 2023-11-14 22:13:20.250 UTC
    EXPECT_EQ(stamp.wYear, 2023);
    EXPECT_EQ(stamp.wHour, 22);
    EXPECT_EQ(stamp.wSecond, 20);
    EXPECT_EQ(stamp.wMilliseconds, 250);
    EXPECT_EQ(IsPpsValid(), 0);

    SYSTEMTIME pulse{};
    int64_t counter = 0;
    int64_t frequency = 0;
    GetPpsTimeEx(&stamp, &counter, &frequency, &pulse);
    EXPECT_EQ(frequency, 1000000000);
    EXPECT_GT(counter, 0);
    EXPECT_EQ(std::memcmp(&pulse, &stamp, sizeof stamp), 0) << "no pulse: the time now";
}

// Without a clock of its own the stamp is the system clock's, read between the two around it.
TEST(PpsTime, WithoutAnInjectedClockTheStampIsTheSystemClocks)
{
    SYSTEMTIME before{};
    SYSTEMTIME stamp{};
    SYSTEMTIME after{};
    GetSystemTime(&before);
    GetPpsTime(&stamp);
    GetSystemTime(&after);
    const CVEKTime first(SystemTimeToMjdTime(before));
    const CVEKTime taken(SystemTimeToMjdTime(stamp));
    const CVEKTime last(SystemTimeToMjdTime(after));
    ASSERT_TRUE(taken.IsValid());
    // Equal times are accepted because SYSTEMTIME resolves no finer than a millisecond, and all
    // three reads may fall into the same one.
    EXPECT_LE(first - taken, 0.0);
    EXPECT_LE(taken - last, 0.0);
    EXPECT_EQ(stamp.wDayOfWeek, TimeToSystemTime(taken).wDayOfWeek);
}

// A datagram's two stamps: one moment of the system clock, or the injected clock's PPS time beside the
// system clock's own.
TEST(PpsTime, BothStampsOfOneMoment)
{
    SYSTEMTIME before{};
    SYSTEMTIME pps{};
    SYSTEMTIME system{};
    SYSTEMTIME after{};
    GetSystemTime(&before);
    GetPpsAndSystemTime(&pps, &system);
    GetSystemTime(&after);
    EXPECT_EQ(std::memcmp(&pps, &system, sizeof pps), 0);
    EXPECT_LE(CVEKTime(SystemTimeToMjdTime(before)) - CVEKTime(SystemTimeToMjdTime(system)), 0.0);
    EXPECT_LE(CVEKTime(SystemTimeToMjdTime(system)) - CVEKTime(SystemTimeToMjdTime(after)), 0.0);

    InjectedClock clock;
    GetPpsAndSystemTime(&pps, &system);
    EXPECT_EQ(std::make_tuple(pps.wYear, pps.wSecond, pps.wMilliseconds), std::make_tuple(2023, 20, 250));
    // The year in after was read before the fixed clock went in, so a system stamp taken from the
    // fixed clock would show 2023 here.
    EXPECT_GE(system.wYear, after.wYear);
}

TEST(PpsTime, ADeviceThatIsNotThereOrNoPpsDeviceIsNotValid)
{
    InjectedClock clock;
    // One path cannot be opened; the other opens but does not answer as a PPS device.
    for (const char* path : {"/nonexistent/pps0", "/dev/null"})
    {
        Vek::pps::UseDevice(path);
        EXPECT_EQ(IsPpsValid(), 0) << path;
    }
}

} // namespace
