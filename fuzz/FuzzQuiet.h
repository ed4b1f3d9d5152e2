// Keeps a fuzz target's standard error for the sanitizers and libFuzzer: what the code under test logs or
// writes to std::cerr still runs through its logging path, into sinks that drop it.
#pragma once

#include "core/log/VLogSignal.h"

#include <iostream>
#include <streambuf>

namespace Vek::fuzz
{
// A stream buffer that takes every character and keeps none.
class DroppingBuffer : public std::streambuf
{
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// std::cerr and std::clog into a dropping buffer for the rest of the process. The buffer is never destroyed:
// the streams flush it at exit, after the statics of this program are gone.
inline void DropStandardErrorStreams()
{
    static DroppingBuffer* const dropped = new DroppingBuffer;
    std::cerr.rdbuf(dropped);
    std::clog.rdbuf(dropped);
}

// The log signal's slots (the driver's echo of errors to standard error among them) replaced by one that
// drops each line; the logger itself stays on, formatting and emitting every line.
inline void DropLogSignal()
{
    VLog::LogSignal->disconnect_all_slots();
    VLog::LogSignal.connect([](const CVEKTime&, VLog::eSeverity, const std::string&) {});
}
} // namespace Vek::fuzz
