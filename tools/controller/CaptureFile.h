// A capture of a sensor's UDP stream: its datagrams in the order they arrived, in either form of
// driverfw/capture/CaptureFormat.h (the timed one with each datagram's arrival time).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::tools
{
using Datagram = std::vector<uint8_t>;

// No datagram over IPv4 is longer.
constexpr uint32_t kMaxDatagramSize = 65507;

// Every byte of the file, or of standard input for "-": 0, or the errno of the failure (a folder gives
// EISDIR), with bytes empty.
int ReadInputBytes(const std::string& path, std::vector<uint8_t>& bytes);
bool WriteCapture(const std::string& path, const std::vector<Datagram>& datagrams);
// Whether the bytes start as a capture of the timed form.
bool IsTimedCapture(const std::vector<uint8_t>& bytes);
// The whole datagrams at the start of a capture's bytes; returns the offset where they end, which is
// bytes.size() for a whole capture and else the offset of the first length that is cut or beyond the
// largest datagram. With arrivals, the arrival of each datagram of a timed capture in nanoseconds since
// 1970 (UTC); none for a capture of the first form.
size_t ParseCapture(const std::vector<uint8_t>& bytes, std::vector<Datagram>& datagrams,
                    std::vector<int64_t>* arrivals = nullptr);
// A capture as the replays take it: the whole datagrams before a cut inside one (a recording ended by a
// full disk or a kill), with cut naming where it is, empty for a whole capture. False, with datagrams
// empty and the reason in why, when the file cannot be read, is empty or starts with no whole datagram.
bool ReadCaptureUpToCut(const std::string& path, std::vector<Datagram>& datagrams, std::string& cut,
                        std::string& why, std::vector<int64_t>* arrivals = nullptr);
// "PATH is cut at byte END of SIZE: ...": a capture whose datagrams end at end, before its size.
std::string CutCaptureText(const std::string& path, size_t end, size_t size);
// False, with datagrams empty, when the file cannot be read, ends inside a datagram or names a length
// beyond the largest datagram.
bool ReadCapture(const std::string& path, std::vector<Datagram>& datagrams);
// The same, with the reason of a refusal in why: the system's text of a file that cannot be read, or
// what makes it no capture.
bool ReadCapture(const std::string& path, std::vector<Datagram>& datagrams, std::string& why);
} // namespace Vek::tools
