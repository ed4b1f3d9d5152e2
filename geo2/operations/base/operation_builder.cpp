/*
 * Replaces the owned operation as a whole and leaves the old one untouched, so whoever still
 * shares the earlier pointer goes on with an operation built from the earlier definition.
 */
#include "geo2/operations/base/operation_builder.h"

namespace Vek::geo2
{
operation_builder& operation_builder::operator=(const operation_builder& other)
{
    if (this != &other)
        owned = other.owned ? std::shared_ptr<operation>(other.owned->clone()) : nullptr;
    return *this;
}

const std::shared_ptr<operation>& operation_builder::rebuild_operation()
{
    owned = create_operation();
    return owned;
}

std::shared_ptr<operation> operation_builder::refresh_operation()
{
    if (!owned)
        return nullptr;
    return rebuild_operation();
}
} // namespace Vek::geo2
