/*
 * Pins what CountedDecoder supplies to a decoder that overrides only the required functions: the
 * room reserved for beams and cells, and a null pointer for each optional interface asked for.
 */
#include "obs/interfaces/CountedDecoder.h"

#include <gtest/gtest.h>

namespace
{
// A decoder that overrides only what every decoder must.
class MinimalDecoder : public CountedDecoder
{
public:
    // The test can create a MinimalDecoder only while these six overrides cover every pure virtual
    // function of the base.
    void SetPacket(const char*, int) override {}
    int GetMaxPacketSize() override { return 1; }
    int GetBytesToRead() override { return 1; }
    void Reset() override {}
    bool Decode(const SYSTEMTIME&, bool) override { return false; }
    std::map<int, std::string> GetObservationNames() override { return {}; }
};

TEST(CountedDecoder, DefaultsReserveRoomAndServeNoInterface)
{
    MinimalDecoder minimal;
    // Called through the interface, so the answers are those virtual dispatch gives to a holder of
    // an ICountedDecoder.
    ICountedDecoder& decoder = minimal;
    EXPECT_EQ(decoder.GetMaxBeamCount(), 1600);
    EXPECT_EQ(decoder.GetMaxCellCount(), 1000);
    EXPECT_EQ(decoder.AsMultibeamDecoder(), nullptr);
    EXPECT_EQ(decoder.AsUsblTargetDecoder(), nullptr);
    EXPECT_EQ(decoder.AsNavObsDecoder(), nullptr);
    EXPECT_EQ(decoder.AsVruObsDecoder(), nullptr);
    EXPECT_EQ(decoder.AsPosObsDecoder(), nullptr);
    EXPECT_EQ(decoder.AsTimetagDecoder(), nullptr);
    EXPECT_EQ(decoder.AsRawDataDecoder(), nullptr);
    EXPECT_EQ(decoder.AsSidescanDecoder(), nullptr);
    EXPECT_EQ(decoder.AsSbeObsDecoder(), nullptr);
    EXPECT_EQ(decoder.AsAdcpObsDecoder(), nullptr);
}
} // namespace
