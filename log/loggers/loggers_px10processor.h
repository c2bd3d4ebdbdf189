#pragma once
// The PX10 display logger downloads: a storage setup whose screen 0 holds the record table, and
// run files of 2048-byte blocks with beacon entries and 16-bit big-endian samples.
#include "process_samplespillstore.h"
#include "process_setupfile.h"

#include "log_notes.h"
#include "log_protectedsession.h"

#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ryn
{

class PX10Processor
{
public:
    static constexpr std::uint16_t kLoggerItemType = 23;
    static constexpr std::size_t kBlockSize = 2048;
    static constexpr std::size_t kSpillThreshold = std::size_t{1} << 20;
    static constexpr int kMaxBeacons = 65535;

    struct Record
    {
        std::uint8_t type = 255;
        std::uint8_t index = 0;
        std::uint8_t rateCode = 255;
        bool seen = false;
        ulvo::String name;
        std::unique_ptr<logger::SampleSpillStore> samples;
    };

    using MessageHandler = std::function<void(const ulvo::String&)>;
    using ProgressHandler = std::function<void(double)>;

    PX10Processor();
    ~PX10Processor();

    void setMessageHandler(MessageHandler handler) { m_onMessage = std::move(handler); }
    void setProgressHandler(ProgressHandler handler) { m_onProgress = std::move(handler); }

    bool process(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                 const ulvo::String& outputPath);
    std::uint32_t framesPerCycle() const { return m_framesPerCycle; }
    const std::vector<Record*>& channels() const { return m_channels; }
    const std::vector<Record*>& recordSequence() const { return m_sequence; }

private:
    bool readSetup(const ulvo::String& setupPath, const ulvo::String& outputPath);
    void findSource(Record& record);
    void decodeRunFile(const ulvo::String& path, std::int64_t& cycles);
    void undoPartialCycle(std::size_t position);
    void writeBeacon(const std::uint8_t* entry, std::uint32_t time);
    void writeLog(std::int64_t cycles);
    void send(const ulvo::String& text) const;
    BL5_Item loggerItem() const;

    MessageHandler m_onMessage;
    ProgressHandler m_onProgress;
    ProtectedSession m_session;
    std::unique_ptr<logger::WorkFile> m_work;
    std::array<std::vector<Record>, 8> m_records;
    std::vector<Record*> m_sequence;
    std::vector<Record*> m_channels;
    LogNotes m_notes;
    std::uint32_t m_framesPerCycle = 0;
    int m_beaconsWritten = 0;
};

} // namespace ryn
