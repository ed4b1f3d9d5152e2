// TM_ calls of the records: record information and names, points, polylines, sets, texts and block
// inserts. Record handles run from 1 to the object count; point numbers are separate from them.
#pragma once

#include "engine/api/tm_results.h"

// Items of TM_SetRecInfo.
constexpr int TM_ITEM_COLOUR = 1;
constexpr int TM_ITEM_INFO4 = 2;
constexpr int TM_ITEM_LINK = 8;
constexpr int TM_ITEM_INFO6 = 16;
constexpr int TM_ITEM_INFO7 = 32;
constexpr int TM_ITEM_FLAGS = 128;
constexpr int TM_ITEM_LAYER = 1024;

// Width of a name slot of TM_PutPtArray's input names and of its output name buffer.
constexpr int TM_PT_NAME_SLOT = 17;
constexpr int TM_PT_OUT_NAME_SLOT = 81;

extern "C"
{
    // count: vertices of a polyline, entries of a set, characters of a text, 1 for a point.
    int TM_GetRecInfo(int context, int record, int* type, int* layer, int* colour, int* info4, int* link,
                      int* info6, int* info7, int* flags, int* count);
    int TM_SetRecInfo(int context, int record, int item, int value);
    // Copies at most size - 1 characters and the terminating zero.
    int TM_GetRecName(int context, int record, int size, char* name);
    // Stores the first length characters, at most 80.
    int TM_PutRecName(int context, int record, int length, const char* name);
    // Deletes one record; a set's points stay.
    int TM_DeleteRecs(int context, int record);
    // Copies a record on its layer; a set's copy gets copies of its points.
    int TM_CopyRec(int context, int record, int* copy);
    // Turns a polyline into a set (type 5) of new points, or a set into a polyline (type 3), on the layer;
    // the source record is deleted. Records on a locked layer are refused with TM_ERR_ARGUMENT.
    int TM_ConvertRec(int context, int record, int type, int argument, int reserved, int layer);

    // Points.
    int TM_NewPtRec(int context, double x, double y, double z, int layer, int view, int reserved,
                    int* pointNumber, int* record);
    // Makes count points from the arrays with the first free point numbers. names holds count slots of 17
    // bytes (a slot's text names its point); outNames receives count slots of 81 bytes with the names
    // stored. pointNumbers and records receive count values each; the five trailing outputs may be null.
    int TM_PutPtArray(int context, const double* x, const double* y, const double* z, const char* names,
                      int count, int layer, int view, int flag1, int flag2, int flag3, int flag4, int flag5,
                      char* outNames, int* written, int* pointNumbers, int* records, int* out1, int* out2,
                      int* out3, int* out4, int* out5);
    int TM_FirstAvailablePt(int context, int* pointNumber);
    int TM_GetPtXyz(int context, int pointNumber, double* x, double* y, double* z);
    int TM_PutPtXyz(int context, int pointNumber, double x, double y, double z);
    int TM_PtNum2PtRec(int context, int pointNumber, int* record);
    int TM_PtRec2PtNum(int context, int record, int* pointNumber);
    int TM_PutPtLabel(int context, int record, double size, double dx, double dy, double angle,
                      double spacing, int value1, int value2, int shown, int font, int value5, int value6);

    // Polylines. Control points count from 1.
    int TM_NewPlineRec(int context, int layer, int view, int count, const double* xy, int* record);
    // A closed polyline of 72 control points on the circle.
    int TM_CreatePlineCircle(int context, double x, double y, double radius, int view, int layer,
                             int* record);
    int TM_PlineGetCp(int context, int record, int index, double* x, double* y);
    // Inserts a control point that becomes point index (count + 1 appends).
    int TM_PlineAddCp(int context, int record, int index, double x, double y);
    int TM_PlineDeleteCp(int context, int record, int index);
    int TM_PlineMoveCp(int context, int record, int index, double x, double y);
    int TM_PlineGetHeader(int context, int record, int* value, double* station, double* elevation);
    int TM_PlineSetHeader(int context, int record, int value, double station, double elevation);
    // Reverses the control points first to last.
    int TM_PlineReverse(int context, int record, int first, int last);
    // Closes a polyline or set: its last point becomes its first again unless it already is.
    int TM_CloseRec(int context, int record);

    // Sets: entries are point numbers, negative for a radius point.
    int TM_NewSetRec(int context, int layer, int view, int count, const int* pointNumbers, int* record);
    int TM_GetSetPoint(int context, int record, int index, int* pointNumber);
    // Inserts the entry so that it becomes entry position; 0 and 1 put it first, positions past the end last.
    int TM_SetAddPt(int context, int reserved, int record, int position, int pointNumber);
    int TM_SetDelPt(int context, int reserved, int record, int first, int last);
    int TM_SetReverseElems(int context, int reserved, int record, int first, int last);
    // The start station of a polyline or set.
    int TM_GetBegStation(int context, int record, double* station);

    // Texts: placement, justification, layer, colour, view, font and two free values; 1 to 4000 characters.
    constexpr int TM_TEXT_LIMIT = 4000;
    int TM_NewTextRec(int context, double x, double y, double z, double height, double angle, double width,
                      double slant, int justification, int layer, int colour, int view, int font, int value1,
                      int value2, int reserved, int length, const char* text, int* record);
    // size is the buffer's; the text is cut to size - 1 characters.
    int TM_GetTextRec(int context, int record, int size, int* justification, int* font, int* value1,
                      int* value2, double* x, double* y, double* z, double* height, double* angle,
                      double* width, double* slant, char* text);
    int TM_ModifyTextRec(int context, int record, int justification, int font, int value1, int value2,
                         double x, double y, double z, double height, double angle, double width,
                         double slant, int length, const char* text);

    // Block inserts: the block's name (at most 59 characters) with two ints, the insertion point, three
    // scales and a rotation.
    constexpr int TM_BLOCK_NAME_SIZE = 60;
    int TM_NewBlockInsert(int context, int info7, const char* block, int layer, int colour, int value1,
                          int value2, double x, double y, double z, double scaleX, double scaleY,
                          double scaleZ, double rotation, int* record);
    int TM_GetBlockInsert(int context, int record, char* block60, int* value1, int* value2, double* x,
                          double* y, double* z, double* scaleX, double* scaleY, double* scaleZ,
                          double* rotation);
    int TM_ModifyBlockInsert(int context, int record, const char* block, int value1, int value2, double x,
                             double y, double z, double scaleX, double scaleY, double scaleZ,
                             double rotation);
}
