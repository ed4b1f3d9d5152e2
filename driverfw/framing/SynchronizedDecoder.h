// Frames fixed-length records that start with one sync pattern.
#pragma once

#include "driverfw/framing/CBaseDecoder.h"

class SynchronizedDecoder : public CBaseDecoder
{
public:
    void Reset() override;
    // Decodes every whole record in the buffer in turn; true when DecodeRecord succeeded for at least one.
    // Bytes before a sync pattern are dropped; a record that fails to decode is consumed all the same.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;

    virtual int GetBytesToRead();
    // The fixed record length, sync pattern included.
    virtual int GetRecordSize() = 0;
    virtual const CByteArray& GetSyncPattern() = 0;
    // Decodes the record of GetRecordSize bytes at the start of the buffer.
    virtual bool DecodeRecord(SYSTEMTIME* dataTime, bool useMessageTime) = 0;

    // True when the buffer begins with the sync pattern; an empty pattern always matches.
    bool MatchesSyncPattern();

    // 0 searching, 1 synchronised, 2 locked.
    int m_nSyncState = 0;
};
