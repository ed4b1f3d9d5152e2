// TM_ calls of the DTMs: a layer's points linked into triangles, the height at a position, profiles
// along a section, the link and contour settings and the contours. A DTM is addressed by its start point
// number; the height of a position outside every triangle is the engine's no-value, -9.99e29.
#pragma once

#include "engine/api/tm_results.h"

// Record flag of the temporary profile lines TM_QuickProfile makes.
constexpr int TM_FLAG_PROFILE = 0x80;
// Width of each text of the link and contour settings.
constexpr int TM_SETTING_TEXT_SIZE = 256;

extern "C"
{
    // points: the layer's points in the DTM; start: its start point number, -1 without a DTM; triangles: its
    // triangle count; linked: 1 when the layer has a DTM.
    int TM_CheckDtm(int context, int layer, int* points, int* start, int* triangles, int* linked);
    // Links the layer's points with the current link settings, replacing the layer's DTM.
    int TM_DtmLink(int context, int layer, int* start);
    // sides: the sides of the layer's DTM that bound it.
    int TM_DtmEdge(int context, int layer, int reserved, int* sides);
    // found is 0 outside the DTM; then the height is -9.99e29 and the corners and triangle are 0.
    int TM_GetDtmElevation(int context, int start, double x, double y, int* corner1, int* corner2,
                           int* corner3, int* triangle, int* found, double* z);
    // Makes one temporary line (flag TM_FLAG_PROFILE, on layer 0) for every stretch of every DTM of the
    // layers matching the filter ("*" for all) along the section; its control points are the distance from
    // the section's start and the height. points: all control points made; lines: the lines made; length: the
    // section's length.
    int TM_QuickProfile(int context, int reserved, const char* layers, double x1, double y1, double x2,
                        double y2, int* points, int* lines, double* length);
    // texts: four buffers of TM_SETTING_TEXT_SIZE bytes each, or null.
    int TM_GetLinkSettings(int context, double* angle, double* distance, double* value3, int* values4to13,
                           char* texts);
    int TM_SetLinkSettings(int context, double angle, double distance, double value3, const int* values4to13,
                           const char* texts);
    // The points linked to the point by the DTMs, and the index-th of them from 1.
    int TM_NumLinksAtPnt(int context, int pointNumber, int* count);
    int TM_LinkPnt(int context, int pointNumber, int index, int* linked);
    // interval: the distance between contour levels; reference: a level the contours pass through.
    // texts: three buffers of TM_SETTING_TEXT_SIZE bytes each, or null.
    int TM_GetContourSettings(int context, double* interval, double* value2, double* reference,
                              int* values4to16, char* texts);
    int TM_SetContourSettings(int context, double interval, double value2, double reference,
                              const int* values4to16, const char* texts);
    // Draws the contours of the DTM of dtmLayer as lines on layer, each carrying its level as its elevation.
    // TM_ERR_LIMIT: more levels within the DTM's heights than a drawing holds, or an interval too fine to
    // tell one level from the next at those heights.
    int TM_GenerateContours(int context, int reserved, int dtmLayer, int layer, int reserved2);
}
