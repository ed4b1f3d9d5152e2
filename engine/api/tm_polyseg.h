// TM_ calls of polysegments: temporary chains of lines and arcs built from a polyline or set (whose
// radius points become arcs), offset, stationed, measured and turned into records again.
#pragma once

#include "engine/api/tm_results.h"

extern "C"
{
    // Builds the polysegment of a polyline or set. Gives its start station and its length.
    int TM_ComputePolysegRec(int context, int record, int flag, double reserved, double* station,
                             double* length, int* polyseg);
    int TM_NewPolyseg(int context, int* polyseg);
    int TM_AddLine2Polyseg(int context, int polyseg, int reserved, int reserved2, double x1, double y1,
                           double z1, double x2, double y2, double z2);
    // A new polysegment parallel to the given one, offset to the right of its direction for a positive
    // offset.
    int TM_OffsetPolyseg(int context, int polyseg, double offset, int* result);
    // Stations the polysegment from start; gives the end station.
    int TM_StationPolyseg(int context, double start, int polyseg, double* end);
    // The point at a station and the unit direction there; before and after are the distances to the ends
    // of the element that holds the station.
    int TM_LocateStationOnPolyseg(int context, int polyseg, double station, double* before, double* x,
                                  double* y, double* z, double* after, double* ux, double* uy);
    int TM_IsPolysegClosed(int context, int polyseg, int* closed);
    // The enclosed area (positive, arcs included) and the perimeter; count receives the number of elements.
    int TM_AreaOfPolyseg(int context, int polyseg, double* area, int reserved, int reserved2, int* count);
    int TM_DeletePolyseg(int context, int polyseg);
    // Makes a record of type 3 or 5 from the polysegment on the layer, with the colour and values given; a
    // set gets a point at every element end and a radius point ("RP") at the centre of every arc.
    int TM_PolysegToRec(int context, int polyseg, int reserved1, int reserved2, int reserved3,
                        int sourceRecord, int reserved4, int type, int info7, int layer, int colour,
                        int info4, int* record);
    // The plane distance and the bearing in degrees clockwise from north between two points.
    int TM_Inverse(int context, double x1, double y1, double x2, double y2, double* distance,
                   double* bearing);
}
