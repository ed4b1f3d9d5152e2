// The catalogue of vertical models as the file "GEOIDMODELS.xml" in the "Geoid" folders of the data folders.
#pragma once

#include "platform/mfc/CString.h"

namespace Vek::classicgeo
{
class CatalogueDocument;

inline constexpr const char* kGeoidCatalogueFileName = "GEOIDMODELS.xml";

// Reads the catalogue file found first in the data folders, with its lines joined without their line ends,
// and steps into its root element "GEOIDMODELS". False when no data folder holds it, or it does not parse,
// or it has another root.
bool ReadGeoidCatalogueDocument(CatalogueDocument& document);

// The leading decimal integer of a text (0 when none), as ids and numbers of the file are read.
int LeadingInteger(const CString& text);
double LeadingNumber(const CString& text);
} // namespace Vek::classicgeo
