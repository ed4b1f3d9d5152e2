// The object definition record: a vessel, towed body, tool or station that nodes belong to.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

struct sObjDef
{
    int32_t recordSize;
    uint8_t versionMajor;
    uint8_t versionMinor;
    uint8_t option1;
    uint8_t option2;
    // The object number.
    int32_t objectId;
    char name[36];
    int32_t referenceNode;
    int32_t idList1[10];
    int32_t idList2[10];
    int32_t idList3[10];
    int32_t tideSettings[10];
    int32_t heightParameters[4];
    int32_t parameter228;
    double referenceValue;
    double parameter240;
    int32_t setupIndex;
    int32_t parameter252;
    int32_t parameter256;
    int32_t parameter260;
    int32_t parameter264;
    int32_t parameters268[10];
    int32_t objectType;
    int32_t parameter312;
    int32_t sharedSetting316;
    float sharedSetting320;
    int32_t sharedSetting324;
    float sharedSetting328;
    int32_t parameters332[5];
    uint8_t parameters352[32];

    // Leaves the id, name, reference node, the option bytes and the value at 228 to the caller.
    void SetDefaults();
    // Derives a type of 0 (Vessel) from the object number; another type stays.
    void UpdateCategory();
};
static_assert(sizeof(sObjDef) == 384);
static_assert(offsetof(sObjDef, objectId) == 8);
static_assert(offsetof(sObjDef, name) == 12);
static_assert(offsetof(sObjDef, referenceNode) == 48);
static_assert(offsetof(sObjDef, tideSettings) == 172);
static_assert(offsetof(sObjDef, heightParameters) == 212);
static_assert(offsetof(sObjDef, referenceValue) == 232);
static_assert(offsetof(sObjDef, setupIndex) == 248);
static_assert(offsetof(sObjDef, parameters268) == 268);
static_assert(offsetof(sObjDef, objectType) == 308);
static_assert(offsetof(sObjDef, sharedSetting320) == 320);
static_assert(offsetof(sObjDef, parameters332) == 332);
static_assert(offsetof(sObjDef, parameters352) == 352);

CString GetObjDefName(const sObjDef* record);
CString GetObjDefNameOr(const sObjDef* record, const char* fallback);
// "???" without an object; the object's name for reference 0 or its own number; "Vessel Object %d" for
// another positive reference; the vessel object choice for a negative one.
CString GetObjectReferenceName(int reference, const sObjDef* object);
