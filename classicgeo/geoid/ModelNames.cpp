#include "classicgeo/geoid/ModelNames.h"

#include "classicgeo/geoid/GeoidInfo.h"
#include "core/survey/GeoidModelSelection.h"

namespace
{
constexpr UINT kNoVerticalModelText = 42177;

// The id of the model a packed id names, or -1 for none.
int NamedModelId(int packedId)
{
    if (GetPackedGroupId(packedId) > 1000)
        return GetPackedGroupId(packedId);
    if (GetPackedItemId(packedId) > 0)
        return GetPackedItemId(packedId);
    return -1;
}
} // namespace

CString GetGeoidModelDatumName(int id)
{
    return CGeoidInfo(id).DatumName;
}

CString GetGeoidModelShortName(int id)
{
    return CGeoidInfo(id).ShortName;
}

CString GetPackedModelName(int packedId, bool datumName)
{
    CString datum;
    CString shortName;
    GetPackedModelNames(packedId, datum, shortName);
    return datumName ? datum : shortName;
}

void GetPackedModelNames(int packedId, CString& datumName, CString& shortName)
{
    const int id = NamedModelId(packedId);
    if (id < 0)
    {
        datumName.LoadString(kNoVerticalModelText);
        shortName = datumName;
        return;
    }
    const CGeoidInfo model(id);
    datumName = model.DatumName;
    shortName = model.ShortName;
}
