// POSITION: the opaque place of an element in an MFC-style list or map; null means none.
#pragma once

struct VekPositionTag;
using POSITION = VekPositionTag*;

// The start position of a map's iteration when the map is not empty.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))
