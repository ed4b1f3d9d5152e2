// Decoders for the channel tests: each serves the values that a test put into its slots.
#pragma once

#include "core/time/TimeConversions.h"
#include "obs/interfaces/IChartTransform.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <string>
#include <vector>

namespace ChannelTest
{
// Test doubles that answer a channel's queries from plain data. A test fills the public slots
// vector of a decoder and may change it between calls; the getters then read slot i directly,
// without a range check, so an index must lie below the count the decoder reports. Reading changes
// nothing: a slot stays updated until the test clears its flag. Quantities without a slot field
// come back as constants. ShiftTransform stands beside the decoders as a chart conversion with
// results easy to work out by hand, and it counts its calls.
struct PosSlot
{
    std::string name;
    bool updated = true;
    // Selects the kind of position for both queries: IsGeographic returns it and IsGridPosition
    // its opposite, so a slot is exactly one of the two. The other pair of coordinates can still
    // be read and is 0 unless set.
    bool geographic = true;
    SYSTEMTIME utc{};
    SYSTEMTIME gps{};
    double lat = 0, lon = 0, height = 0, easting = 0, northing = 0;
    bool hasHeight = true;
    int fix = 4;
    double sLat = 0, sLon = 0, sH = 0, s3 = 0, age = 0;
    int satellites = 0;
    int firstSatellite = 0;
    // Pairs with dopValues by index: by default entry 0 is type 2 with value 0.8, and the other
    // five hold -1 with 0. The getters take k from 0 to 5 unchecked.
    int dopTypes[6] = {2, -1, -1, -1, -1, -1};
    double dopValues[6] = {0.8, 0, 0, 0, 0, 0};
};

class PosDecoder : public IPosObsDecoder
{
public:
    std::vector<PosSlot> slots;
    // Only reported through UsesNameLookup. FindPosObs searches the slots whatever this says.
    bool nameLookup = false;

    int GetPosObsCount() override { return int(slots.size()); }
    bool IsPosObsUpdated(int i) override { return slots[i].updated; }
    CString GetPosObsName(int i) override { return slots[i].name.c_str(); }
    bool IsGeographic(int i) override { return slots[i].geographic; }
    double GetLatitude(int i) override { return slots[i].lat; }
    double GetLongitude(int i) override { return slots[i].lon; }
    double GetHeight(int i) override { return slots[i].height; }
    bool HasHeight(int i) override { return slots[i].hasHeight; }
    bool IsGridPosition(int i) override { return !slots[i].geographic; }
    double GetEasting(int i) override { return slots[i].easting; }
    double GetNorthing(int i) override { return slots[i].northing; }
    bool IsCartesianPosition(int) override { return false; }
    double GetCartesianX(int) override { return 0; }
    double GetCartesianY(int) override { return 0; }
    double GetCartesianZ(int) override { return 0; }
    int GetFixQuality(int i) override { return slots[i].fix; }
    double GetPositionStdDev(int i) override { return slots[i].s3; }
    double GetCorrectionAge(int i) override { return slots[i].age; }
    double GetLatitudeStdDev(int i) override { return slots[i].sLat; }
    double GetLongitudeStdDev(int i) override { return slots[i].sLon; }
    double GetHeightStdDev(int i) override { return slots[i].sH; }
    double GetErrorEllipseMajor(int) override { return 0; }
    double GetErrorEllipseMinor(int) override { return 0; }
    double GetErrorEllipseOrientation(int) override { return 0; }
    int GetSatelliteCount(int i) override { return slots[i].satellites; }
    // Only the first place can hold an id; any other k gives 0, even if the slot's satellite count
    // is larger.
    int GetSatelliteId(int i, int k) override { return k == 0 ? slots[i].firstSatellite : 0; }
    int GetDopType(int i, int k) override { return slots[i].dopTypes[k]; }
    double GetDopValue(int i, int k) override { return slots[i].dopValues[k]; }
    // The same station for every slot, so a test cannot vary it.
    int GetReferenceStationId(int, int k) override { return k == 0 ? 77 : 0; }
    SYSTEMTIME GetPosObsTime(int i) override { return slots[i].utc; }
    SYSTEMTIME GetPosObsGpsTime(int i) override { return slots[i].gps; }
    bool UsesNameLookup() override { return nameLookup; }
    // Compares whole names, case included, and stops at the first match, so of two slots with one
    // name the earlier wins. On a miss index keeps the caller's value; name must not be null.
    bool FindPosObs(const char* name, int& index) override
    {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].name == name)
            {
                index = int(i);
                return true;
            }
        return false;
    }
};

struct NavSlot
{
    std::string name;
    double value = 0;
    // Not zero like most defaults here, so a slot left alone still reports a usable spread.
    double stdDev = 0.1;
    SYSTEMTIME time{};
    bool updated = true;
    bool convergence = false;
};

class NavDecoder : public INavObsDecoder
{
public:
    std::vector<NavSlot> slots;

    int GetNavObsCount() override { return int(slots.size()); }
    CString GetNavObsName(int i) override { return slots[i].name.c_str(); }
    double GetNavObsValue(int i) override { return slots[i].value; }
    double GetNavObsStdDev(int i) override { return slots[i].stdDev; }
    SYSTEMTIME GetNavObsTime(int i) override { return slots[i].time; }
    bool IsNavObsUpdated(int i) override { return slots[i].updated; }
    bool NeedsGridConvergence(int i) override { return slots[i].convergence; }
    // Subtracts whether or not the slot asks for convergence, and ignores the last argument. The
    // result is not wrapped: value 0.25 with convergence 0.5 gives -0.25.
    double GetNavObsValueCorrected(int i, double convergence, double) override
    {
        return slots[i].value - convergence;
    }
};

struct VruSlot
{
    std::string name;
    // Independent of the values below: a slot with hasRoll false still returns its roll.
    bool hasRoll = true, hasPitch = true, hasHeave = true;
    double roll = 0, pitch = 0, heave = 0;
    SYSTEMTIME time{};
    bool updated = true;
};

class VruDecoder : public IVruObsDecoder
{
public:
    std::vector<VruSlot> slots;

    int GetVruObsCount() override { return int(slots.size()); }
    CString GetVruObsName(int i) override { return slots[i].name.c_str(); }
    bool HasRoll(int i) override { return slots[i].hasRoll; }
    double GetRoll(int i) override { return slots[i].roll; }
    // Roll, pitch and heave have different fixed deviations, 0.02, 0.03 and 0.05, so a mix-up
    // between them shows in a result.
    double GetRollStdDev(int) override { return 0.02; }
    bool HasPitch(int i) override { return slots[i].hasPitch; }
    double GetPitch(int i) override { return slots[i].pitch; }
    double GetPitchStdDev(int) override { return 0.03; }
    bool HasHeave(int i) override { return slots[i].hasHeave; }
    double GetHeave(int i) override { return slots[i].heave; }
    double GetHeaveStdDev(int) override { return 0.05; }
    SYSTEMTIME GetVruObsTime(int i) override { return slots[i].time; }
    bool IsVruObsUpdated(int i) override { return slots[i].updated; }
};

struct UsblSlot
{
    std::string name;
    double x = 0, y = 0, z = 0, accuracy = 0.5;
    SYSTEMTIME time{};
    bool updated = true;
};

class UsblDecoder : public IUsblTargetDecoder
{
public:
    std::vector<UsblSlot> slots;

    int GetUsblTargetCount() override { return int(slots.size()); }
    CString GetUsblTargetName(int i) override { return slots[i].name.c_str(); }
    double GetTargetX(int i) override { return slots[i].x; }
    double GetTargetY(int i) override { return slots[i].y; }
    double GetTargetZ(int i) override { return slots[i].z; }
    double GetTargetAccuracy(int i) override { return slots[i].accuracy; }
    // Heading, roll and pitch of the transceiver are the same for every target and differ from
    // each other in size and sign.
    double GetTransceiverHeading(int) override { return 271.5; }
    double GetTransceiverRoll(int) override { return -1.25; }
    double GetTransceiverPitch(int) override { return 0.75; }
    SYSTEMTIME GetUsblTargetTime(int i) override { return slots[i].time; }
    double GetTargetXStdDev(int) override { return 0.1; }
    bool IsUsblTargetUpdated(int i) override { return slots[i].updated; }
};

// Turns easting and northing in metres into longitude and latitude in 100 km units, and keeps a
// convergence of 0.5 degrees.
class ShiftTransform : public Vek::obs::IChartTransform
{
public:
    // Works in place and swaps the axes: {500000, 5900000, h} becomes {59, 5, h}. The third
    // element and the five integers are left alone, and 0 is returned each time.
    int Transform(double point[3], int, int, int, int, int) override
    {
        // Kept first because the next line overwrites point[0].
        const double easting = point[0];
        point[0] = point[1] / 100000.0;
        point[1] = easting / 100000.0;
        ++transforms;
        return 0;
    }
    // Only counts the request. The angle comes from GetLastGridConvergence, which holds no state
    // and gives the same answer without this call.
    int GetGridConvergence(const double*, int, int, int) override
    {
        ++convergences;
        return 0;
    }
    // Just system 0 has the half degree; any other system gets 0.
    double GetLastGridConvergence(int system, bool) const override { return system == 0 ? 0.5 : 0.0; }
    // Neither counter is reset here, so a test that reuses the object must compare differences.
    int transforms = 0;
    int convergences = 0;
};

// The current UTC time moved by whole seconds, so that day alignment keeps it.
inline SYSTEMTIME Now(double seconds = 0)
{
    // Reads the clock on each call, so two calls may differ. A test that compares times should
    // keep one result; a negative argument gives a time in the past.
    return TimeToSystemTime(CurrentUtcTime() + seconds);
}
} // namespace ChannelTest
