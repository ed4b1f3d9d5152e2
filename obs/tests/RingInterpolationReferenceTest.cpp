#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/tests/RingRecords.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace
{
using namespace RingTest;

// A random series through a full ring (so that it has wrapped) against numpy.interp over the records the
// ring still holds; without time-out and extrapolation both take the end values beyond the series.
TEST(RingInterpolationReference, AgreesWithNumpyInterpOnRandomSeries)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> gapMs(1, 3000);
    std::uniform_real_distribution<double> values(-500.0, 500.0);
    CNavRingBuffer ring;
    ring.Init(500);
    std::ostringstream series;
    series.precision(17);
    int ms = 0;
    for (int k = 0; k < 700; ++k)
    {
        ms += gapMs(random);
        const double value = values(random);
        ASSERT_TRUE(ring.Add(Nav(ms / 1000.0, value)));
        if (k >= 200)
            series << ms / 1000.0 << ' ' << value << '\n';
    }
    CVEKTime first;
    CVEKTime last;
    ring.GetTimeSpan(first, last);
    std::uniform_real_distribution<double> times(first - kBase - 20.0, last - kBase + 20.0);
    std::vector<double> queries(400);
    for (double& q : queries)
        q = times(random);
    series << '\n';
    for (double q : queries)
        series << q << '\n';

    Vek::TestSupport::TempFolder folder;
    const std::string out = Vek::TestSupport::run_python(VEK_SOURCE_DIR "/obs/tests/interp_reference.py",
                                                         {folder.Write("series.txt", series.str())});
    std::istringstream reference(out);
    for (double q : queries)
    {
        double want = 0;
        ASSERT_TRUE(reference >> want);
        double value = 0;
        ASSERT_TRUE(ring.Interpolate(At(q), nullptr, value, 0, 0, -1));
        EXPECT_NEAR(value, want, 1e-4) << "at " << q;
    }
}
} // namespace
