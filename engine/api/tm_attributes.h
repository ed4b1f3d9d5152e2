// TM_ calls of the attribute definitions and of the attribute values of records. Definitions count from
// 0; each record holds a row of a definition's values per element, elements counting from 1.
#pragma once

#include "engine/api/tm_results.h"

constexpr int TM_ATTRIB_NAME_SIZE = 32;

extern "C"
{
    // Adds the definitions of a definition file to the project's; a definition already there with the same
    // name and another layout takes the file's, its rows keeping the values of the fields of the same name.
    int TM_LoadAttribDefFile(int context, const char* path);
    int TM_GetNumAttribDefs(int context, int* count);
    int TM_AttribIndexName(int context, int index, char* name32);
    int TM_RecHasAttribute(int context, int definition, int record, int* has);
    // The row's byte image, as the definition lays it out; at most size bytes.
    int TM_GetAttribBuffer(int context, int definition, int record, int element, int size, void* buffer);
    // A get of a row the record does not have fails with TM_ERR_NOT_FOUND; a put makes the row.
    int TM_GetDblAttrib(int context, int definition, const char* name, int record, int element,
                        double* value);
    int TM_PutDblAttrib(int context, int definition, const char* name, int record, int element, double value);
    int TM_GetIntAttrib(int context, int definition, const char* name, int record, int element, int* value);
    int TM_PutIntAttrib(int context, int definition, const char* name, int record, int element, int value);
    int TM_GetStringAttrib(int context, int definition, const char* name, int record, int element, int size,
                           char* value);
    int TM_PutStringAttrib(int context, int definition, const char* name, int record, int element, int size,
                           const char* value);
}
