#include "driver/CDrvVEKCounted.h"

#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"

bool CDrvVEKCounted::UpdateIpcBlocks(uint32_t bits, int& result)
{
    // Once for the three lines: this runs for every datagram, and debug lines are rarely wanted.
    const bool trace = VLog::WouldLog(VLog::Debug);
    if (trace)
        VLog::Log(VLog::Debug, "Locking IPC Buffers");
    if (!m_pOutputBuffer || !m_pOutputBuffer->Lock())
        return false;
    CIpcBufferClient& output = *m_pOutputBuffer;
    SYSTEMTIME latest{};
    if (trace)
        VLog::Log(VLog::Debug, "Updating ICP Blocks");
    const auto due = [bits](uint32_t bit, int32_t channelResult)
    { return (bits & bit) != 0 && channelResult != 0; };

    if (due(UpdatePosition, m_nPositionResult))
        result = CDrvInputPosObs::UpdateIpcBlock(output, m_ArrivalTime, latest) ? 1 : 0;
    if (due(UpdateNavigation, m_nNavigationResult))
        result = CDrvInputNavObs::UpdateIpcBlock(output, m_ArrivalTime, latest) ? m_bNavTriggersHost : 0;
    if (due(UpdateUsblTarget, m_nUsblTargetResult))
        result = CDrvInputUsblTarget::UpdateIpcBlock(output, m_ArrivalTime, latest) ? 1 : 0;
    if (due(UpdateMotion, m_nMotionResult))
        CDrvInputVruObs::UpdateIpcBlock(output, m_ArrivalTime, latest);
    if (due(UpdateTimeTag, m_nTimeTagResult))
        CDrvInputTimetag::UpdateIpcBlock(output, m_ArrivalTime, latest);
    if (due(UpdateEsRawSamples, m_nEsRawSamplesResult))
        CDrvInputEsRawSamples::UpdateIpcBlock(output, m_ArrivalTime);
    if (due(UpdateTarget, m_nTargetResult))
        CDrvInputTargetObs::UpdateIpcBlock(output, m_ArrivalTime, latest);

    // The time-tag block then carries the newest record time of this datagram.
    if (CVEKTime(SystemTimeToMjdTime(latest)).GetSeconds() > -1.0)
        m_PpsTime = latest;

    if (due(UpdateSidescan, m_nSidescanResult))
        CDrvInputSidescan::UpdateIpcBlock(output, m_ArrivalTime);
    if (due(UpdateMultibeam, m_nMultibeamResult))
        CDrvInputMultibeamX::UpdateIpcBlocks(output, m_ArrivalTime, &m_MultibeamUpdates);
    if (due(UpdateRaw, m_nRawResult))
        CDrvInputRaw::UpdateIpcBlocks(output, m_ArrivalTime, m_RawUpdates);
    if (due(UpdateSinglebeam, m_nSinglebeamResult))
        CDrvInputSinglebeam::UpdateIpcBlock(output, m_ArrivalTime, m_PpsTime);
    if (due(UpdateAdcp, m_nAdcpResult))
        CDrvInputAdcp::UpdateIpcBlock(output, m_ArrivalTime, &m_AdcpUpdates);

    output.Unlock();
    if (trace)
        VLog::Log(VLog::Debug, "Unlocking IPC Buffers");
    return true;
}
