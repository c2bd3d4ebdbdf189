/*
 * Opens a setup file by probing it and handing it to the schema-based loader or to an installed
 * opener. Either route may give null or throw, and open() folds both into one exception. The
 * opener is shared state behind a mutex and has to be installed before the first KVT file is
 * opened.
 */
#include "setup_loggersetup.h"

#include "setup_fileprobe.h"
#include "setup_loggersetupkps.h"

#include "log_setupaclinterface.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <mutex>

namespace ryn
{

namespace
{

struct InstalledKvtOpener
{
    std::mutex mutex;
    LoggerSetup::KvtOpener opener;
};

// A function-local static is built on first use, so installing an opener during start-up does not
// depend on initialization order.
InstalledKvtOpener& installedKvtOpener()
{
    static InstalledKvtOpener installed;
    return installed;
}

std::unique_ptr<LoggerSetup> openSetupOfKind(const ulvo::String& path, bool schemaBased)
{
    if (schemaBased)
    {
        auto setup = std::make_unique<LoggerSetupKps>();
        return setup->load(path) ? std::move(setup) : nullptr;
    }
    // Copied under the lock and called after its release, so a long open does not block
    // setKvtOpener().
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
        if (const SetupFileProbe probe = SetupFileProbe::of(path); probe.opens)
            setup = openSetupOfKind(path, probe.schemaBased);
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
