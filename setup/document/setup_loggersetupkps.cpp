#include "setup_loggersetupkps.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kKpsLoggerType = 33;

} // namespace

LoggerSetupKps::LoggerSetupKps() = default;

LoggerSetupKps::~LoggerSetupKps() = default;

std::shared_ptr<LoggerSetupKps> LoggerSetupKps::fromItem(BL5_Item loggerItem)
{
    auto setup = std::make_shared<LoggerSetupKps>();
    setup->m_setupFile = kps::SetupFile::copyOfLogger(loggerItem);
    return setup;
}

std::uint16_t LoggerSetupKps::loggerType() const
{
    return kKpsLoggerType;
}

BL5_Item LoggerSetupKps::loggerItem() const
{
    return m_setupFile ? m_setupFile->loggerItem() : nullptr;
}

} // namespace ryn
