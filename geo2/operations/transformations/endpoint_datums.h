// Copies of the geodetic datum operations of a transformation's two endpoints, fetched from the owner by
// name on first need, through which a transformation step brings a point between its geocentric and
// geographic forms.
#pragma once

#include "geo2/operations/base/operation.h"

#include <memory>

namespace Vek::geo2
{
class endpoint_datums
{
public:
    endpoint_datums() = default;
    // A copy fetches its own again.
    endpoint_datums(const endpoint_datums&) {}
    endpoint_datums& operator=(const endpoint_datums&) = delete;

    // Fetches what is missing through the step's owner, for its source and target endpoint names.
    void fetch(const operation& step);
    void clear();
    void clear_positions();
    // Each gets its endpoint's name, or index.
    void set_names(const position_item& source, const position_item& target);
    void set_indices(const position_item& source, const position_item& target);
    // The datum operation of the wanted endpoint's index, trying the source side or the target side first;
    // null when the endpoint has no index or neither matches.
    operation* of(const position_item& wanted, bool source_first) const;
    // Brings the item to the geographic (reverse) or geocentric (forward) form of the wanted endpoint
    // through its datum operation; false when there is none.
    bool derive(position_item& item, const position_item& wanted, bool forward_step) const;

private:
    std::unique_ptr<operation> source_datum;
    std::unique_ptr<operation> target_datum;
};
} // namespace Vek::geo2
