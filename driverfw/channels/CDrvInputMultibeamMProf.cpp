#include "driverfw/channels/CDrvInputMultibeamMProf.h"

#include "core/time/TimeConversions.h"

#include <cstring>

bool CDrvInputMultibeamMProf::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer,
                                        int maxBeams)
{
    const bool result = CDrvInputMultibeamX::OnCmdInit(definitions, buffer, maxBeams);
    for (auto& [name, head] : Heads())
    {
        head.ping.header.beamDataType = 2;
        m_collections[name] = MechProfiler::PointCollection();
    }
    return result;
}

bool CDrvInputMultibeamMProf::UpdateFromDecoder(IMechanicalProfiler& profiler)
{
    const CString name = profiler.GetProfilerName();
    const auto found = m_collections.find(name);
    if (found == m_collections.end())
        return false;
    const bool done = found->second.AddPoints(profiler);
    if (done)
        ConvertScan(HeadToFill(name), found->second, profiler);
    return done;
}

bool CDrvInputMultibeamMProf::ConvertScan(sMbePing* ping, MechProfiler::PointCollection& collection,
                                          IMechanicalProfiler& profiler)
{
    const std::vector<MechProfiler::Point>& points = collection.GetPoints();
    if (points.empty() || !ping)
        return false;
    sMbePingHeader& header = ping->header;
    header.soundVelocity = profiler.GetProfilerSoundVelocity();
    header.pingNumber += 1;
    header.sampleRate = 1;
    header.beamCount = static_cast<uint32_t>(points.size());
    header.timeSource = profiler.UsesDatagramTime() ? 2 : 0;
    header.time = points.front().time;
    ping->beams.SetSize(static_cast<INT_PTR>(points.size()));
    std::memset(static_cast<void*>(ping->beams.GetData()), 0, points.size() * sizeof(sEchoSounderBeamEntry));
    const CVEKTime first(SystemTimeToMjdTime(points.front().time));
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        sEchoSounderBeamEntry& beam = ping->beams[static_cast<INT_PTR>(k)];
        const MechProfiler::Point& point = points[k];
        beam.quality = point.quality;
        beam.value3 = point.angle;
        beam.value4 = point.value;
        beam.value1 = point.range;
        beam.beamNumber = static_cast<int32_t>(k + 1);
        beam.value2 = 0.0;
        beam.timeOffset = CVEKTime(SystemTimeToMjdTime(point.time)) - first;
    }
    collection.NextScan();
    return true;
}
