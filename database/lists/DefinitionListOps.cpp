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

bool Vek::database::ReadBlockPayload(CFile& file, std::vector<uint8_t>& payload, int* type)
{
    sBlockHeader header{};
    if (file.Read(&header, sizeof header) != sizeof header || PayloadEndWithinFile(file, header) == 0)
        return false;
    if (type)
        *type = header.type;
    payload.resize(static_cast<uint32_t>(header.size));
    return payload.empty() || file.Read(payload.data(), static_cast<UINT>(payload.size())) == payload.size();
}
