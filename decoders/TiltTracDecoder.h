// Decoder of a network of addressed tilt sensors on one link that answer only when asked: it asks one
// sensor at a time, in ascending address order, and publishes pitch/roll pairs and single rotations.
#pragma once

#include "core/time/VEKTime.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CObsDefList;

class TiltTracDecoder : public CBaseDecoder, public IVruObsDecoder, public INavObsDecoder, public IDecodeNotes
{
public:
    static constexpr int kRequestSize = 2;
    static constexpr int kReplySize = 4;
    static constexpr double kNoReading = -255.0;
    static constexpr double kCheckFailed = -16.0;
    // Seconds a sensor has to answer before the poll moves on.
    static constexpr double kReplyTimeout = 1.0;

    // The tag is kept as the name the channels ask for, made once.
    struct MotionSensor
    {
        int pitchAddress = -1;
        int rollAddress = -1;
        CString tag;
    };
    struct Rotation
    {
        int address = -1;
        CString tag;
    };
    struct Sensor
    {
        double value = 0.0;
        double status = kNoReading;
        SYSTEMTIME time{};
    };

    // The tag is the definition's first, which names the output slot the channels write the sensor to.
    // One motion sensor per "Pitch" definition, its tag naming the pitch and roll addresses ("P3R4"); one
    // rotation per "Rotation (X/Y/Z)" definition, its tag the address in hexadecimal. A rotation tag that
    // is no hexadecimal number of at most 8 digits is rejected: its rotation has no sensor. A tag refused
    // whole or in part is named in the decode notes.
    TiltTracDecoder(const CObsDefList& definitions, double cycleInterval);

    // The tags the decoder could not read, one text each.
    std::vector<std::string> GetDecodeNotes() const override { return m_refusedTags; }

    // From the driver's observation definitions and update rate, the reply's check nibble tested unless
    // checksums are ignored.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    // One datagram is one reply: decoded, it goes to the motion and navigation channels, and once a
    // channel has a whole reading every reading is marked missing until its sensor is read again.
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);
    // At now: releases a sensor that did not answer in time; when no request is pending and the cycle is
    // due, the request for the next sensor, taken out of the buffer so that the reply arrives in an empty
    // one. The first poll starts the first cycle, so that the cycles follow the clock of the polls.
    static std::vector<uint8_t> Poll(CBaseDecoder& decoder, const CVEKTime& now);

    // Every reading becomes missing, the buffer is emptied and a pending request is given up, so that a
    // driver initialised again asks at once instead of waiting out the reply timeout; the polling
    // position stays.
    void Reset() override;
    void Dump() override {}
    // Decodes the reply to the pending request with the time given; false without a request pending (the
    // buffer then keeps at most the last reply's bytes) or for a reply of the wrong length.
    bool Decode(SYSTEMTIME* time, bool useSensorTime) override;
    // Puts the request for the sensor whose turn it is into the buffer; false when there is no sensor or
    // a request is pending.
    bool Interrogate() override;
    // The reply's size while a request is pending, else 0.
    int GetBytesToRead() const { return m_requestState == 1 ? kReplySize : 0; }

    bool IsCycleDue();
    // Gives up the pending request after the reply timeout; true when it did.
    bool CheckReplyTimeout();

    // The getters are final, so that the channels' one-call reads and the decoder's own use of them
    // inline them rather than cost a virtual call each.
    int GetVruObsCount() final { return static_cast<int>(m_motionSensors.size()); }
    CString GetVruObsName(int index) final;
    bool HasRoll(int index) final;
    double GetRoll(int index) final;
    double GetRollStdDev(int index) final;
    bool HasPitch(int index) final;
    double GetPitch(int index) final;
    double GetPitchStdDev(int index) final;
    bool HasHeave(int) final { return false; }
    double GetHeave(int) final { return 0.0; }
    double GetHeaveStdDev(int) final { return 0.0; }
    SYSTEMTIME GetVruObsTime(int index) final;
    bool IsVruObsUpdated(int index) final;
    int NextUpdatedVruObs(int index) final;
    void GetVruObsValues(int index, VruObsValues& values) final;

    int GetNavObsCount() final { return static_cast<int>(m_rotations.size()); }
    CString GetNavObsName(int index) final;
    double GetNavObsValue(int index) final;
    double GetNavObsStdDev(int index) final;
    SYSTEMTIME GetNavObsTime(int index) final;
    bool IsNavObsUpdated(int index) final;
    int NextUpdatedNavObs(int index) final;
    void GetNavObsValues(int index, NavObsValues& values) final;

    const std::map<int, Sensor>& Sensors() const { return m_sensors; }
    int CurrentAddress() const { return m_turns.empty() ? -1 : m_turns[m_turn]->first; }
    bool IsCycleComplete() const { return m_cycleComplete; }

protected:
    // The current UTC time.
    virtual CVEKTime Now() const;

private:
    // The steps of a poll at the time given. A request made is pending from now on, its bytes in request.
    bool RequestAt(const CVEKTime& now, std::array<uint8_t, kRequestSize>& request);
    bool ReplyTimedOutAt(const CVEKTime& now);
    bool CycleDueAt(const CVEKTime& now);
    // The readings of a motion sensor, found once: the map keeps its nodes in place and takes no sensor
    // after construction, and the channels ask for them several times per reply.
    struct MotionReadings
    {
        const Sensor* pitch = nullptr;
        const Sensor* roll = nullptr;
    };
    const Sensor* SensorAt(int address) const;
    const Sensor* MotionSensorOf(int index, const Sensor* MotionReadings::*reading) const;
    const Sensor* RotationSensor(int index) const;
    void MoveToNextSensor();
    bool AnyChannelUpdated();

    int m_requestState = 0;
    // By the index the channels ask for, in the order of their definitions.
    std::vector<MotionSensor> m_motionSensors;
    std::vector<Rotation> m_rotations;
    std::vector<std::string> m_refusedTags;
    std::vector<MotionReadings> m_motionReadings;
    std::vector<const Sensor*> m_rotationReadings;
    std::map<int, Sensor> m_sensors;
    // The sensors in the order they are asked, and whose turn it is: a step to the next is an index, not a
    // walk of the map's tree.
    std::vector<std::map<int, Sensor>::iterator> m_turns;
    size_t m_turn = 0;
    CVEKTime m_cycleStart;
    bool m_polled = false;
    bool m_cycleComplete = false;
    double m_cycleInterval;
    CVEKTime m_requestTime;
};
