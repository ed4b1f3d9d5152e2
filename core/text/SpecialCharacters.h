// Special characters of the user interface texts in the form the system's language can show.
#pragma once

#include "platform/mfc/CString.h"

// Index 0..10: broken bar, copyright, registered, degree, plus-minus, sharp s, U umlaut, u umlaut,
// O umlaut, o umlaut, superscript two; Windows-1252 characters for Western European languages and
// English, plain-letter stand-ins ("deg", "+/-", ...) for all others. Chosen once per process from the
// system default language. Another index gives an empty text.
CString SpecialCharText(int index);
