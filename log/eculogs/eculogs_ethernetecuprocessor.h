#pragma once
// The ECU logs of Ethernet ECUs: a combined image whose setup area is a COPRO ELOG container; the
// embedded setup becomes the session of the processed log.
#include "eculogs_coproelog.h"

#include "process_loggerprocessor.h"
#include "process_setupfile.h"

#include <memory>

namespace ryn
{

class EthernetEcuLogProcessor : public logger::LoggerProcessor
{
public:
    static constexpr std::uint16_t kLoggerType = 32;
    static constexpr std::uint64_t kMaxSetupBytes = std::uint64_t{256} << 20;

    EthernetEcuLogProcessor();

    void loadSetup(const void* data, std::size_t size) override;
    bool processSetup() override;
    void configureSource(logger::ChannelRecord& record) override;

    const CoproElog& container() const { return m_container; }

private:
    CoproElog m_container;
};

} // namespace ryn
