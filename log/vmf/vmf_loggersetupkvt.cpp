/*
 * Rebuilds the logged channel list from the container's outputs, in their order; later output
 * changes need another refresh.
 */
#include "vmf_loggersetupkvt.h"

namespace ryn
{

LoggerSetupKvt::LoggerSetupKvt(std::uint16_t loggerType)
{
    m_file.setLoggerType(loggerType);
}

void LoggerSetupKvt::refreshLoggedChannels()
{
    m_logged.clear();
    for (std::size_t i = 0; i < m_file.outputCount(); ++i)
        m_logged.push_back(m_file.outputAt(i)->info);
}

} // namespace ryn
