#pragma once
// The downloads of the display loggers (dashes with a logging memory): a storage setup whose
// first screen holds the record table, processed by the shared pipeline.
#include "process_loggerprocessor.h"

namespace ryn
{

class DisplayLoggerProcessor : public logger::LoggerProcessor
{
public:
    static constexpr std::uint16_t kLoggerType = 23;

    DisplayLoggerProcessor();

    // Displays made for partner firms carry their brand's mark; off by default.
    void setBrandMark(bool mark) noexcept { m_brandMark = mark; }
    bool brandMark() const noexcept { return m_brandMark; }

    void setLoggerSerial(const LoggerInfo& info) override;
    bool processSetup() override;
    void configureSource(logger::ChannelRecord& record) override;

private:
    bool m_brandMark = false;
};

} // namespace ryn
