// Every TM_ call of our CAD/DTM engine.
#pragma once

#include "engine/api/tm_attributes.h"
#include "engine/api/tm_dtm.h"
#include "engine/api/tm_layers.h"
#include "engine/api/tm_polyseg.h"
#include "engine/api/tm_project.h"
#include "engine/api/tm_records.h"
#include "engine/api/tm_selection.h"
#include "engine/api/tm_view.h"
