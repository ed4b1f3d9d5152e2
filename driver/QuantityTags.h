// The fixed quantity tags that a decoder type gives its outputs, written into the slot texts of the
// observation definitions so that the channels match them without the user typing them.
#pragma once

#include <map>
#include <string>

class CObsDefList;
class CSysDefList;

namespace Vek::driver
{
// Applies the rule of decoderType to every definition, in list order; types without a rule change
// nothing.
void AssignQuantityTags(int decoderType, CObsDefList& definitions, const CSysDefList& systems);
// Sets the first slot of every definition whose observation type the packetized decoder names.
void AssignPacketizedQuantityTags(CObsDefList& definitions, const std::map<int, std::string>& names);
} // namespace Vek::driver
