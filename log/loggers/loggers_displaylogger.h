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

    void setLoggerSerial(const LoggerInfo& info) override;
    bool processSetup() override;
    void configureSource(logger::ChannelRecord& record) override;
};

} // namespace ryn
