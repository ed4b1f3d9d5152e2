/*
 * Tells which numbers name a record type and how many elements a record has, read from the body
 * its type uses.
 */
#include "engine/store/record.h"

namespace Vek::engine
{
bool is_known_type(int32_t type)
{
    switch (static_cast<record_type>(type))
    {
    case record_type::point:
    case record_type::polyline:
    case record_type::text:
    case record_type::set:
    case record_type::table:
    case record_type::attribute:
    case record_type::block_insert:
        return true;
    }
    return false;
}

// Being const, this reads a body never written as the shared default, so it gives 0 and allocates
// nothing.
int32_t record::count() const
{
    switch (type)
    {
    case record_type::point:
        return 1;
    case record_type::polyline:
        return static_cast<int32_t>(line->vertices.size());
    case record_type::set:
        return static_cast<int32_t>(line->entries.size());
    case record_type::text:
        return static_cast<int32_t>(text->text.size());
    default:
        return 0;
    }
}
} // namespace Vek::engine
