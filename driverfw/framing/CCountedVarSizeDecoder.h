// Frames variable-length records that start with one of several sync patterns and carry their own
// length in a header.
#pragma once

#include "core/bytes/ByteArrayEx.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/HeldStarts.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CCountedVarSizeDecoder : public CPatternDecoder
{
public:
    struct SyncPattern
    {
        CByteArrayEx syncBytes;
        // Bytes from the first sync byte that must be buffered before the length can be read.
        int minimumHeaderLength = 0;
        // The longest record of this kind; a header that announces more is a false sync. 0 or less
        // leaves only the framer's own limit.
        int maximumLength = 0;
        // The total record length, header included, from the buffer (which starts with the sync bytes)
        // and its size; below 1 when the header is invalid.
        std::function<int(const unsigned char* data, unsigned int size)> sizeCallback;
    };

    // No record is longer, whatever a pattern allows: keeps the buffer bounded.
    static constexpr int kLengthLimit = 1 << 24;

    void Reset() override;
    int GetBytesToRead() override;
    // Frames until a record is complete at the start of the buffer (true) or more bytes are needed
    // (false). Bytes that cannot start a record are dropped on the way; a header that gives a length
    // below its own size or beyond the pattern's maximum drops its first byte and the search goes on.
    // The record stays in the buffer until RemoveRecord.
    virtual bool IsRecordComplete();

    void SetPattern(const SyncPattern& pattern);
    void SetPatterns(const std::vector<SyncPattern>& patterns);
    // The first pattern of the list found anywhere in the buffer, with the bytes before it dropped; -1
    // (nothing dropped) when none occurs.
    int FindPatternIndex();
    // Drops the record that IsRecordComplete framed; false when none is framed.
    bool RemoveRecord();
    // Drops the framed record, which the decoder does not read, counted as not read.
    bool PassOverRecord();
    // Passes over the first byte of the framed record, refused for reason (one of the counts of the
    // framing's rejections): the search goes on from the next byte, as its length may reach over true
    // records.
    bool RefuseRecord(uint64_t Vek::framing::RejectionCounts::*reason);
    // Drops the first count bytes of the framed record, which was a record cut short and joined to the
    // start of the next; framing goes on from there. False when none is framed or count does not lie
    // inside it.
    bool DropFramedBytes(int count);
    // Passes over the framed record up to a whole record that starts inside it, counted as cut: it was cut
    // short, or its length was formed by other bytes. False, nothing passed over, when none starts inside.
    bool CutAtInnerRecord();
    // Bytes of the framed record: the selected pattern's minimum header length plus the body length.
    int GetRecordLength() const;

    // For a format without a checksum: a record still arriving, or one complete, that holds the start of
    // a whole record behind its own start was cut short, or its length was formed by other bytes; it is
    // passed over up to that record, counted as cut, rather than swallowing it. A complete one that holds
    // a start whose record has not all arrived waits for it.
    bool m_bCutByInnerRecord = false;
    // For a format with a checksum: the record's own check, which a whole record starting inside one still
    // arriving must pass for that one to be cut there; without it the bytes of a record that merely hold the
    // sync bytes would be taken for a cut. Unset, a record waits for its announced length.
    std::function<bool(std::span<const uint8_t> record)> m_innerRecordCheck;

    std::vector<SyncPattern> m_patterns;
    int m_nPatternIndex = -1;
    int m_nSmallestHeaderLength = INT_MAX;
    // 0 search, 1 header, 2 body.
    int m_nState = 0;
    int m_nBodyLength = 0;

private:
    void SetPatternList(const std::vector<SyncPattern>& patterns);
    // Keeps only the bytes that may be the start of a sync pattern still arriving.
    void DropUnmatchable();
    // Drops the first byte of a false sync and returns to the search.
    void Resync();
    // What starts inside the framed record after its first byte: where the first whole record of its
    // pattern starts (0 for none), and whether, before it, a start is too short yet to tell.
    struct InnerRecord
    {
        size_t whole = 0;
        bool undecided = false;
    };
    InnerRecord FindInnerRecord();

    // Per pattern: the appended-bytes count at which it was last searched for in vain.
    std::vector<uint64_t> m_absentAt;
    // Per pattern: the starts of its records read inside framed records, by their position in the stream.
    std::vector<Vek::framing::HeldStarts> m_innerStarts;
    bool m_bRecordFramed = false;
};
