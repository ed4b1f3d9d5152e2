// The names of side-scan brands, models, sides and channels, and the set-up choices built from them.
#include "obs/sidescan/C6041SideScanDevice.h"

#include <array>
#include <string_view>

namespace
{
// Turns brand, model and side numbers into text, and builds the set-up lists from the same
// lookups, so each choice's text agrees with its value. A number is simply a position in the fixed
// tables here, which makes their order part of the meaning of every stored brand, model or side.
// Numbers outside the tables get a substitute text or an empty one instead of an index.
// SetDefaults uses the same brand numbers to fill a header and a port and starboard channel.
constexpr std::string_view NOT_SPECIFIED = "Not Specified";
// Must equal the number of rows in Brands: IsBrand admits indexes up to this bound, and a missing
// row would become a brand with an empty name.
constexpr int BRAND_COUNT = 9;

struct Brand
{
    std::string_view name;
    std::vector<std::string_view> models;
};

// Built on the first call and shared afterwards. New brands and models belong at the end of their
// list, because an insertion would renumber those after it: brand 2, model 4 is the fifth text of
// the third row.
const std::array<Brand, BRAND_COUNT>& Brands()
{
    static const std::array<Brand, BRAND_COUNT> brands = {{
        {"Not Specified", {}},
        {"Reson", {"Reson Generic", "Reson 8101", "Reson 8125"}},
        {"Klein",
         {"Klein Generic", "Klein 5400", "Klein 5500", "Klein 5800", "Klein 595", "Klein 2000",
          "Klein HydroChart 3500", "Klein 4000", "Klein 4900", "Klein Ma-x view 600"}},
        {"Odom", {"Odom Generic"}},
        {"Elac", {"Elac Generic"}},
        {"EG&G", {"EG&G Generic", "EG&G 260"}},
        {"Simrad", {"Simrad Generic", "Simrad EA400", "Simrad EA600", "Simrad EM3000"}},
        {"R2Sonic", {"R2Sonic Generic"}},
        {"Tritech", {"Tritech Generic", "Tritech Starfish 450/452", "Tritech Starfish 990"}},
    }};
    return brands;
}

bool IsBrand(int brand)
{
    return brand >= 0 && brand < BRAND_COUNT;
}

// A string_view does not promise a terminating zero, so the length is passed along.
CString Text(std::string_view text)
{
    return CString(text.data(), static_cast<int>(text.size()));
}
} // namespace

// The table is emptied in every mode, while the header changes only in mode 1. The result is 0
// either way and does not tell the modes apart.
int C6041SideScanDevice::SetDefaults(int mode, int brand)
{
    Channels.clear();
    if (mode != 1)
        return 0;
    Header.nodeNumber = -1;
    Header.fixedSoundVelocitySwitch = 0;
    Header.fixedSoundVelocity = 1465.0F;
    Header.word4 = 1;
    Header.brand = brand;
    Header.model = 0;
    Header.sourceSystemId = -1;
    Header.channelCount = 2;
    Header.lineCount = 1;
    // Brands without a known frequency get none rather than a guess.
    const float frequency = brand == 1 ? 240.0F : (brand == 0 || brand == 2 ? 455.0F : 0.0F);
    for (int32_t side = 0; side < 2; ++side)
        Channels.push_back({0, 0, side, 0, 0, 0, 0, side, 0, frequency, 0, 0, 0});
    return 0;
}

CString C6041SideScanDevice::GetChannelName(int index, bool shortForm) const
{
    CString name;
    if (index < 0 || static_cast<std::size_t>(index) >= Channels.size())
        return name;
    const sH920n& entry = Channels[static_cast<std::size_t>(index)];
    const CString side = GetSideText(entry.side, shortForm);
    // Channel number 1 on side 1 at 455.5 kHz reads "Ch2 455 KHz Stb" in short form: numbers are
    // shown from 1 and the fraction of the frequency is cut. A default or beam-series device gives
    // "Chan 2 Stb". Format is variadic, so the side text is passed as a plain pointer.
    if (!IsDefault && !IsBeamSeries)
        name.Format("Ch%d %d KHz %s", entry.channelNumber + 1, static_cast<int>(entry.frequency),
                    static_cast<const char*>(side));
    else
        name.Format("Chan %d %s", entry.channelNumber + 1, static_cast<const char*>(side));
    return name;
}

CString C6041SideScanDevice::GetSideText(int side, bool shortForm)
{
    // The position in both arrays is the side code of the channel record, so the two must keep the
    // same order.
    static constexpr std::array<std::string_view, 4> LONG = {"Port", "Starboard", "Forward", "Backward"};
    static constexpr std::array<std::string_view, 4> SHORT = {"Prt", "Stb", "Fwd", "Bwd"};
    if (side < 0 || side > 3)
        return CString();
    return Text((shortForm ? SHORT : LONG)[static_cast<std::size_t>(side)]);
}

CString C6041SideScanDevice::GetBrandName(int brand)
{
    return IsBrand(brand) ? Text(Brands()[static_cast<std::size_t>(brand)].name) : CString("Invalid Brand");
}

CString C6041SideScanDevice::GetModelName(int brand, int model)
{
    // Model -1, the value GetModelList offers for brand 0, comes back as the same "Not Specified"
    // text.
    if (!IsBrand(brand) || model < 0)
        return Text(NOT_SPECIFIED);
    const auto& models = Brands()[static_cast<std::size_t>(brand)].models;
    return static_cast<std::size_t>(model) < models.size() ? Text(models[static_cast<std::size_t>(model)])
                                                           : Text(NOT_SPECIFIED);
}

int C6041SideScanDevice::GetModelCount(int brand)
{
    // The -1 also keeps the loop in GetModelList from running for these brands.
    if (!IsBrand(brand) || brand == 0)
        return -1;
    return static_cast<int>(Brands()[static_cast<std::size_t>(brand)].models.size());
}

std::vector<SideScanChoice> C6041SideScanDevice::GetBrandList()
{
    std::vector<SideScanChoice> choices;
    for (int brand = 0; brand < BRAND_COUNT; ++brand)
        choices.push_back({GetBrandName(brand), brand});
    return choices;
}

std::vector<SideScanChoice> C6041SideScanDevice::GetModelList(int brand)
{
    std::vector<SideScanChoice> choices;
    // Brand 0 has no models and gets this single choice; an unknown brand ends with an empty list.
    if (brand == 0)
        choices.push_back({Text(NOT_SPECIFIED), -1});
    for (int model = 0; model < GetModelCount(brand); ++model)
        choices.push_back({GetModelName(brand, model), model});
    return choices;
}

std::vector<SideScanChoice> C6041SideScanDevice::GetSideList()
{
    std::vector<SideScanChoice> choices;
    for (int side = 0; side < 4; ++side)
        choices.push_back({GetSideText(side, false), side});
    return choices;
}
