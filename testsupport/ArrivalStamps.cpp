/*
 * Holds one loopback socket open until the process ends and sends it one-byte datagrams until one
 * carries a stamp from before it was read.
 */
#include "testsupport/ArrivalStamps.h"

#include "platform/net/DatagramBatch.h"
#include "platform/net/UdpSocket.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace Vek::TestSupport
{
bool keep_arrival_stamps_on()
{
    static Vek::Net::UdpSocket keeper;
    // The socket is static, so after a success later calls return here; after a failure it was
    // closed and the next call tries afresh.
    if (keeper.is_open())
        return true;
    if (!keeper.open() || !keeper.bind(0, "127.0.0.1"))
        return false;
    Vek::Net::DatagramBatch batch;
    batch.reserve(1, 16);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const char probe = 0;
        keeper.send_to(&probe, 1, "127.0.0.1", keeper.local_port());
        timespec sent{};
        ::clock_gettime(CLOCK_REALTIME, &sent);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (keeper.receive(batch) != Vek::Net::ReceiveStatus::Received)
            continue;
        const timespec& arrival = batch.arrival(0);
        if (arrival.tv_sec == 0 && arrival.tv_nsec == 0)
            break;
        // The read comes at least 5 ms after sent is taken, so a stamp made at reading would be
        // later than sent; one not later was made on arrival.
        if (arrival.tv_sec < sent.tv_sec ||
            (arrival.tv_sec == sent.tv_sec && arrival.tv_nsec <= sent.tv_nsec))
            return true;
    }
    keeper.close();
    return false;
}
} // namespace Vek::TestSupport
