#include "obs/records/AuxRecords.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/SbeObsRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
template <class T> int32_t IntAt(const T& record, std::size_t offset)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, 4);
    return value;
}

sPosObsRecord FreshPosition()
{
    sPosObsRecord record;
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_TRUE(InitPositionRecord(&record, nullptr));
    return record;
}

TEST(PositionRecord, FreshRecordHoldsMinusOneInIdsKindsAndQualityTypesAndZeroElsewhere)
{
    const sPosObsRecord record = FreshPosition();
    std::vector<std::size_t> minusOne = {32, 36, 48, 52, 64, 68, 80};
    for (std::size_t k = 0; k < 6; ++k)
        minusOne.push_back(184 + 4 * k);
    for (std::size_t offset = 0; offset < 256; offset += 4)
    {
        const bool unset = std::find(minusOne.begin(), minusOne.end(), offset) != minusOne.end();
        EXPECT_EQ(IntAt(record, offset), unset ? -1 : 0) << "offset " << offset;
    }
}

TEST(PositionRecord, SettingsWithoutEntriesAreRefusedButTheRecordIsInitialised)
{
    sPosObsRecord record;
    std::memset(&record, 0x5A, sizeof record);
    sPosSystemSettings settings;
    EXPECT_FALSE(InitPositionRecord(&record, &settings));
    EXPECT_EQ(record.latitudeId, -1);
    EXPECT_EQ(record.latitude, 0.0);
    EXPECT_FALSE(InitPositionRecord(nullptr, nullptr));
}

TEST(PositionRecord, SettingsChooseTheHeightModelKind)
{
    struct Case
    {
        double offset;
        int32_t levelModel;
        int32_t geoidModel;
        int32_t kind;
    };
    for (const Case& c : {Case{0.0, 1000, 998, 1}, Case{0.0, 1998, 0, 2}, Case{0.0, 0, 999, 0},
                          Case{0.5, 0, 0, 2}, Case{0.0, 1001, 2, 2}})
    {
        sPosObsRecord record = FreshPosition();
        sPosSystemSettings settings{1, 1, 7, 42, c.geoidModel, c.levelModel, c.offset};
        ASSERT_TRUE(ApplyPositionSettings(&record, &settings));
        EXPECT_EQ(record.heightModel, c.kind) << c.offset << " " << c.levelModel << " " << c.geoidModel;
        EXPECT_EQ(record.coordinateKind, 1);
        EXPECT_EQ(record.heightUnit, 7);
        EXPECT_EQ(record.coordinateValue, 42);
    }
}

TEST(PositionRecord, SettingsKeepValuesAlreadySet)
{
    sPosObsRecord record = FreshPosition();
    record.coordinateKind = 0;
    record.heightUnit = 3;
    record.coordinateValue = 9;
    sPosSystemSettings settings{1, 1, 7, -1, 0, 0, 0.0};
    ASSERT_TRUE(ApplyPositionSettings(&record, &settings));
    EXPECT_EQ(record.coordinateKind, 0);
    EXPECT_EQ(record.heightUnit, 3);
    EXPECT_EQ(record.coordinateValue, 9);
    EXPECT_FALSE(ApplyPositionSettings(&record, nullptr));
}

TEST(PositionRecord, ErrorsCompleteFromWhatIsGiven)
{
    struct Case
    {
        float sLat, sLon, sH, s3, major;
        bool derive;
        float wantLat, wantLon, wantS3, wantMajor, wantMinor, wantOrientation;
    };
    const Case cases[] = {
        {3, 4, 12, 0, 0, true, 3, 4, 13, 4, 3, 90},
        {4, 3, 12, 0, 0, true, 4, 3, 13, 4, 3, 0},
        {3, 4, 12, 0, 0, false, 3, 4, 13, 0, 0, 0},
        {3, 4, 12, 20, 0, false, 3, 4, 20, 0, 0, 0},
        {0, 0, 3, 5, 0, false, std::sqrt(8.0f), std::sqrt(8.0f), 5, 0, 0, 0},
        {0, 0, 4, 3, 0, false, std::sqrt(4.5f), std::sqrt(4.5f), 5, 0, 0, 0},
        {0, 0, 3, 5, 0, true, std::sqrt(8.0f), std::sqrt(8.0f), 5, std::sqrt(8.0f), std::sqrt(8.0f), 0},
        {0, 0, 1, 0, 2, false, 2, 2, 3, 2, 0, 0},
        {0, 0, 1, 0, 0, true, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        sPosObsRecord record = FreshPosition();
        record.latitudeStdDev = c.sLat;
        record.longitudeStdDev = c.sLon;
        record.heightStdDev = c.sH;
        record.positionStdDev = c.s3;
        record.ellipseMajor = c.major;
        CompletePositionErrors(&record, c.derive);
        SCOPED_TRACE(testing::Message() << c.sLat << " " << c.sLon << " " << c.sH << " " << c.s3);
        EXPECT_FLOAT_EQ(record.latitudeStdDev, c.wantLat);
        EXPECT_FLOAT_EQ(record.longitudeStdDev, c.wantLon);
        EXPECT_FLOAT_EQ(record.positionStdDev, c.wantS3);
        EXPECT_FLOAT_EQ(record.ellipseMajor, c.wantMajor);
        EXPECT_FLOAT_EQ(record.ellipseMinor, c.wantMinor);
        EXPECT_FLOAT_EQ(record.ellipseOrientation, c.wantOrientation);
    }
}

TEST(PositionRecord, SatelliteCountsFromIds)
{
    sPosObsRecord record = FreshPosition();
    record.satelliteIds[0] = 5;
    record.satelliteIds[2] = 7;
    EXPECT_EQ(GetPositionSatelliteCount(&record), 1);
    CompletePositionErrors(&record, false);
    EXPECT_EQ(record.satelliteCount, 2);
    EXPECT_EQ(GetPositionSatelliteCount(&record), 2);

    sPosObsRecord full = FreshPosition();
    for (int k = 0; k < 12; ++k)
        full.satelliteIds[k] = k + 1;
    EXPECT_EQ(GetPositionSatelliteCount(&full), 12);
}

TEST(PositionRecord, QualityPairsAndTheirLookups)
{
    sPosObsRecord record = FreshPosition();
    record.qualityTypes[0] = 0;
    record.qualityValues[0] = 0.0f;
    record.qualityTypes[1] = 2;
    record.qualityValues[1] = 1.2f;
    CompletePositionErrors(&record, false);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(record.qualityTypes[k], -1);
    EXPECT_EQ(record.qualityValues[1], 0.0f);

    record.qualityTypes[0] = 0;
    record.qualityValues[0] = 1.5f;
    record.qualityTypes[1] = 2;
    record.qualityValues[1] = 0.9f;
    record.correctionAge = 4.0f;
    CompletePositionErrors(&record, false);
    EXPECT_EQ(record.qualityTypes[1], 2);
    EXPECT_FLOAT_EQ(GetPositionDop(&record, 2), 0.9f);
    EXPECT_FLOAT_EQ(GetPositionDop(&record, 4), 0.0f);
    EXPECT_FLOAT_EQ(GetPositionCorrectionAge(&record), 4.0f);
    record.qualityTypes[3] = kQualityTypeCorrectionAge;
    record.qualityValues[3] = 2.5f;
    EXPECT_FLOAT_EQ(GetPositionCorrectionAge(&record), 2.5f);
}

TEST(PositionRecord, ClearsTouchOnlyTheirFields)
{
    sPosObsRecord record = FreshPosition();
    record.fixQuality = 4;
    record.latitudeStdDev = 1;
    record.satelliteCount = 9;
    record.satelliteIds[0] = 3;
    record.qualityTypes[0] = 2;
    record.latitude = 52.0;
    ClearPositionErrors(&record);
    EXPECT_EQ(record.fixQuality, 0);
    EXPECT_EQ(record.satelliteCount, 9);
    ClearPositionQuality(&record);
    EXPECT_EQ(record.satelliteCount, 0);
    EXPECT_EQ(record.satelliteIds[0], 0);
    EXPECT_EQ(record.qualityTypes[0], -1);
    EXPECT_EQ(record.latitude, 52.0);
}

TEST(NavRecord, InitAndResetKeepTheIds)
{
    sNavObsRecord record;
    std::memset(&record, 0x5A, sizeof record);
    InitNavRecord(&record, 12, 3);
    EXPECT_EQ(record.id, 12);
    EXPECT_EQ(record.secondId, 3);
    EXPECT_EQ(record.stdDev, -1.0f);
    EXPECT_EQ(record.value, 0.0);
    EXPECT_EQ(record.time.wYear, 0);
    record.value = 5;
    ResetNavRecord(&record);
    EXPECT_EQ(record.id, 12);
    EXPECT_EQ(record.value, 0.0);
}

TEST(SoundingRecord, InitialisersWriteTheirValues)
{
    sSbeObsRecord a, b, c, d;
    ASSERT_TRUE(InitSoundingRecord(&a));
    EXPECT_EQ(a.recordFlag, 1);
    EXPECT_EQ(a.id, -1);
    EXPECT_EQ(a.timeSource, 2);
    EXPECT_EQ(a.recordKind, 10);
    EXPECT_EQ(a.soundVelocity, 1485.0);
    EXPECT_EQ(a.soundingCount, 1);
    EXPECT_EQ(a.validBits, 0);
    ASSERT_TRUE(InitSoundingRecordAlt(&b));
    EXPECT_EQ(b.recordFlag, 0);
    EXPECT_EQ(b.recordKind, 21);
    EXPECT_EQ(IntAt(b, 68), 1);
    EXPECT_EQ(b.soundingCount, 0);
    ASSERT_TRUE(InitSoundingRecordWithMode(&c, 99, 12));
    EXPECT_EQ(c.timeSource, 0);
    EXPECT_EQ(c.recordKind, 12);
    ASSERT_TRUE(InitSoundingRecordWithMode(&d, 0, -1));
    EXPECT_EQ(d.recordKind, 0);
    EXPECT_FALSE(InitSoundingRecord(nullptr));
}

TEST(SoundingRecord, DepthCorrectionByVelocityMode)
{
    sSbeObsRecord sounding;
    InitSoundingRecord(&sounding);
    sounding.depth = 20.0;
    sounding.soundVelocity = 1500.0;
    sounding.draft = 0.5f;
    const std::vector<double> profile = {0, 0, 1500, 0, 0, 0, 0, 0, 0, 0, 1480, 0, 0, 0, 0, 0};
    struct Case
    {
        uint16_t mode;
        uint16_t validBits;
        double wantDepth, wantUsed, wantNew;
        bool ok;
    };
    // Settings: default velocity 1450, fixed 1530, draft 2.
    for (const Case& c : {Case{0, 3, 20.0, 1500, 1500, true}, Case{1, 3, 20.0, 1500, 1530, true},
                          Case{2, 3, 20.0, 1500, 1490 * 2, true}, Case{3, 3, 20.0, 1500, 1470 * 2, true},
                          Case{0, 0, 18.0, 1450, 1450, true}, Case{7, 3, 20.0, 1500, 777, true}})
    {
        sounding.validBits = c.validBits;
        sSounderSettings settings{c.mode, 1450.0f, 1530.0f, 2.0f};
        double depth, depthDraft, corrected, correctedDraft, used, draft;
        double fresh = 777;
        EXPECT_EQ(CorrectSoundingDepth(&sounding, &settings, 1470, profile, 2.0, depth, depthDraft, corrected,
                                       correctedDraft, used, fresh, draft),
                  c.ok);
        SCOPED_TRACE(c.mode);
        const double wantDraft = (c.validBits & 2) ? 0.5 : 2.0;
        EXPECT_DOUBLE_EQ(depth, c.wantDepth);
        EXPECT_DOUBLE_EQ(draft, wantDraft);
        EXPECT_DOUBLE_EQ(depthDraft, c.wantDepth + wantDraft);
        EXPECT_DOUBLE_EQ(used, c.wantUsed);
        EXPECT_DOUBLE_EQ(fresh, c.wantNew);
        EXPECT_DOUBLE_EQ(corrected, c.wantNew / c.wantUsed * c.wantDepth);
        EXPECT_DOUBLE_EQ(correctedDraft, corrected + wantDraft);
    }
}

TEST(SoundingRecord, DepthCorrectionFailsWithoutSettingsOrVelocity)
{
    sSbeObsRecord sounding;
    InitSoundingRecord(&sounding);
    sounding.depth = 10;
    double d[7] = {};
    EXPECT_FALSE(
        CorrectSoundingDepth(&sounding, nullptr, 0, {}, 1, d[0], d[1], d[2], d[3], d[4], d[5], d[6]));
    sSounderSettings noVelocity{0, 0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(
        CorrectSoundingDepth(&sounding, &noVelocity, 0, {}, 1, d[0], d[1], d[2], d[3], d[4], d[5], d[6]));
    EXPECT_EQ(d[2], 0.0);
    sSounderSettings emptyProfile{2, 1500.0f, 0.0f, 0.0f};
    EXPECT_FALSE(
        CorrectSoundingDepth(&sounding, &emptyProfile, 0, {}, 1, d[0], d[1], d[2], d[3], d[4], d[5], d[6]));
}

TEST(OtherRecords, InitialValuesAndResetsKeepTheirArguments)
{
    sTransformRecord transform;
    InitTransformRecord(&transform, 17, 23);
    EXPECT_EQ(IntAt(transform, 0), 496);
    EXPECT_EQ(IntAt(transform, 4), 258);
    EXPECT_EQ(IntAt(transform, 8), 17);
    EXPECT_EQ(IntAt(transform, 12), 2);
    EXPECT_EQ(IntAt(transform, 28), 23);
    EXPECT_EQ(transform.factor1, 1.0);
    EXPECT_EQ(transform.factor2, 1.0);
    transform.reserved3[0] = 9;
    ResetTransformRecord(&transform);
    EXPECT_EQ(transform.reserved3[0], 0);
    EXPECT_EQ(transform.id, 17);
    EXPECT_EQ(transform.value, 23);

    sRecord232 record;
    InitRecord232(&record, 4, 5, 6);
    EXPECT_EQ(IntAt(record, 0), 232);
    EXPECT_EQ(record.version, 2);
    EXPECT_EQ(record.c, 6);
    EXPECT_EQ(IntAt(record, 24), 4);
    EXPECT_EQ(IntAt(record, 28), 5);
    EXPECT_EQ(IntAt(record, 32), 2);
    EXPECT_EQ(record.value, -1.0);
    EXPECT_EQ(IntAt(record, 192), -1);
    EXPECT_EQ(IntAt(record, 200), -1);
    ResetRecord232(&record);
    EXPECT_EQ(record.a, 4);
    EXPECT_EQ(record.c, 6);

    sIdRecord40 r40;
    InitIdRecord40(&r40, 8);
    ResetIdRecord40(&r40);
    EXPECT_EQ(IntAt(r40, 32), 8);
    sIdRecord24 r24;
    InitIdRecord24(&r24, 9);
    ResetIdRecord24(&r24);
    EXPECT_EQ(IntAt(r24, 20), 9);
}
} // namespace
