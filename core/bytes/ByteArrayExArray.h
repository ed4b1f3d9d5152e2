// An array of byte buffers, filled by splitting one buffer at separators.
#pragma once

#include "core/bytes/ByteArrayEx.h"
#include "platform/mfc/CArray.h"

// Each split empties the array first and skips empty pieces; -1 when the data or the separators are empty.
class CByteArrayExArray : public CArray<CByteArrayEx, CByteArrayEx&>
{
public:
    int Split(const CByteArray& data, BYTE separator);
    int SplitAtAny(const CByteArray& data, const CByteArray& separators);
    // A pattern occurrence that ends closer than minDistance to where its search began stays inside a piece.
    int SplitAtPattern(const CByteArray& data, const CByteArray& pattern, int minDistance);

private:
    void AddPiece(const BYTE* first, const BYTE* last);
};
