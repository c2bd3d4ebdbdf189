// The answers a KVT setup gives as a logger setup, and its opener.
#include "vmf_kvt_opener.h"
#include "vmf_loggersetupkvt.h"

#include "log_logfilekind.h"

namespace ryn
{

bool LoggerSetupKvt::syncProtection()
{
    const bool protectedNow = isProtected();
    if (m_file)
        m_file->setStorageType21(protectedNow);
    return protectedNow;
}

std::uint32_t LoggerSetupKvt::fileTypeCode() const
{
    return m_file ? static_cast<std::uint32_t>(LogFileKind::classify(m_file->session()).type) : 0;
}

void registerSetupOpeners()
{
    LoggerSetup::setKvtOpener(
        [](const ulvo::String& path) -> std::unique_ptr<LoggerSetup>
        {
            auto setup = std::make_unique<LoggerSetupKvt>();
            return setup->load(path) ? std::move(setup) : nullptr;
        });
}

} // namespace ryn
