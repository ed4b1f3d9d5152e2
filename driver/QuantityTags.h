// The fixed quantity tags that a decoder type gives its outputs, written into the slot texts of the
// observation definitions so that the channels match them without the user typing them.
#pragma once

#include <map>
#include <string>

class CObsDefList;
struct sObsDef;
class CSysDefList;

namespace Vek::driver
{
// Applies the rule of decoderType to every definition, in list order; types without a rule change
// nothing.
void AssignQuantityTags(int decoderType, CObsDefList& definitions, const CSysDefList& systems);
// For a definition whose tag names no slot: how the type's rule changed its tag, "GSOF adds the quantity's
// name HEADING to the first tag", and, where the first tag ends in the start of that name (a user who wrote
// the whole slot name in one word), the tags to write instead, ": write VESSEL HEADING"; empty for a type
// whose rule adds nothing to that definition.
std::string QuantityTagAdvice(int decoderType, const sObsDef& definition);
// Sets the first slot of every definition whose observation type the packetized decoder names.
void AssignPacketizedQuantityTags(CObsDefList& definitions, const std::map<int, std::string>& names);
} // namespace Vek::driver
