// MicroStation DGN v7 drawings exchanged with the drawing model of the DXF exchange, through GDAL's DGN
// driver in the module libvek_dgn.so beside the program (installed: in lib/vek), loaded the first time a DGN
// file is exchanged so that programs that never exchange one do not load GDAL.
#pragma once

#include "engine/dxf/dxf.h"

#include <string>

namespace Vek::engine::dgn
{
// The module's file name; it is looked for in the program's folder, then in <prefix>/lib/vek.
inline constexpr const char* kModuleName = "libvek_dgn.so";
// Where an installed program's module is, below the prefix.
inline constexpr const char* kModuleFolder = "lib/vek";

// True when the module is there to exchange DGN files; else false with the reason.
bool available(std::string& error);

// A DGN level is a layer named by its number. Points (zero-length lines), lines, line strings, complex
// chains (one polyline), shapes (closed polylines), arcs and curves (as GDAL strokes them) and texts are
// read; cells come as the elements they hold, as GDAL gives no cell. GDAL reads no text rotation from a
// 3D file. False, with the reason, for a file GDAL cannot read as DGN.
bool read(const std::string& path, dxf::drawing& d, std::string& error);

// Writes a 3D file when any vertex has a height, else a 2D one, in metres at 1 mm resolution around the
// drawing's centre. A layer named by a level number (0 to 63) is that level; other layers take the free
// levels from 1 up in the order they come. Block inserts, circles and texts longer than 255 characters
// have no DGN form that GDAL writes: they are left out and counted in notes. False, with the reason, for a
// drawing with a coordinate that is not finite or lies beyond 2147 km of its centre, with more layers
// than levels, or for a file GDAL cannot write.
bool write(const std::string& path, const dxf::drawing& d, std::string& error, std::string& notes);
} // namespace Vek::engine::dgn
