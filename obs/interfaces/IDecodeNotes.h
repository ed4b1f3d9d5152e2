// What a decoder passed over or held back that its framing's counts do not show, in words for the summary
// of a replay: messages of kinds it frames but does not decode, values it keeps until another message comes.
#pragma once

#include <string>
#include <vector>

class IDecodeNotes
{
public:
    virtual ~IDecodeNotes() = default;

    // One text per kind, "12 positions held back: no ReceiverTime block yet"; none when nothing was.
    virtual std::vector<std::string> GetDecodeNotes() const = 0;
};
