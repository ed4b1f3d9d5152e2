#include "database/lists/DefinitionListOps.h"

#include <algorithm>

CString Vek::database::FieldText(const char* field, size_t width)
{
    return CString(field, static_cast<int>(strnlen(field, width)));
}

void Vek::database::CopyFieldText(char* destination, const char* source, size_t sourceWidth, size_t maxChars)
{
    const size_t length = std::min(strnlen(source, sourceWidth), maxChars);
    std::memmove(destination, source, length);
    destination[length] = '\0';
}
