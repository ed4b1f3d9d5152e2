// The values of a record as the TM_ calls give them: its information, a text record's placement and
// text, a block insert's values.
#pragma once

#include "engine/api/tm_records.h"

#include <algorithm>
#include <cstring>
#include <string>

// The nine values TM_GetRecInfo gives for a record.
struct CTMRecValues
{
    int type = 0, layer = 0, colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0, count = 0;

    int Read(int context, int record)
    {
        return TM_GetRecInfo(context, record, &type, &layer, &colour, &info4, &link, &info6, &info7, &flags,
                             &count);
    }
};

struct CTMTextBody
{
    int justification = 0, font = 0, value1 = 0, value2 = 0;
    double x = 0, y = 0, z = 0, height = 0, angle = 0, width = 0, slant = 0;
    char text[TM_TEXT_LIMIT] = {};

    // nLength is the text's character count; the buffer takes two more, never past its own size.
    int Read(int context, int record, int nLength)
    {
        const int size = std::clamp(nLength + 2, 1, TM_TEXT_LIMIT);
        return TM_GetTextRec(context, record, size, &justification, &font, &value1, &value2, &x, &y, &z,
                             &height, &angle, &width, &slant, text);
    }
    int Modify(int context, int record, const char* pszText) const
    {
        return TM_ModifyTextRec(context, record, justification, font, value1, value2, x, y, z, height, angle,
                                width, slant, static_cast<int>(std::strlen(pszText)), pszText);
    }
};

struct CTMBlockInsertBody
{
    char block[TM_BLOCK_NAME_SIZE] = {};
    int value1 = 0, value2 = 0;
    double x = 0, y = 0, z = 0, scaleX = 0, scaleY = 0, scaleZ = 0, rotation = 0;

    int Read(int context, int record)
    {
        return TM_GetBlockInsert(context, record, block, &value1, &value2, &x, &y, &z, &scaleX, &scaleY,
                                 &scaleZ, &rotation);
    }
};

// The first 80 characters of a text, as a record name holds them.
inline void CopyRecordName(char (&name)[81], const char* text)
{
    const std::string cut(text, ::strnlen(text, sizeof name - 1));
    std::memcpy(name, cut.c_str(), cut.size() + 1);
}
