// LineFilter: the lines of one file descriptor read in blocks, their answers written in blocks to another.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vek::tools
{
class LineFilter
{
public:
    LineFilter(int input, int output);
    LineFilter(const LineFilter&) = delete;
    LineFilter& operator=(const LineFilter&) = delete;

    // The next line without its line end, which is an LF, a CR (an old Mac editor's, a serial logger's) or a
    // CR LF, and which the last line may lack; false at the end of the input or when it cannot be read
    // (ReadError then tells why). What was written is sent before the filter waits for input, so that a
    // user typing points sees each answer.
    bool NextLine(std::string_view& line);
    int ReadError() const { return m_readError; }

    void Write(std::string_view text);
    // value as printf's "%.<decimals>f" writes it.
    void WriteFixed(double value, int decimals);
    // Sends what was written; false with WriteError set when the output takes no more.
    bool Flush();
    int WriteError() const { return m_writeError; }

private:
    void Reserve(size_t room);

    int m_input;
    int m_output;
    std::string m_in;
    size_t m_lineStart = 0;
    // The line before ended at a CR, which an LF may follow as the same line end.
    bool m_afterReturn = false;
    bool m_ended = false;
    int m_readError = 0;
    std::string m_out;
    size_t m_outUsed = 0;
    int m_writeError = 0;
};
} // namespace Vek::tools
