// One side-scan sonar as the project defines it: its device header and its table of transducer channels.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CHdrList;
class CSysDefList;
struct sSysDef;

// The project's "Side Scan Sonar" device record (id 173).
struct sH9201
{
    // The system id by which observation definitions refer to the device.
    int32_t deviceId;
    // -1 none.
    int32_t nodeNumber;
    // Non-zero: lines take fixedSoundVelocity instead of the decoder's value.
    int32_t fixedSoundVelocitySwitch;
    // m/s.
    float fixedSoundVelocity;
    int32_t word4;
    int32_t brand;
    int32_t model;
    // -1 none.
    int32_t sourceSystemId;
    int32_t channelCount;
    // Values below 2 mean one line.
    int32_t lineCount;
};
static_assert(sizeof(sH9201) == 40);
static_assert(offsetof(sH9201, fixedSoundVelocity) == 12);
static_assert(offsetof(sH9201, channelCount) == 32);
static_assert(offsetof(sH9201, lineCount) == 36);

// The project's "Side Scan Sonar" channel record (id 174).
struct sH920n
{
    int32_t node;
    int32_t deviceId;
    // 0-based.
    int32_t channelNumber;
    // Matched against the decoder's channel ids.
    int32_t channelId;
    float value4;
    float value5;
    float value6;
    // 0 port, 1 starboard, 2 forward, 3 backward.
    int32_t side;
    int32_t word8;
    // kHz.
    float frequency;
    int32_t word10;
    int32_t word11;
    int32_t word12;
};
static_assert(sizeof(sH920n) == 52);
static_assert(offsetof(sH920n, side) == 28);
static_assert(offsetof(sH920n, frequency) == 36);

// One choice of a set-up list: its text and the value it stands for.
struct SideScanChoice
{
    CString text;
    int32_t value;
};

// A side-scan source the set-up offers: a device's port and starboard (or forward and backward) channel
// numbers, -1 for no channel on that side.
struct SideScanSource
{
    CString name;
    int32_t deviceId;
    int32_t portChannel;
    int32_t starboardChannel;
};

class C6041SideScanDevice : public CObject
{
    DECLARE_DYNAMIC(C6041SideScanDevice)

public:
    C6041SideScanDevice() = default;
    C6041SideScanDevice(const C6041SideScanDevice&) = default;
    C6041SideScanDevice& operator=(const C6041SideScanDevice&) = default;

    // From the device records, else from the built-in default of a listed side-scan id.
    bool Load(int observationValue, int deviceId, const CHdrList* headers);
    // A multibeam system with snippets, else the device records 173 and 174 of the device id.
    bool LoadFromDefinitions(int observationValue, int deviceId, const CHdrList* headers);
    // Two channels, port and starboard at 455 kHz, when the device id is in the side-scan id list (155).
    bool LoadDefault(int observationValue, int deviceId, const CHdrList* headers);
    int SetHeader(const sH9201& record, int observationValue);
    bool AddChannel(const sH920n* entry);

    // Mode 1 sets a port and a starboard channel up for that brand; other modes only empty the table.
    int SetDefaults(int mode, int brand);

    // Index of the first table entry of that side, -1 when none.
    int FindChannelBySide(int side) const;
    // Index of the first table entry whose channel id is either key, -1 when none.
    int FindChannelById(int key1, int key2) const;

    // "Ch1 100 KHz Port" for a defined device, "Chan 1 Port" for a default or beam-series one; empty for
    // an index outside the table.
    CString GetChannelName(int index, bool shortForm) const;

    // Empty for a side other than 0 to 3.
    static CString GetSideText(int side, bool shortForm);
    static CString GetBrandName(int brand);
    static CString GetModelName(int brand, int model);
    // -1 for brand 0 and unknown brands.
    static int GetModelCount(int brand);
    // The choices of the set-up screens: brands 0 to 8; the models of a brand ("Not Specified" as -1 for
    // brand 0, none above 8); the four sides.
    static std::vector<SideScanChoice> GetBrandList();
    static std::vector<SideScanChoice> GetModelList(int brand);
    static std::vector<SideScanChoice> GetSideList();

    // The sources of every device record and every multibeam snippets record, in list order, each named
    // after its system; a device without a system definition offers none.
    static std::vector<SideScanSource> BuildSourceList(const CHdrList* headers, const CSysDefList* systems);
    // The device's sources: one intensity beam time series, else per frequency a port and starboard pair,
    // a forward and backward pair and the entries left one by one.
    static void AddSourceEntries(std::vector<SideScanSource>& sources, const sSysDef& system,
                                 const C6041SideScanDevice& device);

    uint16_t GetChannelCount() const { return static_cast<uint16_t>(Header.channelCount); }

    sH9201 Header{};
    std::vector<sH920n> Channels;
    int32_t ObservationValue = -1;
    int32_t IsDefault = 0;
    int32_t IsBeamSeries = 0;
};
