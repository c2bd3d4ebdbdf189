#pragma once
// The RK3-family loggers: a setup binary (header with a record table, then the setup document,
// plain or compressed) and run files, processed by the shared pipeline into one document.
#include "loggers_setuptables.h"

#include "process_loggerprocessor.h"
#include "process_setupfile.h"

#include <memory>

namespace ryn
{

class RK3ProcessorBase : public logger::LoggerProcessor
{
public:
    explicit RK3ProcessorBase(std::uint16_t loggerItemType);

    bool process(const logger::ProcessRequest& request) override;
    bool processSetup() override;
    void loadSetup(const void* data, std::size_t size) override;
    void configureSource(logger::ChannelRecord& record) override;
    bool matchSourceIndex(BL5_Item item, logger::ChannelRecord& record, int itemIndex) override;
    // The setup document found in the setup binary.
    virtual void readSetupDocument(const std::vector<std::uint8_t>& binary,
                                   std::vector<std::uint8_t>& document);

    // Extracts the setup and stores the notes, without a log.
    bool convertSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                      const ulvo::String& loggerInfoPath, const ContinueCallback& cancel);

    const std::vector<std::uint16_t>& channelCodes() const { return m_channelCodes; }
    bool wideCodes() const { return m_wideCodes; }

protected:
    std::uint16_t documentOffset() const { return m_documentOffset; }

private:
    bool readHeader(const std::vector<std::uint8_t>& binary);

    ulvo::String m_setupPath;
    std::uint32_t m_setupSize = 0;
    std::uint16_t m_tableStart = 0;
    std::uint16_t m_tableLength = 0;
    std::uint16_t m_tableEnd = 0;
    std::uint16_t m_documentOffset = 0;
    bool m_wideCodes = false;
    LoggerSetupTables m_sourceTables;
    std::vector<std::uint16_t> m_channelCodes;
};

class RK3Processor : public RK3ProcessorBase
{
public:
    RK3Processor() : RK3ProcessorBase(30) {}
};

// 8-bit record table bytes as channel codes.
std::uint16_t rk3ChannelCode(std::uint8_t byte);

} // namespace ryn
