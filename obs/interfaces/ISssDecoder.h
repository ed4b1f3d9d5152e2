// What a scanning sonar decoder offers: its image turned into a side-scan line.
#pragma once

struct sSssBlockHeader;
class C6041SideScanLine;

class ISssDecoder
{
public:
    virtual ~ISssDecoder() = default;

    // Fills the line, the header's time and its line count; true when a line was filled.
    virtual bool FillSidescanLine(sSssBlockHeader& header, C6041SideScanLine& line) = 0;
};
