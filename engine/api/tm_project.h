// TM_ calls of the project: contexts, opening, writing and closing projects, versions, limits, units,
// user settings, the dirty flag and images.
//
// Every call but TM_ContextCreate names its context first; the calls that the callers make without one
// take it there. Results are those of tm_results.h; outputs are written only when the call succeeds.
#pragma once

#include "engine/api/tm_results.h"

extern "C"
{
    int TM_ContextCreate(int* context);
    int TM_ContextDestroy(int context);

    // Each reports the lock state of tm_results.h through lockStatus. Opening a project held by another
    // process succeeds with TM_LOCK_OTHER, and the context may not write it while the other holds it.
    int TM_NewProject(int context, const char* path, int* lockStatus);
    int TM_ReadProject(int context, const char* path, int* lockStatus);
    // Writes the project to the path and holds it there; refused with TM_ERR_LOCKED and TM_LOCK_OTHER while
    // another process holds that path. The mode is the caller's and changes nothing.
    int TM_WriteProject(int context, int mode, const char* path, int* lockStatus);
    int TM_CloseProject(int context);
    // Drops deleted records and numbers the others from 1 again; record links follow their records.
    int TM_CompressProject(int context);
    // The header of a project file, without opening it: the engine version, the database version, the counts
    // of layers, records, points and images, the maximum objects and the unit code of the writer, the writing
    // program's version pair, the writer (32 bytes) and the time it wrote (44 bytes).
    int TM_ReadProjectHeader(int context, const char* path, int* engineVersion, int* dbaseVersion,
                             int* layers, int* records, int* points, int* images, int* maxObjects,
                             int* unitCode, int* appMajor, int* appMinor, char* writer32, char* written44);
    int TM_SetAppVersion(int context, int major, int minor);
    // Versions in the form 512 for 5.12.
    int TM_GetEngineVersion(int context, int* version);
    int TM_GetDbaseVersion(int context, int* version);
    // Maximum records, maximum points and the growth step.
    int TM_GetMaxObjects(int context, int* objects, int* points, int* block);
    // With check 1 a maximum below the open project's counts is refused.
    int TM_SetMaxObjects(int context, int check, int objects, int points, int block);
    // Twelve values: the unit factor (metres per project unit), two doubles, the unit code, two ints and six
    // texts of TM_UNIT_TEXT_SIZE bytes each.
    constexpr int TM_UNIT_TEXT_SIZE = 32;
    int TM_GetUnitSettings(int context, double* factor, double* value2, double* value3, int* code,
                           int* value5, int* value6, char* text1, char* text2, char* text3, char* text4,
                           char* text5, char* text6);
    int TM_SetUnitSettings(int context, double factor, double value2, double value3, int code, int value5,
                           int value6, const char* text1, const char* text2, const char* text3,
                           const char* text4, const char* text5, const char* text6);
    int TM_SetUserSettings(int context, int setting, int value);
    int TM_GetUserSettings(int context, int setting, int* value);
    int TM_IsProjectDirty(int context, int* dirty);
    int TM_SetDirtyFlag(int context, int dirty);
    // Record handles run from 1 to this count; deleted records keep their handles until the compression.
    int TM_GetObjectCount(int context, int* count);
    int TM_NumImages(int context, int* count);
    // index from 0; the name buffer holds 256 bytes.
    int TM_GetImageInfo(int context, int index, double* a, double* b, double* c, double* d, int* value,
                        int* view, char* name256);
    int TM_NewImage(int context, double a, double b, double c, double d, int value, int view,
                    const char* name, int* index);
}
