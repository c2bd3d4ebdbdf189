#pragma once
// Turns a KPD logger's download (KPS setup, descriptor, logger information, run files) into one
// processed log, the setup document with its log runs added, or into CSV text for the loggers
// that record text. The run files are blocks of small packets.
#include "kpd_logrun.h"

#include "process_loggerprocessor.h"

#include "ulvo_string.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace ryn
{

class KPDProcessor : public logger::LoggerProcessor
{
public:
    static constexpr std::uint32_t kMaxBlockErrors = 256;
    static constexpr int kMaxPacketFailures = 5;
    static constexpr std::size_t kMaxLogRuns = 65535;

    KPDProcessor();
    ~KPDProcessor() override;

    void loadSetup(const void* data, std::size_t size) override;
    void loadDescriptor(const ulvo::String& path) override;
    bool processSetup() override;
    void configureSource(logger::ChannelRecord& record) override;
    void resolveSources() override;
    bool decodeRun(logger::LogRunReader& reader) override;
    void finishLog() override;
    bool writeFile() override;

    // Reads a KPS setup file and saves its storage image as a plain document.
    void convertSetupFile(const ulvo::String& source, const ulvo::String& target);

    bool corruptionFlag() const { return m_corrupted; }
    std::uint32_t loggerTypeNumber() const { return m_loggerTypeNumber; }
    std::uint32_t logFormat() const { return m_logFormat; }
    std::uint32_t blockSize() const { return m_blockSize; }

    // The packet stream.
    bool decodeBlock(const std::uint8_t* data, std::size_t size);
    bool decodePacketChecked(std::uint8_t type, logger::DataReader& payload);
    void ensureLogRun()
    {
        if (!m_currentRun)
            openLogRun(m_currentTime);
    }
    void openLogRun(std::uint64_t startTime);
    void closeLogRun();
    void addRunMarker();
    KPDDecoder& groupDecoder(std::uint32_t group);
    KPDDecoder& triggerDecoder(std::uint32_t trigger)
    {
        ensureLogRun();
        KPDDecoder* decoder = m_currentRun ? m_currentRun->decoder(trigger) : nullptr;
        if (!decoder)
            throwInvalidTrigger(trigger);
        return *decoder;
    }

    // For the log runs.
    const ulvo::Rational& tickLength() const { return m_framePeriod; }
    BL5_Item appendItem(BL5_Item parent, std::uint16_t tid) { return appendChecked(parent, tid); }
    void reportInfo(const ulvo::String& text) { report(text, ulvo::logging::Level::Info); }
    std::uint64_t currentTime() const { return m_currentTime; }
    KPDLogRun* currentLogRun() const { return m_currentRun; }
    const std::vector<std::unique_ptr<KPDLogRun>>& logRuns() const { return m_logRuns; }

private:
    void decodePacket(std::uint8_t type, logger::DataReader& payload);
    void decodeGroupPacket(std::uint8_t type, logger::DataReader& payload);
    void decodeTriggerData(std::uint32_t trigger, logger::DataReader& payload);
    bool decodeTriggerDataChecked(std::uint32_t trigger, logger::DataReader& payload);
    bool decodeBulkTriggerData(logger::DataReader& payload);
    std::size_t takeGroupPackets(const std::uint8_t* data, std::size_t size, std::size_t offset);
    void decodeEvent(logger::DataReader& payload);
    void decodeText(logger::DataReader& payload);
    void reportError(const ulvo::String& text);
    // The packet at the current address could not be decoded.
    void reportCorruption(const std::exception& error);
    [[noreturn]] void throwInvalidTrigger(std::uint32_t trigger) const;
    ulvo::String address(std::uint64_t value) const;
    bool decodeBlocks(logger::LogRunReader& reader);
    bool copyBlocks(logger::LogRunReader& reader);

    std::vector<std::unique_ptr<KPDLogRun>> m_logRuns;
    KPDLogRun* m_currentRun = nullptr;
    std::uint64_t m_blockAddress = 0;
    std::uint64_t m_packetAddress = 0;
    std::uint64_t m_currentTime = 0;
    std::uint64_t m_runStartTime = 0;
    std::uint64_t m_latestTime = 0;
    std::uint64_t m_totalDuration = 0;
    std::uint32_t m_runId = 0xFFFFFFFFu;
    std::uint32_t m_blockSize = 0;
    std::uint32_t m_blockErrors = 0;
    bool m_setupDataNotice = false;
    bool m_mediaNotice = false;
    bool m_corrupted = false;
    ulvo::String m_loggerName;
    std::uint32_t m_loggerTypeNumber = 6;
    ulvo::String m_runFilePath;
    std::uint32_t m_logFormat = 0;
    int m_csv = -1;
    bool m_textOutput = false;
    bool m_tooManyRunsReported = false;
    std::vector<std::uint8_t> m_setupBytes;
};

} // namespace ryn
