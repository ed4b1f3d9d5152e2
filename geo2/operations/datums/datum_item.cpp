/*
 * Fills in the identity of a datum: the name is moved in, and an authority code given as text is
 * kept as a number.
 */
#include "geo2/operations/datums/datum_item.h"

#include "core/text/NumberConversions.h"

namespace Vek::geo2
{
datum_item::datum_item(std::string name_text)
{
    identity.name = std::move(name_text);
}

void datum_item::set_authority(const std::string& authority_name, const std::string& code_text)
{
    identity.authority.name = authority_name;
    identity.authority.code = StringToInt(code_text, -1);
}
} // namespace Vek::geo2
