// The subscription of one handler connected to a Boost.Signals2 signal; only the packetizer's source
// includes it, so that the Signals2 headers stay out of every decoder.
#pragma once

#include "driverfw/framing/Packetizer.h"

#include <boost/signals2/connection.hpp>

namespace Vek::IO
{
class BoostSignalsSubsciption : public Subscription
{
public:
    explicit BoostSignalsSubsciption(const boost::signals2::connection& connection) : m_connection(connection)
    {
    }
    // Dropping the subscription leaves the handler connected.
    ~BoostSignalsSubsciption() override = default;
    void unsubscribe() override { m_connection.disconnect(); }

private:
    // Weak: the signal owns the connection.
    boost::signals2::connection m_connection;
};
} // namespace Vek::IO
