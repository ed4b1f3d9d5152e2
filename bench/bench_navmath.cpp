// Per-call cost of the navigation mathematics on the decoders' hot paths.
#include "navmath/CAttMat3D.h"
#include "navmath/GreatCircle.h"

#include <benchmark/benchmark.h>

namespace
{
// Building an attitude matrix from roll, pitch and heading and rotating one beam vector with it.
void AttitudeMatrixAndRotation(benchmark::State& state)
{
    double roll = 1.5, pitch = -2.25, heading = 123.0;
    for (auto _ : state)
    {
        CAttMat3D m(roll, pitch, heading, 0, false);
        sPoint3D beam{0.3, 1.0, -20.0};
        m.Apply(beam);
        benchmark::DoNotOptimize(beam);
        roll += 1e-3;
        heading += 1e-3;
    }
}
BENCHMARK(AttitudeMatrixAndRotation);

void GreatCircleDestinationStep(benchmark::State& state)
{
    double lat = 52.0, lon = 4.0, bearing = 37.0;
    for (auto _ : state)
    {
        double lat2 = 0, lon2 = 0, course = 0;
        GreatCircleDestination(lat, lon, bearing, 0.05, lat2, lon2, course);
        benchmark::DoNotOptimize(lat2);
        benchmark::DoNotOptimize(lon2);
        benchmark::DoNotOptimize(course);
        bearing += 1e-3;
    }
}
BENCHMARK(GreatCircleDestinationStep);
} // namespace
