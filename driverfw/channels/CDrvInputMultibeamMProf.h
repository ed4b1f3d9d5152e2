// The mechanical-profiler channel: a profiler's points gathered per head into scans, each scan one multibeam
// ping.
#pragma once

#include "driverfw/channels/CDrvInputMultibeamX.h"
#include "driverfw/channels/MechProfiler.h"
#include "obs/interfaces/IMechanicalProfiler.h"

#include <map>

class CDrvInputMultibeamMProf : public CDrvInputMultibeamX
{
public:
    CDrvInputMultibeamMProf() = default;
    virtual ~CDrvInputMultibeamMProf() = default;

    virtual bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer, int maxBeams);
    using CDrvInputMultibeamX::UpdateFromDecoder;
    // True when the call completed a scan and made it the head's ping.
    bool UpdateFromDecoder(IMechanicalProfiler& profiler);
    bool ConvertScan(sMbePing* ping, MechProfiler::PointCollection& collection,
                     IMechanicalProfiler& profiler);

private:
    std::map<CString, MechProfiler::PointCollection> m_collections;
};
