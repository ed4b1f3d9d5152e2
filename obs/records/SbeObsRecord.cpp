#include "obs/records/SbeObsRecord.h"

#include "navmath/ColumnStatistic.h"

#include <cstring>

namespace
{
constexpr double kDefaultSoundVelocity = 1485.0;

void InitAlt(sSbeObsRecord& record, uint16_t timeSource, uint16_t kind)
{
    std::memset(&record, 0, sizeof record);
    record.id = -1;
    record.timeSource = timeSource;
    record.recordKind = kind;
    record.soundVelocity = kDefaultSoundVelocity;
    record.validBits = 1;
}
} // namespace

bool InitSoundingRecord(sSbeObsRecord* record)
{
    if (!record)
        return false;
    std::memset(record, 0, sizeof *record);
    record->recordFlag = 1;
    record->id = -1;
    record->timeSource = 2;
    record->recordKind = 10;
    record->soundVelocity = kDefaultSoundVelocity;
    record->soundingCount = 1;
    return true;
}

bool InitSoundingRecordAlt(sSbeObsRecord* record)
{
    if (!record)
        return false;
    InitAlt(*record, 2, 21);
    return true;
}

bool InitSoundingRecordWithMode(sSbeObsRecord* record, int, int mode)
{
    if (!record)
        return false;
    InitAlt(*record, 0, 0);
    if (mode >= 0)
        record->recordKind = static_cast<uint16_t>(mode);
    return true;
}

bool CorrectSoundingDepth(const sSbeObsRecord* sounding, const sSounderSettings* sounderSettings,
                          double givenVelocity, std::span<const double> profile, double factor,
                          double& outDepth, double& outDepthWithDraft, double& outCorrectedDepth,
                          double& outCorrectedDepthWithDraft, double& outVelocityUsed, double& outVelocityNew,
                          double& outDraft)
{
    if (!sounding || !sounderSettings)
        return false;
    double depth = sounding->depth;
    double draft;
    if (sounding->validBits & 2)
        draft = sounding->draft;
    else
    {
        draft = sounderSettings->draft;
        depth -= draft;
    }
    outDraft = draft;
    const double velocityUsed = (sounding->validBits & 1)
                                    ? sounding->soundVelocity
                                    : static_cast<double>(sounderSettings->defaultVelocity);
    outVelocityUsed = velocityUsed;
    double ratio = 0.0;
    if (velocityUsed > 0)
    {
        switch (sounderSettings->velocityMode)
        {
        case 0:
            outVelocityNew = velocityUsed;
            break;
        case 1:
            outVelocityNew = sounderSettings->fixedVelocity;
            break;
        case 2:
            outVelocityNew = ProfileTableColumnStatistic(profile, 2, 3) * factor;
            break;
        case 3:
            outVelocityNew = givenVelocity * factor;
            break;
        default:
            break;
        }
        ratio = outVelocityNew / velocityUsed;
    }
    outDepth = depth;
    outDepthWithDraft = depth + draft;
    outCorrectedDepth = ratio * depth;
    outCorrectedDepthWithDraft = ratio * depth + draft;
    return ratio > 0;
}
