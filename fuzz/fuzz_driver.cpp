// Fuzz target of the driver object's whole decode path: the first byte picks the decoder type, the rest is
// cut into datagrams of any size up to the largest, empty ones too, each handed to the driver as the socket
// would, so that the decoder, its channel updates and the hand-over to the output buffer run together. One
// driver per type whose decoder this build holds, set up once with a controller in this process, the way the
// controlling process starts it.
#include "FuzzQuiet.h"
#include "database/lists/ObsDefList.h"
#include "driver/CDrvVEKCounted.h"
#include "driver/DecoderTypes.h"
#include "driverfw/command/SettingsBuffer.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "driverfw/tests/DriverTestSupport.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzScratch.h"
#include "obs/interfaces/CountedDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <span>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
using namespace VekDriverTest;
using namespace Vek::driverfw;

// Takes a datagram as the socket does: one longer than the receive asks for is dropped whole, any other
// goes to the base's handling of an accepted datagram, empty or not.
class FuzzDriver : public CDrvVEKCounted
{
public:
    using CDrvVEKCounted::CDrvVEKCounted;
    void Receive(std::span<const uint8_t> datagram)
    {
        if (datagram.size() > static_cast<size_t>(m_nBytesToRead))
            return;
        if (!datagram.empty())
            std::memcpy(m_pDataBuffer, datagram.data(), datagram.size());
        OnAcceptedDatagram(static_cast<int>(datagram.size()));
    }
    // Each input leaves its decoder as the controlling process's INIT does, so that the next starts from a
    // fresh state and the heap between inputs holds only what a reset keeps; the receive buffer INIT sizes
    // is the same for every input of the type, and stays.
    void Restart()
    {
        m_nReceivedSize = 0;
        if (CBaseDecoder* decoder = GetDecoder())
            decoder->Reset();
        if (CountedDecoder* decoder = GetCountedDecoder())
            decoder->Reset();
    }
};

sObsDef* Definition(int id, int type, const char* tag1)
{
    auto* definition = new sObsDef{};
    definition->id = id;
    definition->systemId = 12;
    definition->type = type;
    std::strncpy(definition->tag1, tag1, sizeof definition->tag1 - 1);
    return definition;
}

// A controller and its driver of one decoder type.
struct Rig
{
    int type = 0;
    std::unique_ptr<CChildProcess> controller;
    std::unique_ptr<FuzzDriver> driver;
};

void WriteSettings(CChildProcess& controller, const std::string& output)
{
    CIpcBufferClient& settings = *controller.GetSettingsBuffer();
    settings.Lock();
    CreateSettingsBlocks(settings, {});
    sSysDef system{};
    system.systemId = 12;
    std::strncpy(system.name, "SENSOR", sizeof system.name - 1);
    WriteFirstRecord(settings, kSystemBlock, &system, sizeof system, 0);
    WriteFirstRecord(settings, kOutputNameBlock, output.c_str(), output.size() + 1, 0);
    // Position, heading and speed, motion, a USBL target and the time tag: every channel a decoder of
    // these types feeds.
    CObsDefList list;
    int id = 100;
    for (int type : {30, 31, 32, 11, 56, 46, 47, 48, 110})
        list.AddTail(Definition(++id, type, "VESSEL"));
    for (int type : {43, 44, 45})
        list.AddTail(Definition(++id, type, "BEACON"));
    WriteObservationBlock(settings, list);
    list.DeleteAll();
    settings.Unlock();
}

Rig StartRig(int type)
{
    Rig rig;
    rig.type = type;
    rig.controller.reset(MakeController());
    WriteSettings(*rig.controller, "FZ" + std::to_string(NextChannel()));
    ::setenv("Prefix", rig.controller->GetKey().str().c_str(), 1);
    sDrvOptions options;
    options.Type = type;
    rig.driver = std::make_unique<FuzzDriver>(options);
    for (int command : {CMD_INIT, CMD_SETTINGS})
    {
        RaiseCommand(*rig.controller, command);
        rig.driver->RunPass();
    }
    rig.driver->RunPass();
    return rig;
}

// Every driver raises its process to the sensor drivers' high priority. A fuzz run goes back to the nice
// value it was started with, on every thread as the raise did, so that it takes no more of a shared machine
// than it was given.
void RestoreNice(int value)
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.')
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(std::atoi(entry->d_name)), value);
    ::closedir(tasks);
}

// The drivers of the types whose decoder is built, made on the first input.
std::vector<Rig>& Rigs()
{
    static std::vector<Rig> rigs = []
    {
        const int started = ::getpriority(PRIO_PROCESS, 0);
        // Made before the drivers, so removed after them when the process ends.
        static const Vek::fuzz::ScratchFolder folder("fuzz_driver");
        ::setenv("VEK_REGISTRY_DIR", folder.Path().c_str(), 1);
        ::setenv("LOCALAPPDATA", folder.Path().c_str(), 1);
        std::vector<Rig> built;
        for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
        {
            Rig rig = StartRig(row.Number());
            if (rig.driver->GetDecoder() || rig.driver->GetCountedDecoder())
                built.push_back(std::move(rig));
        }
        RestoreNice(started);
        // Decoder errors are logged for every bad datagram: the driver echoes them to standard error.
        Vek::fuzz::DropLogSignal();
        return built;
    }();
    return rigs;
}
} // namespace

VEK_FUZZ_ENTRY(driver)(const uint8_t* data, size_t size)
{
    std::vector<Rig>& rigs = Rigs();
    if (size == 0 || rigs.empty())
        return 0;
    // The type itself when its decoder is built, so that seeds keep their type as decoders are added.
    auto rig = std::find_if(rigs.begin(), rigs.end(), [&](const Rig& r) { return r.type == data[0]; });
    if (rig == rigs.end())
        rig = rigs.begin() + data[0] % rigs.size();
    Vek::fuzz::ForEachDatagramUpToLargest(
        data + 1, size - 1, [&](std::span<const uint8_t> datagram) { rig->driver->Receive(datagram); });
    rig->driver->Restart();
    return 0;
}
