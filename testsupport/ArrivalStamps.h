// The kernel's arrival stamps of datagrams, kept on for a test program that holds the times drivers give.
#pragma once

namespace Vek::TestSupport
{
// The kernel stamps an arriving datagram only while some socket asks for stamps, and a worker turns the
// stamping on some time after the first asks: a datagram that comes before is stamped when it is read,
// late by as long as the reader waited for the processor. A driver's socket could be that first socket,
// so one socket of this process keeps the stamping on, once a datagram to itself shows it on; false when
// no stamp came in time.
bool keep_arrival_stamps_on();
} // namespace Vek::TestSupport
