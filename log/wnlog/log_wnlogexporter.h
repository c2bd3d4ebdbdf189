#pragma once
// One export of a WNLOG log: the chosen channels of the records within a time range, written in
// the source's byte order to a temporary file beside the output that takes the output's place
// only when the export completes. An aborted or failed export leaves nothing behind.
#include "log_datasource.h"

#include "ulvo_filestream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class WnlogFile;

class WnlogExporter
{
public:
    WnlogExporter(WnlogFile& source, const LogExportRequest& request, const ProgressReport& progress,
                  const std::atomic<bool>& keepGoing);
    // Removes the temporary file of an export that did not complete.
    ~WnlogExporter();
    WnlogExporter(const WnlogExporter&) = delete;
    WnlogExporter& operator=(const WnlogExporter&) = delete;

    // The keep-going flag's final value; the stream's errors on failure. Refuses the open log
    // itself as the output.
    bool run();
    // Descriptor indexes in output order: the requested names that exist, then the time channels
    // put in front ("TimeLow" first when neither was asked for).
    const std::vector<std::uint16_t>& selection() const { return m_selection; }

private:
    struct Slice
    {
        std::uint64_t offset;
        std::uint32_t size;
    };

    static constexpr std::uint64_t kBlockBytes = 1 << 20;
    static constexpr std::uint64_t kWriteBackBytes = 8 << 20;

    void select();
    std::vector<Slice> selectedRuns() const;
    void createOutput();
    void writeHeader();
    bool writeRecords();
    template<class InRange>
    void writeRangeRuns(std::uint64_t from, std::uint64_t to, std::uint64_t size, const InRange& inRange);
    void startWriteBack();
    void commit();
    void report(double fraction) const;

    WnlogFile& m_source;
    LogExportRequest m_request;
    ProgressReport m_progress;
    const std::atomic<bool>& m_keepGoing;
    std::vector<std::uint16_t> m_selection;
    std::vector<std::uint8_t> m_record;
    std::vector<Slice> m_slices;
    ulvo::String m_temporaryPath;
    std::unique_ptr<ulvo::TFileStream> m_output;
    std::uint64_t m_writeBackFrom = 0;
};

} // namespace ryn
