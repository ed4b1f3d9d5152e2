#include "tools/dtm/FarSoundings.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace Vek::tools::dtm
{
namespace
{
// Ten times the spread: far beyond the ragged edge of any survey's own soundings, yet near enough to catch
// a position in degrees among the eastings of a survey some kilometres across.
constexpr double kFarBeyondSpread = 10.0;

double Rank(std::vector<double>& values, size_t k)
{
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(k);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}
} // namespace

FarSoundings FindFarSoundings(const Soundings& soundings)
{
    FarSoundings result;
    const size_t count = soundings.x.size();
    if (count < 3)
        return result;
    std::vector<double> along(soundings.x);
    const double mx = Rank(along, count / 2);
    along = soundings.y;
    const double my = Rank(along, count / 2);
    const auto fromMiddle = [&](size_t i)
    { return std::max(std::abs(soundings.x[i] - mx), std::abs(soundings.y[i] - my)); };
    for (size_t i = 0; i < count; ++i)
        along[i] = fromMiddle(i);
    result.spread = Rank(along, 9 * (count - 1) / 10);
    if (result.spread == 0.0)
        return result;
    for (size_t i = 0; i < count; ++i)
        if (const double distance = fromMiddle(i); distance > kFarBeyondSpread * result.spread)
        {
            result.far.push_back(i);
            result.distance.push_back(distance);
        }
    return result;
}

size_t CountRepeatedPositions(const Soundings& soundings)
{
    std::vector<size_t> order(soundings.x.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto position = [&](size_t i) { return std::tie(soundings.x[i], soundings.y[i]); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return position(a) < position(b); });
    size_t repeated = 0;
    for (size_t k = 1; k < order.size(); ++k)
        if (position(order[k]) == position(order[k - 1]))
            ++repeated;
    return repeated;
}
} // namespace Vek::tools::dtm
