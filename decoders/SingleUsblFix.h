// The observation slots of a USBL telegram that carries one transponder's fix relative to the
// transceiver, in metres, and the transceiver's heading, roll and pitch in degrees: the fix as a USBL
// target and as a kind-1 tracked target, and the heading as the one navigation value.
#pragma once

#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"

namespace Vek::decoders
{
struct UsblFix
{
    int transponder = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double heading = 0.0;
    double roll = 0.0;
    double pitch = 0.0;
};

class SingleUsblFix : public IUsblTargetDecoder, public INavObsDecoder, public ITargetObsDecoder
{
public:
    // IUsblTargetDecoder.
    int GetUsblTargetCount() override { return 1; }
    CString GetUsblTargetName(int) override;
    double GetTargetX(int) override { return Fix().x; }
    double GetTargetY(int) override { return Fix().y; }
    double GetTargetZ(int) override { return Fix().z; }
    double GetTargetAccuracy(int) override { return 0.0; }
    double GetTransceiverHeading(int) override { return Fix().heading; }
    double GetTransceiverRoll(int) override { return Fix().roll; }
    double GetTransceiverPitch(int) override { return Fix().pitch; }
    SYSTEMTIME GetUsblTargetTime(int) override { return FixTime(); }
    bool IsUsblTargetUpdated(int) override { return true; }

    // INavObsDecoder: the transceiver heading.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return Fix().heading; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return FixTime(); }
    bool IsNavObsUpdated(int) override { return true; }

    // ITargetObsDecoder.
    int GetTargetObsCount() override { return 1; }
    int GetTargetObsId(int) override { return Fix().transponder; }
    CString GetTargetObsName(int) override { return GetUsblTargetName(0); }
    int GetTargetObsType(int) override { return 1; }
    double GetTargetObsX(int) override { return Fix().x; }
    double GetTargetObsY(int) override { return Fix().y; }
    double GetTargetObsZ(int) override { return Fix().z; }
    double GetTargetObsQuality(int) override { return 0.0; }
    double GetTargetObsHeading(int) override { return Fix().heading; }
    double GetTargetObsAttr2(int) override { return -1.0; }
    double GetTargetObsAttr1(int) override { return -1.0; }
    double GetTargetObsRoll(int) override { return Fix().roll; }
    double GetTargetObsPitch(int) override { return Fix().pitch; }
    SYSTEMTIME GetTargetObsTime(int) override { return FixTime(); }

protected:
    virtual UsblFix Fix() const = 0;
    virtual SYSTEMTIME FixTime() const = 0;
};
} // namespace Vek::decoders
