#pragma once
// A position in an open WNLOG file: reads go through the file's whole view, shared by every
// cursor. When the system refused that view, the cursor keeps a window of its own: a view mapped
// at most 1 MiB around the current record, or the same bytes read into a buffer when the system
// refuses that too; long reads then copy from a buffer read from the file. Long column reads
// always read the records into buffers of the cursor's own, shared with helper threads from the
// second such read in a row on while no other cursor of the file makes one; a cursor stepping
// through the channels alone has helpers take every channel's words out of the records ahead of
// it. Used by one thread at a time.
#include "log_realcolumn.h"
#include "log_wnlogreadhelpers.h"
#include "log_wnlogtouchahead.h"
#include "log_wnlogwordsahead.h"

#include "ulvo_pagematchedbuffer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ryn
{

class SampleBlock;
class WnlogFile;
struct WnlogWordCopy;
struct WnlogColumnCopy;

class WnlogCursor
{
public:
    static constexpr std::uint64_t kMaxWindow = 0x100000;
    // Reads of this many bytes or more copy from the buffer rather than the view.
    static constexpr std::uint64_t kBufferedRead = 0x4000;
    // Spans of the whole view a cursor holds at most: the one it reads and the one before, so
    // that the pages it leaves behind are given back, in few enough calls that the TLB flushes
    // they cost stay rare.
    static constexpr std::size_t kHeldSpans = 2;
    // Long column reads copy at most this many bytes of records at a time into a buffer of their
    // own, small enough to stay in the core's cache while the columns are taken out of it.
    static constexpr std::uint64_t kStreamBytes = 128ull << 10;
    // Threads that share the long column reads of a cursor besides its own: more than one measured
    // slower on a busy machine, where a helper that took a piece may lose its processor.
    static constexpr std::uint32_t kStreamHelpers = 1;
    // Words of every channel a cursor keeps of the records it read last, when its caller steps
    // through the channels of the same records.
    static constexpr std::uint64_t kChannelWordsBytes = 512ull << 10;
    // Threads that take those words out of the records ahead of a cursor stepping through the
    // channels alone, and the chunks it takes out itself first: by then a cursor that started
    // beside others sees them. Two keep the ring ahead of the cursor; a third only waited beside
    // them and made the cursor's every hand-over of a chunk cost more.
    static constexpr std::uint32_t kWordsAheadHelpers = 2;
    static constexpr std::uint32_t kWordsAheadAfter = 32;

    WnlogCursor() = default;
    ~WnlogCursor();
    WnlogCursor(const WnlogCursor&) = delete;
    WnlogCursor& operator=(const WnlogCursor&) = delete;

    // Nothing happens when already bound to this open of the file; otherwise the cursor stands
    // past the end.
    void bind(WnlogFile& file);
    // False, past the end, when the index is not below the record count.
    bool seek(std::uint64_t index);
    // Channel `channel` from the current record on: the number of samples written; the cursor
    // then stands before the next unread record.
    std::uint64_t readSamples(std::uint64_t channel, SampleBlock& block);
    // Up to `count` records from the current one on, every column's channel as doubles (of the
    // floats, or of the unsigned words of columns with a raw type), in one pass over the records:
    // the number read. None for a channel past the
    // record's words. The cursor then stands before the next unread record. Long reads share
    // their records with the cursor's helpers where `helpers` allows.
    std::uint64_t readColumns(std::span<const RealColumn> columns, std::uint64_t count,
                              ColumnReadHelpers helpers);
    // To the last record not after `time`, the first of the searched range when all are after it.
    void findTime(std::int64_t time);
    void lowerBound(std::int64_t time, std::uint64_t first, std::uint64_t last);
    // Stands on `index` without reading it, so that a read from there maps nothing it does not
    // need; past the end as `seek`.
    void standAt(std::uint64_t index);

    std::uint64_t index() const { return m_index; }
    // The current record's time after seek and findTime.
    std::int64_t time() const { return m_time; }
    std::uint32_t windowSize() const { return m_windowSize; }
    // File offset and length of the bytes at hand.
    std::uint64_t viewOffset() const { return m_viewOffset; }
    std::uint64_t viewLength() const { return m_viewLength; }

private:
    bool viewHolds(std::uint64_t offset) const;
    void moveView(std::uint64_t offset);
    void readWindow(std::uint64_t start, std::uint64_t offset);
    // Runs `copy` over up to `records` records from file offset `offset`, as many as the bytes at
    // hand hold: the number copied.
    template<class Copy>
    std::uint64_t copyRecords(std::uint64_t offset, std::uint64_t records, Copy& copy);
    // Runs `copy` over up to `records` records from file offset `offset` read into memory of the
    // cursor's own: the number copied. EReadError when the file no longer holds them.
    std::uint64_t streamRecords(std::uint64_t offset, std::uint64_t records, WnlogColumnCopy& copy,
                                ColumnReadHelpers helpers);
    // Copies `copy`'s channel from the words kept of every channel, first taking them out of up
    // to `records` records when the caller reads another channel of the records the last long
    // read started at: the number copied, 0 when the kept words do not hold the current record.
    std::uint64_t copyChannelWords(std::uint64_t channel, std::uint64_t records, const WnlogWordCopy& copy);
    void keepChannelWords(std::uint64_t records);
    // Keeps the words of the chunk at the current record that the helpers took out: false when
    // the cursor takes them out itself, `records` of them.
    bool keepWordsAhead(std::uint64_t& records);
    bool bufferHolds(std::uint64_t offset, std::uint64_t length) const;
    // Reads a window of the file from `offset` on into the buffer; EReadError without a whole
    // record there.
    void fillBuffer(std::uint64_t offset);
    // Whether the file still holds the buffered bytes before file offset `end`.
    bool bufferInFile(std::uint64_t end) const;
    void releaseWatch();
    void releaseView();
    // Runs `read` over the bytes at hand up to `end`; a shrunk file throws EReadError.
    void readGuarded(const std::uint8_t* end, auto& read) const;
    // Whether the file still holds the view's bytes before `end`, an offset into the view.
    bool mappedInFile(std::uint64_t end) const;
    // Enters the spans of the whole view over bytes [from, to), the latest held last; long reads
    // map their pages a span at a time.
    void holdSpans(std::uint64_t from, std::uint64_t to, bool populate);
    // Leaves the spans held longest ago beyond kHeldSpans.
    void leaveOldSpans();
    void leaveSpans();
    std::int64_t readRecordTime(const std::uint8_t* record) const;
    // Lands on the answer for a time at or beyond either end of the log; false for the others.
    bool findAtEnds(std::int64_t time);
    void rangeFromIndex(std::int64_t time, std::uint64_t& first, std::uint64_t& last) const;

    WnlogFile* m_file = nullptr;
    std::uint64_t m_generation = 0;
    const std::uint8_t* m_view = nullptr;
    // Set when the bytes at hand are a mapped view rather than the buffer.
    const std::uint8_t* m_mappedView = nullptr;
    std::uint64_t m_viewOffset = 0;
    std::uint64_t m_viewLength = 0;
    std::uint32_t m_windowSize = 0;
    std::uint64_t m_dataSpan = 0;
    std::int64_t m_time = 0;
    std::uint64_t m_index = 0;
    // False after a read that left the cursor before a record it has not read yet.
    bool m_timeKnown = true;
    // The window when the system refuses views; otherwise the records of the last long read and
    // those after them.
    ulvo::PageMatchedBuffer m_buffer;
    std::uint64_t m_bufferOffset = 0;
    std::uint64_t m_bufferLength = 0;
    // One mapped page just after the buffered bytes: it faults once the file has shrunk past them.
    const std::uint8_t* m_watch = nullptr;
    std::uint64_t m_watchOffset = 0;
    // The spans of the whole view this cursor has entered, the latest read last.
    std::vector<std::uint64_t> m_heldSpans;
    // The word offsets and targets of the columns of a read.
    std::vector<std::uint32_t> m_columnWords;
    std::vector<std::uint8_t> m_columnFloats;
    std::vector<double*> m_columnOuts;
    // Where the last long column read ended: from the next one on, helpers share each.
    std::uint64_t m_streamEnd = 0;
    std::unique_ptr<WnlogReadHelpers> m_helpers;
    // Each worker's records of a long column read: the cursor's, then its helpers'.
    std::vector<ulvo::PageMatchedBuffer> m_streams;
    // Every channel's words of records m_wordsFirst on, in host order, channel c from
    // c * m_wordsStride on: in m_channelWords, or in a chunk of the helpers'.
    const std::uint32_t* m_keptWords = nullptr;
    bool m_wordsAheadKept = false;
    std::vector<std::uint32_t> m_channelWords;
    std::uint64_t m_wordsStride = 0;
    std::uint64_t m_wordsFirst = 0;
    std::uint64_t m_wordsCount = 0;
    // The record the last long read of one channel started at.
    std::uint64_t m_lastLongRead = ~std::uint64_t(0);
    // Made once the cursor steps through the channels of the whole view.
    std::unique_ptr<WnlogTouchAhead> m_touchAhead;
    // Chunks of words kept while stepping alone, and the helpers made after enough of them.
    std::uint32_t m_keptAlone = 0;
    std::unique_ptr<WnlogWordsAhead> m_wordsAhead;
};

} // namespace ryn
