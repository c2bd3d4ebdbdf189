#include "setup_loggersetup.h"

#include "setup_loggersetupkps.h"

#include "log_setupaclinterface.h"

#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <mutex>
#include <optional>

namespace ryn
{

namespace
{

constexpr std::uint16_t kOpenTidLogger = 33;

struct InstalledKvtOpener
{
    std::mutex mutex;
    LoggerSetup::KvtOpener opener;
};

InstalledKvtOpener& installedKvtOpener()
{
    static InstalledKvtOpener installed;
    return installed;
}

// Whether the document opens and its root holds an attached logger item; nullopt when it does not
// open at all.
std::optional<bool> openHoldsLoggerItem(const ulvo::String& path)
{
    Brindle5::LegacySession probe;
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    if (probe.open(location) != BL5_OK)
        return std::nullopt;
    const int count = BL5_getItemCount(probe.root(), kOpenTidLogger);
    for (int i = 0; i < count; ++i)
        if (const BL5_Item item = BL5_getItem(probe.root(), kOpenTidLogger, i);
            item && !BL5_isItemDetached(item))
            return true;
    return false;
}

std::unique_ptr<LoggerSetup> openSetupOfKind(const ulvo::String& path, bool schemaBased)
{
    if (schemaBased)
    {
        auto setup = std::make_unique<LoggerSetupKps>();
        return setup->load(path) ? std::move(setup) : nullptr;
    }
    LoggerSetup::KvtOpener opener;
    {
        InstalledKvtOpener& installed = installedKvtOpener();
        const std::lock_guard lock(installed.mutex);
        opener = installed.opener;
    }
    return opener ? opener(path) : nullptr;
}

} // namespace

void LoggerSetup::setKvtOpener(KvtOpener opener)
{
    InstalledKvtOpener& installed = installedKvtOpener();
    const std::lock_guard lock(installed.mutex);
    installed.opener = std::move(opener);
}

std::unique_ptr<LoggerSetup> LoggerSetup::open(const ulvo::String& path)
{
    std::unique_ptr<LoggerSetup> setup;
    try
    {
        if (const std::optional<bool> schemaBased = openHoldsLoggerItem(path))
            setup = openSetupOfKind(path, *schemaBased);
    }
    catch (const ulvo::Exception&)
    {
        // The one message below stands for every reason.
    }
    if (!setup)
        throw ulvo::Exception(ulvo::translate("Failed to load file %0").arg(path));
    return setup;
}

bool LoggerSetup::isProtected() const
{
    const SetupAclInterface* acl = accessControl();
    return acl && acl->hasAcl();
}

} // namespace ryn
