#include "database/lists/ObjDef.h"

#include <cstring>

void sObjDef::SetDefaults()
{
    recordSize = sizeof(sObjDef);
    versionMajor = 5;
    versionMinor = 0;
    std::memset(idList1, 0, offsetof(sObjDef, heightParameters) - offsetof(sObjDef, idList1));
    for (int32_t& value : heightParameters)
        value = -1;
    referenceValue = 0;
    parameter240 = 0;
    setupIndex = -1;
    parameter252 = -1;
    parameter256 = 0;
    parameter260 = 5;
    parameter264 = 0;
    std::memset(parameters268, 0, sizeof parameters268);
    objectType = 0;
    parameter312 = 0;
    sharedSetting316 = 0;
    sharedSetting320 = 1.01325f;
    sharedSetting324 = 0;
    sharedSetting328 = 1000.0f;
    std::memset(parameters332, 0, sizeof parameters332);
    std::memset(parameters352, 0, sizeof parameters352);
    UpdateCategory();
}

void sObjDef::UpdateCategory()
{
    if (objectType != 0)
        return;
    if (objectId == -2)
        objectType = 101;
    else if (objectId == -1)
        objectType = 102;
    else if (objectId >= 200 && objectId <= 499)
        objectType = objectId / 100 - 1;
}
