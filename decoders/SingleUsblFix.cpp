/*
 * Names the fix's target by its transponder number in decimal.
 */
#include "decoders/SingleUsblFix.h"

namespace Vek::decoders
{
CString SingleUsblFix::GetUsblTargetName(int)
{
    CString name;
    name.Format("%d", Fix().transponder);
    return name;
}
} // namespace Vek::decoders
