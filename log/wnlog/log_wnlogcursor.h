#pragma once
// A position in an open WNLOG file with its own window of records: a view mapped at most 1 MiB
// around the current record, or the same bytes read into a buffer when the system refuses the
// view. Used by one thread at a time.
#include <cstdint>
#include <vector>

namespace ryn
{

class SampleBlock;
class WnlogFile;

class WnlogCursor
{
public:
    static constexpr std::uint64_t kMaxWindow = 0x100000;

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
    // To the last record not after `time`, the first of the searched range when all are after it.
    void findTime(std::int64_t time);
    void lowerBound(std::int64_t time, std::uint64_t first, std::uint64_t last);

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
    void releaseView();
    // Stands on `index` without reading it.
    void standBefore(std::uint64_t index);
    // Runs `read` over the bytes at hand up to `end`; a shrunk file throws EReadError.
    void readGuarded(const std::uint8_t* end, auto& read) const;
    std::int64_t readRecordTime(const std::uint8_t* record) const;
    void rangeFromIndex(std::int64_t time, std::uint64_t& first, std::uint64_t& last) const;

    WnlogFile* m_file = nullptr;
    std::uint64_t m_generation = 0;
    const std::uint8_t* m_view = nullptr;
    // Set when the bytes at hand are a mapped view rather than the buffer.
    const std::uint8_t* m_mappedView = nullptr;
    const std::uint8_t* m_record = nullptr;
    // Whether the mapped view's page table has been filled.
    bool m_populated = false;
    std::uint64_t m_viewOffset = 0;
    std::uint64_t m_viewLength = 0;
    std::uint32_t m_windowSize = 0;
    std::uint64_t m_dataSpan = 0;
    std::int64_t m_time = 0;
    std::uint64_t m_index = 0;
    // False after a read that left the cursor before a record it has not read yet.
    bool m_timeKnown = true;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace ryn
