// The driver object: the UDP driver base joined with the observation channels, the decoder of the
// selected type with its registry values and log, and the hand-over of each decoded datagram to the
// output buffer.
#pragma once

#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/DrvOptions.h"
#include "driver/UnfilledTags.h"
#include "driverfw/base/CDrvUdpClient.h"
#include "driverfw/channels/CDrvInputAdcp.h"
#include "driverfw/channels/CDrvInputEsRawSamples.h"
#include "driverfw/channels/CDrvInputMultibeamMProf.h"
#include "driverfw/channels/CDrvInputNavObs.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "driverfw/channels/CDrvInputRaw.h"
#include "driverfw/channels/CDrvInputSidescan.h"
#include "driverfw/channels/CDrvInputSinglebeam.h"
#include "driverfw/channels/CDrvInputTargetObs.h"
#include "driverfw/channels/CDrvInputTimetag.h"
#include "driverfw/channels/CDrvInputUsblTarget.h"
#include "driverfw/channels/CDrvInputVruObs.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/logging/ValdoLogger.h"
#include "driverfw/project/CProjectSettings.h"
#include "driverfw/settings/CVEKRegistry.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CSysDefList;

// Whether a Miscellaneous System among the definitions asks for a true-heave log for the decoder type.
bool CheckForTrueHeaveLogger(int type, const CSysDefList& systems);

class CDrvVEKCounted : public CDrvUdpClient,
                       public CDrvInputPosObs,
                       public CDrvInputNavObs,
                       public CDrvInputVruObs,
                       public CDrvInputUsblTarget,
                       public CDrvInputTargetObs,
                       public CDrvInputMultibeamMProf,
                       public CDrvInputSidescan,
                       public CDrvInputTimetag,
                       public CDrvInputRaw,
                       public CDrvInputSinglebeam,
                       public CDrvInputAdcp,
                       public CDrvInputEsRawSamples
{
public:
    // Update bits of one datagram, one per channel.
    enum : uint32_t
    {
        UpdatePosition = 0x001,
        UpdateNavigation = 0x002,
        UpdateMotion = 0x004,
        UpdateUsblTarget = 0x008,
        UpdateMultibeam = 0x010,
        UpdateSidescan = 0x020,
        UpdateTimeTag = 0x040,
        UpdateRaw = 0x080,
        UpdateSinglebeam = 0x100,
        UpdateAdcp = 0x200,
        UpdateEsRawSamples = 0x400,
        UpdateTarget = 0x800,
    };

    explicit CDrvVEKCounted(const sDrvOptions& options);
    ~CDrvVEKCounted() override;

    int OnCmdInit() override;
    // The multibeam channel's own set-up, which the driver's would otherwise hide.
    using CDrvInputMultibeamMProf::OnCmdInit;
    int OnCmdSettings() override;
    int OnCmdExit() override;
    bool IsUpdateDue() override;
    int ProcessData(int initialise) override;
    // Each pass of the loop gives a polled sensor its turn.
    void OnIdle(int count) override;
    // A polled sensor answers only when asked: the loop passes at the receive wait's pace to ask it.
    DWORD GetLongestWaitMs() const override;

    void ReadRegistrySettings();
    // Takes the log named after the output buffer, so that drivers running at once each keep their own.
    void OnSettingsRead() override;
    void SetUpPacketizedDecoder();
    void AssignQuantityTags();
    // Decodes the received datagram, or with streamEnds what the decoder held back when the stream ended,
    // and hands each of its messages over to the output buffer.
    void DecodeDatagram(bool streamEnds);
    // False when the output buffer cannot be locked; result: non-zero when the driver base is to write
    // its time-tag block and signal the controlling process.
    bool UpdateIpcBlocks(uint32_t bits, int& result);

    const sDrvOptions& GetOptions() const { return m_Options; }
    bool IsSettingsRead() const { return m_bSettingsRead; }
    CountedDecoder* GetCountedDecoder() const { return m_pCountedDecoder.get(); }
    CBaseDecoder* GetDecoder() const { return m_pDecoder.get(); }
    int GetLogLevel() const { return m_nLogLevel; }

private:
    class ChannelSink;

    // Whether the selected type's decoder is packetized, by its row of the decoder table.
    bool IsPacketized() const { return m_pRow && m_pRow->IsPacketized(); }
    // Creates the decoder of the selected type or resets it, and sizes the receive buffer; false for a
    // type without a decoder.
    bool InitialiseDecoder();
    bool TimeTagFlag() const;
    uint32_t UpdateBits() const;
    void ClearUpdates();
    // Writes what the channels took from one message; the controlling process is signalled once for
    // the datagram, after all its messages are written.
    void HandOverMessage();
    void WriteUpdates(uint32_t bits);
    // The receive buffer and request of a stream type: a whole datagram.
    void SizeReceive();
    // The receive buffer and request of a packetized decoder: a whole datagram, or its largest packet.
    void SizeReceive(CountedDecoder& decoder);
    // The project's import folder, where the true-heave logs go.
    CString ImportFolder() const;

    // The sound velocity of the first header record 219 of the driver's own system, else 1500 m/s.
    double SensorSoundVelocity() const;
    // The datagram received, or with streamEnds the messages the decoder held back, into the sink.
    void DecodeStream(bool useMessageTime, bool streamEnds);
    // At EXIT: the messages a stream decoder held back are handed over to the output buffer.
    void EndStream();
    // Sends a polled sensor the request its decoder gives, to the system's address at the driver's port:
    // the sensor answers to where the driver listens.
    void PollSensor();
    void DecodePacketized(bool useMessageTime);

    // Channel updates from a decoder's interfaces; each returns whether the channel took new data.
    bool PositionUpdate(IPosObsDecoder& decoder);
    bool NavigationUpdate(INavObsDecoder& decoder);
    bool MotionUpdate(IVruObsDecoder& decoder);
    bool UsblUpdate(IUsblTargetDecoder& decoder);
    bool TimeTagUpdate(ITimetagDecoder& decoder);

    // Made before the project settings, which read the same store: the store is opened once for both.
    std::unique_ptr<CVEKRegistry> m_pRegistry;
    CProjectSettings m_ProjectSettings;
    bool m_bSettingsRead = false;
    sDrvOptions m_Options;
    // The selected type's row of the decoder table, null for a number outside it.
    const Vek::driver::DecoderRow* m_pRow = nullptr;
    int32_t m_nXsensSkipFactor = 9;
    bool m_bAllowAllMcomNavStatus = false;
    int32_t m_nPositionResult = 0;
    int32_t m_nNavigationResult = 0;
    int32_t m_nUsblTargetResult = 0;
    int32_t m_nMotionResult = 0;
    int32_t m_nMultibeamResult = 0;
    int32_t m_nSidescanResult = 0;
    int32_t m_nTimeTagResult = 0;
    int32_t m_nRawResult = 0;
    int32_t m_nSinglebeamResult = 0;
    int32_t m_nAdcpResult = 0;
    int32_t m_nEsRawSamplesResult = 0;
    int32_t m_nTargetResult = 0;
    int32_t m_bNavTriggersHost = 0;
    std::set<CDrvInputRaw::Key> m_RawUpdates;
    std::set<CString> m_MultibeamUpdates;
    std::set<CString> m_AdcpUpdates;
    int32_t m_nLogLevel = 0;
    // The one decoder of the selected type that is not packetized, created on first use.
    std::unique_ptr<CBaseDecoder> m_pDecoder;
    std::unique_ptr<CountedDecoder> m_pCountedDecoder;
    std::unique_ptr<ValdoLogger> m_pLogger;
    // The log this driver holds; empty until INIT, or when none could be made.
    std::string m_LogPath;
    // Said once: a polled sensor without an address or port to send its requests to.
    bool m_bNoPeerLogged = false;

    // The flags of the message being handed over, as update bits.
    uint32_t m_nUpdateFlags = 0;
    // Of the datagram being decoded: its messages handed over, whether the update rate lets them be
    // written (asked at the first that has data), and the result for the driver base.
    int m_nHandOvers = 0;
    std::optional<bool> m_updateDue;
    int m_nDatagramResult = 0;
    // Since the driver started: the messages handed over, those of which a channel took a value, and the
    // datagrams whose decode failed.
    uint64_t m_nMessages = 0;
    uint64_t m_nTaken = 0;
    uint64_t m_nResets = 0;

    // Leaves what the driver received, decoded and refused for the controlling process: at EXIT, or before
    // it whether the port is bound.
    void WriteCounts(bool atExit) const;
    // Tells the controlling process whether the port is bound, each time that changes.
    void OnBindResult(bool bound) override;
    std::optional<bool> m_toldBound;
    // Leaves the counts so far when they changed, at most once a period: a controller that watches a
    // sensor tells datagrams that came undecoded from a sensor that sends nothing.
    void WriteLiveCounts();
    static constexpr std::chrono::milliseconds kLiveCountsPeriod{250};
    // What the counts left last hold, in one figure that grows with any of them; when they were left.
    uint64_t LiveCountsMark() const;
    uint64_t m_nLiveCountsLeft = 0;
    std::chrono::steady_clock::time_point m_liveCountsLeftAt{};
    // The decoder's position, navigation and motion interfaces.
    Vek::driver::DecoderSlotNames SlotInterfaces() const;
    // The observation tags that name no slot of the decoder, judged again while there are any after each
    // message that changed the kinds handed over or the slots' names: a decoder may name its slots after
    // what the sensor sends (a head's or a transponder's number).
    void FindUnfilledTags(bool newDefinitions);
    // Warns once, at the end of the run, of each tag the decoder never filled.
    void WarnUnfilledTags();
    std::vector<Vek::driver::UnfilledTag> m_UnfilledTags;
    Vek::driver::SlotNamesSeen m_SlotNamesSeen;
    Vek::driver::SlotKindsHandedOver m_KindsHandedOver;
};
