/*
 * Checks the answers that the decoder interfaces give for functions a decoder does not override.
 * Each struct below implements the required functions with constants, and one shared object of
 * each serves a table of cases that call a single function and compare the result as a double. Two
 * separate tests cover what does not fit that table: the stored fix time of positions, and beam
 * functions that answer through reference arguments.
 */
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/interfaces/ISbeRawSampleDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// Decoders that implement only what their interface requires, so that every other slot shows its default.
namespace
{
// NeedsGridConvergence, GetNavObsValueCorrected, UsesNameLookup and FindNavObs are left out on
// purpose: overriding one here would make its case test this struct instead of the interface.
struct NavOnly : INavObsDecoder
{
    int GetNavObsCount() override { return 2; }
    CString GetNavObsName(int) override { return "N"; }
    // Depends on the index, so a result shows which observation was read: 10 for index 0, 11 for
    // index 1.
    double GetNavObsValue(int i) override { return 10.0 + i; }
    double GetNavObsStdDev(int) override { return 0.1; }
    SYSTEMTIME GetNavObsTime(int) override { return {}; }
    bool IsNavObsUpdated(int) override { return true; }
};

// Leaves out the name lookup and both time functions, which are what the tests ask of it.
struct PosOnly : IPosObsDecoder
{
    int GetPosObsCount() override { return 1; }
    bool IsPosObsUpdated(int) override { return true; }
    CString GetPosObsName(int) override { return "P"; }
    bool IsGeographic(int) override { return true; }
    double GetLatitude(int) override { return 1; }
    double GetLongitude(int) override { return 2; }
    double GetHeight(int) override { return 3; }
    bool IsGridPosition(int) override { return false; }
    double GetEasting(int) override { return 0; }
    double GetNorthing(int) override { return 0; }
    bool IsCartesianPosition(int) override { return false; }
    double GetCartesianX(int) override { return 0; }
    double GetCartesianY(int) override { return 0; }
    double GetCartesianZ(int) override { return 0; }
    int GetFixQuality(int) override { return 1; }
    double GetPositionStdDev(int) override { return 0; }
    double GetCorrectionAge(int) override { return 0; }
    double GetLatitudeStdDev(int) override { return 0; }
    double GetLongitudeStdDev(int) override { return 0; }
    double GetHeightStdDev(int) override { return 0; }
    double GetErrorEllipseMajor(int) override { return 0; }
    double GetErrorEllipseMinor(int) override { return 0; }
    double GetErrorEllipseOrientation(int) override { return 0; }
    int GetSatelliteCount(int) override { return 0; }
    int GetSatelliteId(int, int) override { return 0; }
    int GetDopType(int, int) override { return -1; }
    double GetDopValue(int, int) override { return 0; }
    int GetReferenceStationId(int, int) override { return 0; }
    // m_time belongs to the interface and is not declared here; this function gives the test a way
    // to assign it.
    void StoreFixTime(const SYSTEMTIME& time) { m_time = time; }
};

// IsVruObsUpdated is the function left out, so its default can be seen.
struct VruOnly : IVruObsDecoder
{
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return "V"; }
    // Roll, pitch and heave are all reported as absent, so the zeros beside them are fillers and
    // not readings.
    bool HasRoll(int) override { return false; }
    double GetRoll(int) override { return 0; }
    double GetRollStdDev(int) override { return 0; }
    bool HasPitch(int) override { return false; }
    double GetPitch(int) override { return 0; }
    double GetPitchStdDev(int) override { return 0; }
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0; }
    double GetHeaveStdDev(int) override { return 0; }
    SYSTEMTIME GetVruObsTime(int) override { return {}; }
};

// The accuracy is 1 while the standard deviations are left out, so a default derived from the
// accuracy would show as 1 where the table expects 0.
struct UsblOnly : IUsblTargetDecoder
{
    int GetUsblTargetCount() override { return 1; }
    CString GetUsblTargetName(int) override { return "T"; }
    double GetTargetX(int) override { return 1; }
    double GetTargetY(int) override { return 2; }
    double GetTargetZ(int) override { return 3; }
    double GetTargetAccuracy(int) override { return 1; }
    double GetTransceiverHeading(int) override { return 0; }
    double GetTransceiverRoll(int) override { return 0; }
    double GetTransceiverPitch(int) override { return 0; }
    SYSTEMTIME GetUsblTargetTime(int) override { return {}; }
    bool IsUsblTargetUpdated(int) override { return true; }
};

// None of the functions that deliver beams is overridden; the last test of the file calls three of
// them.
struct MultibeamOnly : IMultibeamDecoder
{
    int GetMultibeamSystemCount() override { return 1; }
    CString GetMultibeamSystemName(int) override { return "M"; }
    SYSTEMTIME GetPingTime(int) override { return {}; }
    uint16_t GetPingStatus(int) override { return 0; }
    int GetBeamCount(int) override { return 1; }
    int GetPingNumber(int) override { return 1; }
    int GetSampleRate(int) override { return 1; }
    uint16_t GetBeamDataType(int) override { return 0; }
    double GetSoundVelocity(int) override { return 1500; }
    int32_t GetPingInt10(int) override { return 0; }
};

struct RawOnly : IRawDataDecoder
{
    int GetRawDataCount() override { return 1; }
    CString GetRawDataName(int) override { return "R"; }
    bool IsRawDataUpdated(int) override { return true; }
    int GetRawDataClass(int) override { return 9; }
    SYSTEMTIME GetRawDataTime(int) override { return {}; }
    int GetManufacturerId(int) override { return 23; }
    int GetModelId(int) override { return 127; }
    int GetPacketType(int) override { return 10800; }
    // The three Has functions answer false, in step with the zeros that the matching getters
    // return.
    bool HasPingNumber() override { return false; }
    bool HasSoundVelocity() override { return false; }
    bool HasSampleRate() override { return false; }
    int GetPingNumber(int) override { return 0; }
    double GetSoundVelocity(int) override { return 0; }
    double GetSampleRate(int) override { return 0; }
    // A size of 0 belongs with the null pointer below: a caller that keeps to the size never reads
    // through it.
    int GetRawDataSize(int) override { return 0; }
    const uint8_t* GetRawData(int) override { return nullptr; }
};

struct SbeOnly : ISbeObsDecoder
{
    int GetChannelCount() override { return 1; }
    CString GetChannelName(int) override { return "S"; }
    bool HasData(int) override { return true; }
    // The empty body leaves every reference argument as the caller set it. The cases ask this
    // struct only for its four optional-value flags.
    void GetSounding(int, SYSTEMTIME&, double&, double&, int32_t&, double&, float&, float&, float&) override
    {
    }
};

// The functions with output arguments do nothing and the sample count is 0. The cases read only
// the flag and validity functions that are not overridden here.
struct SbeRawOnly : ISbeRawSampleDecoder
{
    int GetRawSampleChannelCount() override { return 1; }
    bool IsRawSampleUpdated(int) override { return true; }
    CString GetRawSampleChannelName(int) override { return "1"; }
    SYSTEMTIME GetRawSampleTime(int) override { return {}; }
    uint16_t GetRawSampleStatus(int) override { return 0; }
    int32_t GetRawSampleInt5(int) override { return 0; }
    int32_t GetRawSampleInt6(int) override { return 0; }
    double GetRawSampleRate(int) override { return 0; }
    double GetRawSampleSoundVelocity(int) override { return 0; }
    double GetRawSampleDouble9(int) override { return 0; }
    float GetRawSampleFloat10(int) override { return 0; }
    float GetRawSampleFullScale(int) override { return 0; }
    void GetRawSampleValues12(int, double&, double&, double&, double&, double&) override {}
    void GetRawSamples(int, CByteArray&) override {}
    int GetRawSampleCount(int) override { return 0; }
    int GetRawSampleBytesPerSample(int) override { return 1; }
    void GetRawSampleSounding(int, float&, float&, float&, float&) override {}
};

struct DefaultCase
{
    const char* slot;
    // Truth values and integers are converted to double, so a default of false compares as 0 and
    // true as 1.
    std::function<double()> value;
    double expected;
};

class InterfaceDefault : public testing::TestWithParam<DefaultCase>
{
};

// With static storage duration these objects can be used by the lambdas of the table without a
// capture. They are shared by all cases, so a case must not change their state.
NavOnly nav;
PosOnly pos;
VruOnly vru;
UsblOnly usbl;
MultibeamOnly multibeam;
RawOnly raw;
SbeOnly sbe;
SbeRawOnly sbeRaw;

TEST_P(InterfaceDefault, SlotNotOverriddenGivesItsDefault)
{
    // Exact comparison is right here: the expected values are small whole numbers, which a double
    // holds exactly. The slot's name is added to the failure message.
    EXPECT_EQ(GetParam().value(), GetParam().expected) << GetParam().slot;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, InterfaceDefault,
    testing::Values(
        DefaultCase{"NeedsGridConvergence", [] { return nav.NeedsGridConvergence(1); }, 0},
        DefaultCase{"GetNavObsValueCorrected", [] { return nav.GetNavObsValueCorrected(1, 2.5, 0.0); }, 11.0},
        DefaultCase{"Nav UsesNameLookup", [] { return nav.UsesNameLookup(); }, 0},
        DefaultCase{"FindNavObs",
                    []
                    {
                        // "N" is the name that NavOnly reports, yet the default finds nothing and
                        // leaves index alone. The 5 proves both: a hit would return 1, and a
                        // changed index would return its new value.
                        int index = 5;
                        return nav.FindNavObs("N", index) ? 1.0 : index;
                    },
                    5},
        DefaultCase{"Pos UsesNameLookup", [] { return pos.UsesNameLookup(); }, 0},
        DefaultCase{"FindPosObs",
                    []
                    {
                        // As for FindNavObs: the name matches the one PosOnly reports, and 5 comes
                        // back only if the lookup fails without touching index.
                        int index = 5;
                        return pos.FindPosObs("P", index) ? 1.0 : index;
                    },
                    5},
        DefaultCase{"IsVruObsUpdated", [] { return vru.IsVruObsUpdated(0); }, 1},
        DefaultCase{"GetTargetXStdDev", [] { return usbl.GetTargetXStdDev(0); }, 0.0},
        DefaultCase{"GetTargetYStdDev", [] { return usbl.GetTargetYStdDev(0); }, 0.0},
        DefaultCase{"GetTargetZStdDev", [] { return usbl.GetTargetZStdDev(0); }, 0.0},
        DefaultCase{"IsMultibeamUpdated", [] { return multibeam.IsMultibeamUpdated(0); }, 1},
        DefaultCase{"GetPingFloat11", [] { return multibeam.GetPingFloat11(0); }, 0.0},
        DefaultCase{"GetPingFloat12", [] { return multibeam.GetPingFloat12(0); }, 0.0},
        DefaultCase{"IsRawFlag80", [] { return raw.IsRawFlag80(); }, 0},
        DefaultCase{"IsRawFlag100", [] { return raw.IsRawFlag100(0); }, 0},
        DefaultCase{"IsOptionalValue1Valid", [] { return sbe.IsOptionalValue1Valid(0); }, 0},
        DefaultCase{"IsOptionalValue2Valid", [] { return sbe.IsOptionalValue2Valid(0); }, 0},
        DefaultCase{"IsOptionalValue3Valid", [] { return sbe.IsOptionalValue3Valid(0); }, 0},
        DefaultCase{"IsOptionalValue4Valid", [] { return sbe.IsOptionalValue4Valid(0); }, 0},
        DefaultCase{"IsRawSampleFlag1", [] { return sbeRaw.IsRawSampleFlag1(); }, 0},
        DefaultCase{"IsRawSampleSoundVelocityValid", [] { return sbeRaw.IsRawSampleSoundVelocityValid(0); },
                    0},
        DefaultCase{"IsRawSampleSoundingValid", [] { return sbeRaw.IsRawSampleSoundingValid(0); }, 0},
        DefaultCase{"IsRawSampleDraftValid", [] { return sbeRaw.IsRawSampleDraftValid(0); }, 0},
        DefaultCase{"IsRawSampleValue3Valid", [] { return sbeRaw.IsRawSampleValue3Valid(0); }, 0},
        DefaultCase{"IsRawSampleValue4Valid", [] { return sbeRaw.IsRawSampleValue4Valid(0); }, 0}),
    [](const testing::TestParamInfo<DefaultCase>& info)
    {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name and wants
        // each name once. Without its space "Nav UsesNameLookup" becomes NavUsesNameLookup, and
        // the prefix keeps it apart from the Pos case.
        std::string name = info.param.slot;
        std::erase(name, ' ');
        return name;
    });

TEST(InterfaceDefaultTimes, PositionTimesAreTheStoredFixTimeWhichIsNoTimeUntilAssigned)
{
    // An object of its own, because the fix stored below would otherwise stay in the shared pos.
    PosOnly decoder;
    // The three fields are unsigned, so their sum is 0 only when each of them is 0.
    EXPECT_EQ(
        decoder.GetPosObsTime(0).wYear + decoder.GetPosObsTime(0).wMonth + decoder.GetPosObsTime(0).wDay, 0);
    SYSTEMTIME fix{};
    fix.wYear = 2024;
    fix.wMonth = 5;
    fix.wDay = 17;
    // A field of the time of day is set too, so that a default returning just the date would fail.
    fix.wSecond = 9;
    decoder.StoreFixTime(fix);
    // Both time functions must return the one stored fix. A byte comparison is enough, as
    // SYSTEMTIME is eight 16-bit fields without padding.
    for (const SYSTEMTIME& t : {decoder.GetPosObsTime(0), decoder.GetPosObsGpsTime(0)})
        EXPECT_EQ(std::memcmp(&t, &fix, sizeof fix), 0);
}

TEST(InterfaceDefaultBeams, BeamSlotsOfAnotherDataTypeLeaveTheConsumersEntryAsItIs)
{
    // Distinct starting values that no default would produce by clearing its outputs; a cleared
    // number or quality would read 0.
    int32_t number = 7;
    double a = 1, b = 2, c = 3, d = 4, e = 5;
    uint8_t quality = 9;
    multibeam.GetBeamRangeAngle(0, 0, number, a, b, c, d, e, quality);
    multibeam.GetBeamXyz(0, 0, number, a, b, c, d, e, quality);
    // This function takes three doubles instead of five, so d and e are not passed to it.
    multibeam.GetBeamType21(0, 0, number, a, b, c, quality);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(quality, 9);
    // 1 + 2 + 3 + 4 + 5 = 15, exact in a double. One check after the three calls suffices, since
    // none of them may change anything.
    EXPECT_EQ(a + b + c + d + e, 15.0);
}
} // namespace
