// Walks over the definitions of a computation definition list.
#pragma once

#include "database/computations/AdjustDef.h"
#include "platform/mfc/CObList.h"

namespace Vek::database
{
// The first definition for which match(CAdjustDef&) holds, or null.
template <class Match> CAdjustDef* FindDefinition(const CObList& list, Match match)
{
    for (POSITION at = list.GetHeadPosition(); at;)
    {
        auto* d = static_cast<CAdjustDef*>(const_cast<CObList&>(list).GetNext(at));
        if (match(*d))
            return d;
    }
    return nullptr;
}

template <class Visit> void ForEachDefinition(const CObList& list, Visit visit)
{
    FindDefinition(list,
                   [&](CAdjustDef& d)
                   {
                       visit(d);
                       return false;
                   });
}
} // namespace Vek::database
