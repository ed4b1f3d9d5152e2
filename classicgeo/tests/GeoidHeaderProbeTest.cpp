/*
 * Builds small binary files in memory, has the grid header probe read them, and compares the
 * extent, scale and no-value it leaves in a CGeoidInfo. The byte images come from a chaining
 * builder that writes fields in order. The fixture stores them in a temporary folder, sets the
 * file option that selects the layout, and hands back both the return value and the filled object.
 * Both matter, because a probe that returns false may already have stored an extent.
 */
#include "classicgeo/geoid/GeoidInfo.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Little-endian field images, appended in order.
class ProbeBytes
{
public:
    // Copies the value in the byte order of the host, so the images are little-endian on a
    // little-endian machine. The type decides the field width, which is why integer fields name
    // it: Add<int16_t>(5) appends two bytes, while a plain Add(5) would append four and shift
    // every field behind it.
    template <class T> ProbeBytes& Add(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if (m_bigEndian)
            std::reverse(raw, raw + sizeof(T));
        m_text.append(raw, sizeof(T));
        return *this;
    }
    // Affects only the fields added afterwards; bytes already in the text keep their order, so
    // call it before the first Add.
    ProbeBytes& BigEndian()
    {
        m_bigEndian = true;
        return *this;
    }
    const std::string& str() const { return m_text; }

private:
    std::string m_text;
    bool m_bigEndian = false;
};

ProbeBytes Floats(std::initializer_list<float> values)
{
    ProbeBytes b;
    for (const float v : values)
        b.Add(v);
    return b;
}

// Field order of the 40-byte header: four doubles (32 bytes), then the row and column counts (8
// bytes). The counts are nodes, not intervals.
ProbeBytes ProbeGtx(bool bigEndian, double south, double west, double dLat, double dLon, int32_t rows,
                    int32_t columns)
{
    ProbeBytes b;
    if (bigEndian)
        b.BigEndian();
    return b.Add(south).Add(west).Add(dLat).Add(dLon).Add(rows).Add(columns);
}

struct ProbeCase
{
    const char* name;
    int option;
    std::string bytes;
    bool result;
    // The order here differs from the field order of several layouts. The comparison loop reads
    // the members in this same order, and the index in a failure message refers to it.
    double extent[6]; // MinLat, MaxLat, DelLat, MinLon, MaxLon, DelLon
};

class GeoidHeaderProbe : public ::testing::Test
{
protected:
    // The return value is taken by the object, so the outcome of the probe comes back through the
    // reference. The file has to be written before ReadGridHeader is called, which opens it by the
    // name in GeoidFile.
    CGeoidInfo Probe(int option, const std::string& bytes, const std::string& name, bool& result)
    {
        CGeoidInfo info;
        info.FileOption = option;
        info.GeoidFile = m_folder.Write(name, bytes).c_str();
        result = info.ReadGridHeader();
        return info;
    }

    Vek::TestSupport::TempFolder m_folder;
};

TEST_F(GeoidHeaderProbe, ReadsTheExtentOfEachLayout)
{
    // Layouts 10 and 11 hold arc seconds (-324000 / 3600 = -90), layouts 20 and 26 plain values.
    // In "ife" an angle is three integers: -10, 30, 0 gives -10.5, so the sign covers the minutes
    // too, and 0, 1, 300000 is 1 minute 30 seconds. Where only counts are stored, the far edge is
    // start + (count - 1) * step, as in 40 + 2 * 0.5 = 41. "nga" derives its step from one record
    // length: 86400 / 4 = 21600 columns, and 360 / 21600 is one minute.
    const ProbeCase cases[] = {
        {"lldlld",
         10,
         Floats({-324000, 324000, 3600, -648000, 648000, 3600}).str(),
         true,
         {-90, 90, 1, -180, 180, 1}},
        {"lllldd", 11, Floats({180000, 216000, 0, 36000, 1800, 900}).str(), true, {50, 60, 0.5, 0, 10, 0.25}},
        {"short lldlld", 10, std::string(20, '\x7f'), true, {-90, 90, 0, -180, 180, 0}},
        {"eednnd",
         20,
         Floats({1000, 2000, 10, 5000, 6000, 20}).str(),
         true,
         {1000, 2000, 10, 5000, 6000, 20}},
        {"xxyydd",
         26,
         Floats({1000, 2000, 5000, 6000, 10, 20}).str(),
         true,
         {1000, 2000, 10, 5000, 6000, 20}},
        {"ife",
         12,
         ProbeBytes()
             .Add<int32_t>(-10)
             .Add<int32_t>(30)
             .Add<int32_t>(0)
             .Add<int32_t>(12)
             .Add<int32_t>(0)
             .Add<int32_t>(0)
             .Add<int32_t>(5)
             .Add<int32_t>(0)
             .Add<int32_t>(0)
             .Add<int32_t>(6)
             .Add<int32_t>(0)
             .Add<int32_t>(0)
             .Add<int32_t>(0)
             .Add<int32_t>(1)
             .Add<int32_t>(300000)
             .Add<int32_t>(0)
             .Add<int32_t>(2)
             .Add<int32_t>(0)
             .str(),
         true,
         {-10.5, 12, 1.0 / 60 + 30.0 / 3600, 5, 6, 2.0 / 60}},
        {"ngs kind 1",
         13,
         ProbeBytes()
             .Add(40.0)
             .Add(10.0)
             .Add(0.5)
             .Add(1.0)
             .Add<int32_t>(3)
             .Add<int32_t>(4)
             .Add<int32_t>(1)
             .str(),
         true,
         {40, 41, 0.5, 10, 13, 1}},
        {"ngs kind 2",
         13,
         ProbeBytes()
             .Add(40.0)
             .Add(10.0)
             .Add(0.5)
             .Add(1.0)
             .Add<int32_t>(3)
             .Add<int32_t>(4)
             .Add<int32_t>(2)
             .str(),
         false,
         {40, 41, 0.5, 10, 13, 1}},
        {"nga 1 minute",
         16,
         ProbeBytes().Add<int32_t>(86400).str(),
         true,
         {-90, 90, 360.0 / 21600, 0, 360, 360.0 / 21600}},
        {"nga other", 16, ProbeBytes().Add<int32_t>(40000).str(), false, {-90, 90, 0.036, 0, 360, 0.036}},
        {"dsbb",
         19,
         ProbeBytes()
             .Add<int32_t>(0x42425344)
             .Add<int16_t>(5)
             .Add<int16_t>(3)
             .Add(10.0)
             .Add(12.0)
             .Add(50.0)
             .Add(51.0)
             .Add(0.0)
             .Add(0.0)
             .str(),
         true,
         {50, 51, 0.5, 10, 12, 0.5}},
        {"dsbb one line",
         19,
         ProbeBytes()
             .Add<int32_t>(0)
             .Add<int16_t>(1)
             .Add<int16_t>(3)
             .Add(10.0)
             .Add(12.0)
             .Add(50.0)
             .Add(51.0)
             .Add(0.0)
             .Add(0.0)
             .str(),
         false,
         {-90, 90, 0, -180, 180, 0}},
        {"gtx",
         28,
         ProbeGtx(false, -90, -180, 0.5, 0.5, 361, 721).str(),
         true,
         {-90, 90, 0.5, -180, 180, 0.5}},
        {"gtx big-endian",
         28,
         ProbeGtx(true, -90, -180, 0.5, 0.5, 361, 721).str(),
         true,
         {-90, 90, 0.5, -180, 180, 0.5}},
        {"gtx short", 28, std::string(39, '\0'), false, {-90, 90, 0, -180, 180, 0}},
        {"unprobed layout", 14, Floats({1, 2, 3, 4, 5, 6}).str(), false, {-90, 90, 0, -180, 180, 0}},
    };
    // All cases share one file name, so the file option alone selects the layout; even the gtx
    // images are read from a .bin file. The short lldlld image returns true with the default
    // extent, whereas a gtx image one byte short of its header returns false.
    for (const ProbeCase& c : cases)
    {
        bool result = false;
        const CGeoidInfo info = Probe(c.option, c.bytes, "probe.bin", result);
        EXPECT_EQ(result, c.result) << c.name;
        const double read[6] = {info.MinLat, info.MaxLat, info.DelLat, info.MinLon, info.MaxLon, info.DelLon};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(read[i], c.extent[i], 1e-9) << c.name << " field " << i;
    }
}

TEST_F(GeoidHeaderProbe, ScalesOfTheNrcanAndGtxLayouts)
{
    bool result = false;
    // Builds an 80-byte header: 34 bytes of fields and 46 of padding. The bounds are arc seconds,
    // so -180000 becomes -50 degrees. The two parameters are the fields whose handling is tested,
    // the divisor and the value size.
    const auto nrcan = [](double divisor, int16_t size)
    {
        return ProbeBytes()
                   .Add<int32_t>(-180000)
                   .Add<int32_t>(180000)
                   .Add<int32_t>(0)
                   .Add<int32_t>(36000)
                   .Add<uint16_t>(1800)
                   .Add<uint16_t>(900)
                   .Add<int16_t>(0)
                   .Add<int16_t>(0)
                   .Add(divisor)
                   .Add(size)
                   .str() +
               std::string(46, '\0');
    };
    // A zero divisor must not be divided by; the factor is then 1.
    CGeoidInfo byn = Probe(17, nrcan(0.0, 4), "a.byn", result);
    EXPECT_TRUE(result);
    EXPECT_DOUBLE_EQ(byn.MinLat, -50);
    EXPECT_DOUBLE_EQ(byn.Factor, 1.0);
    EXPECT_DOUBLE_EQ(byn.Mask, 9999);
    byn = Probe(17, nrcan(1000.0, 2), "b.byn", result);
    EXPECT_FALSE(result);
    EXPECT_DOUBLE_EQ(byn.MaxLat, 50) << "the extent is stored before the size is checked";
    // The divisor of 1000 has no effect on the factor once the size is refused.
    EXPECT_DOUBLE_EQ(byn.Factor, 1.0);

    CGeoidInfo vertcon = Probe(28, ProbeGtx(false, 20, -130, 0.5, 0.5, 3, 3).str(), "VERTCONw.gtx", result);
    EXPECT_DOUBLE_EQ(vertcon.Factor, -0.001);
    EXPECT_DOUBLE_EQ(vertcon.Mask, -88.8888);
    // Probing the same object again must set the factor rather than multiply it, or -0.001 would
    // turn into 0.000001.
    EXPECT_TRUE(vertcon.ReadGridHeader());
    EXPECT_DOUBLE_EQ(vertcon.Factor, -0.001) << "a second probe leaves the factor";
}

TEST_F(GeoidHeaderProbe, WithoutAFileNothingIsRead)
{
    CGeoidInfo info;
    // Option 0 succeeds without a file. Option 28 needs one and fails alike for an empty name and
    // for a name that does not exist, leaving the default extent in place.
    info.FileOption = 0;
    EXPECT_TRUE(info.ReadGridHeader());
    info.FileOption = 28;
    EXPECT_FALSE(info.ReadGridHeader());
    info.GeoidFile = m_folder.Path("missing.gtx").c_str();
    EXPECT_FALSE(info.ReadGridHeader());
    EXPECT_DOUBLE_EQ(info.MaxLat, 90);
}
} // namespace
