/*
 * Checks that a multibeam decoder gives the same pings whether a channel takes its beam entries as
 * a block or asks for each beam. Two channels are set up from the same definitions and updated
 * from the same decoder, one of them through a wrapper that hides the entries. Headers and beams
 * are then compared byte for byte, and the first difference is returned as a failure naming the
 * system.
 */
#include "decoders/tests/BeamEntriesCheck.h"

#include "driverfw/channels/CDrvInputMultibeamX.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <cstring>
#include <string>

namespace
{
// The decoder with its entries hidden, so that the channel asks beam by beam.
class GettersOnly : public IMultibeamDecoder
{
public:
    explicit GettersOnly(IMultibeamDecoder& decoder) : d(decoder) {}

    // The getters pass straight through, and GetBeamEntries is deliberately not among them, so the
    // base class answers that call. Another virtual with a default in the base needs forwarding
    // here as well, or the two channels would see different decoders.
    int GetMultibeamSystemCount() override { return d.GetMultibeamSystemCount(); }
    bool IsMultibeamUpdated(int i) override { return d.IsMultibeamUpdated(i); }
    CString GetMultibeamSystemName(int i) override { return d.GetMultibeamSystemName(i); }
    SYSTEMTIME GetPingTime(int i) override { return d.GetPingTime(i); }
    uint16_t GetPingStatus(int i) override { return d.GetPingStatus(i); }
    int GetBeamCount(int i) override { return d.GetBeamCount(i); }
    int GetPingNumber(int i) override { return d.GetPingNumber(i); }
    int GetSampleRate(int i) override { return d.GetSampleRate(i); }
    uint16_t GetBeamDataType(int i) override { return d.GetBeamDataType(i); }
    double GetSoundVelocity(int i) override { return d.GetSoundVelocity(i); }
    int32_t GetPingInt10(int i) override { return d.GetPingInt10(i); }
    float GetPingFloat11(int i) override { return d.GetPingFloat11(i); }
    float GetPingFloat12(int i) override { return d.GetPingFloat12(i); }
    void GetBeamRangeAngle(int i, int j, int32_t& number, double& offset, double& v1, double& v2, double& v3,
                           double& v4, uint8_t& quality) override
    {
        d.GetBeamRangeAngle(i, j, number, offset, v1, v2, v3, v4, quality);
    }
    void GetBeamXyz(int i, int j, int32_t& number, double& offset, double& x, double& y, double& z,
                    double& v4, uint8_t& quality) override
    {
        d.GetBeamXyz(i, j, number, offset, x, y, z, v4, quality);
    }
    void GetBeamType21(int i, int j, int32_t& number, double& offset, double& v1, double& v4,
                       uint8_t& quality) override
    {
        d.GetBeamType21(i, j, number, offset, v1, v4, quality);
    }

private:
    // Not owned: the decoder has to outlive the wrapper.
    IMultibeamDecoder& d;
};
} // namespace

namespace DecoderTest
{
::testing::AssertionResult BeamEntriesMatchGetters(IMultibeamDecoder& decoder)
{
    // The wrapper has only the plain interface, so a channel could not reach the extended getters
    // through it and the comparison would not be a fair one.
    if (dynamic_cast<IMultibeamDecoderExtended*>(&decoder))
        return ::testing::AssertionFailure() << "an extended decoder's getters are not wrapped here";
    CObsDefList definitions;
    const std::string tag = VekTest::unique("mbe").substr(0, 13);
    int pings = 0;
    for (int i = 0; i < decoder.GetMultibeamSystemCount(); ++i)
    {
        // Systems without a new ping or without beams give nothing to compare. The loop at the end
        // uses the same condition, so it looks up only systems that were given a definition here.
        if (!decoder.IsMultibeamUpdated(i) || decoder.GetBeamCount(i) <= 0)
            continue;
        ++pings;
        // Without entries both channels would take the beam-by-beam path and agree trivially, so
        // this counts as a failure.
        if (!decoder.GetBeamEntries(i))
        {
            definitions.DeleteAll();
            return ::testing::AssertionFailure() << "system " << i << " offers no entries";
        }
        sObsDef definition =
            DbTest::Obs(i + 1, 7, 54, 0, -1, 0, decoder.GetMultibeamSystemName(i).GetString());
        std::snprintf(definition.tag3, sizeof definition.tag3, "%s", tag.c_str());
        DbTest::Add(definitions, definition);
    }
    CDrvInputMultibeamX byGetters;
    CDrvInputMultibeamX whole;
    // Both channels get the same definitions, and before the list is emptied.
    byGetters.OnCmdInit(definitions, nullptr, 10000);
    whole.OnCmdInit(definitions, nullptr, 10000);
    definitions.DeleteAll();
    // A decoder with nothing decoded would otherwise pass without a single comparison.
    if (pings == 0)
        return ::testing::AssertionFailure() << "no ping with beams to compare";
    GettersOnly getters(decoder);
    // Nothing is decoded between the two updates, so both channels read the same pings.
    byGetters.UpdateFromDecoder(getters);
    whole.UpdateFromDecoder(decoder);
    for (int i = 0; i < decoder.GetMultibeamSystemCount(); ++i)
    {
        if (!decoder.IsMultibeamUpdated(i) || decoder.GetBeamCount(i) <= 0)
            continue;
        const CString name = decoder.GetMultibeamSystemName(i);
        const sMbePing& expected = *byGetters.FindHead(name);
        const sMbePing& ping = *whole.FindHead(name);
        // Compares the raw bytes, padding included, so fields that neither path sets must be equal
        // too.
        if (std::memcmp(&ping.header, &expected.header, sizeof ping.header) != 0)
            return ::testing::AssertionFailure() << "system " << i << ": the headers differ";
        // The sizes are compared first, so that memcmp does not run past the end of the shorter
        // list.
        if (ping.beams.GetSize() != expected.beams.GetSize() ||
            std::memcmp(ping.beams.GetData(), expected.beams.GetData(),
                        size_t(ping.beams.GetSize()) * sizeof(sEchoSounderBeamEntry)) != 0)
            return ::testing::AssertionFailure() << "system " << i << ": the beams differ";
    }
    return ::testing::AssertionSuccess() << pings << " pings alike";
}
} // namespace DecoderTest
