#pragma once
// A KVT logger setup: a VMF container without run data and the channels it logs.
#include "vmf_file.h"

#include "setup_loggersetup.h"

#include <memory>
#include <vector>

namespace ryn
{

class LoggerSetupKvt : public LoggerSetup
{
public:
    explicit LoggerSetupKvt(std::uint16_t loggerType);

    std::uint16_t loggerType() const override { return m_file.loggerType(); }
    vmf::File& file() { return m_file; }
    const vmf::File& file() const { return m_file; }
    // The outputs of the container, refreshed from it.
    const std::vector<LogChannelInfo::Ptr>& loggedChannels() const { return m_logged; }
    void refreshLoggedChannels();

private:
    vmf::File m_file;
    std::vector<LogChannelInfo::Ptr> m_logged;
};

} // namespace ryn
