// The smallest driver the process can run: it configures the log, keeps a receive buffer for the largest
// datagram and reports every datagram as data, so that the base writes the time tag and signals the host.
#pragma once

#include "driver/DrvOptions.h"
#include "driverfw/base/CDrvUdpClient.h"

class CDrvPlain : public CDrvUdpClient
{
public:
    // The largest UDP payload over IPv4.
    static constexpr int kReceiveBufferSize = 65507;

    explicit CDrvPlain(const sDrvOptions& options);

    int ProcessData(int initialise) override;

    const sDrvOptions& GetOptions() const { return m_Options; }

private:
    sDrvOptions m_Options;
};
