// The user's locale settings that the number texts depend on, read from the POSIX locale environment.
#pragma once

// The first character of the user locale's decimal separator (LC_NUMERIC as set by LC_ALL, LC_NUMERIC or
// LANG); '.' when the locale cannot be loaded or its separator is not a single-byte character.
char VekUserDecimalSeparator();
