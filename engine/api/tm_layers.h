// TM_ calls of the layers: layer 0 always exists, names hold at most 16 characters and are compared
// without regard to case.
#pragma once

#include "engine/api/tm_results.h"

extern "C"
{
    int TM_NumLayers(int context, int* count);
    int TM_NewLayer(int context, int colour, int colour2, int dtm, int visible, int locked, int value9,
                    int value11, const char* name, int* index);
    // Deletes a layer above 0 with its records; the layers above it move down by one.
    int TM_DeleteLayer(int context, int index);
    int TM_DeleteObjectsOnLayer(int context, int view, int index);
    // name17 receives at most 16 characters and the terminating zero.
    int TM_GetLayerName(int context, int index, char* name17);
    int TM_SetLayerName(int context, int index, const char* name);
    int TM_GetLayerIndex(int context, const char* name, int* index);
    int TM_SetCurrentLayer(int context, const char* name);
    int TM_GetLayerInfo(int context, int index, double* d1, double* d2, int* colour, int* colour2,
                        int* value5, int* dtm, int* visible, int* locked, int* value9, int* value10,
                        int* value11);
    int TM_SetLayerInfo(int context, double d1, double d2, int index, int colour, int colour2, int value5,
                        int dtm, int visible, int locked, int value9, int value10, int value11);
    int TM_GetLayerIsolate(int context, int* on, int* index);
    int TM_SetLayerIsolate(int context, int on, int index);
}
