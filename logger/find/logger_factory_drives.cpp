#include "logger_factory_drives.h"

#include "logger_kpdcomms.h"
#include "logger_px10comms.h"
#include "logger_rk2comms.h"
#include "logger_rk3comms.h"
#include "logger_rk99comms.h"

#include "ulvo_exception.h"
#include "ulvo_fs_query.h"

namespace ryn
{

namespace
{

// A root that went away makes no link; one that cannot be bound is as good as gone.
template<class Comms, class Bind>
std::unique_ptr<LoggerComms> driveComms(const ulvo::String& root, bool present, Bind bind)
{
    if (root.empty() || !present)
        return nullptr;
    try
    {
        std::unique_ptr<Comms> comms = bind();
        comms->setDrive(root);
        return comms;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

bool isFolder(const ulvo::String& root)
{
    return !root.empty() && ulvo::fs::isDirectory(root);
}

} // namespace

LoggerFactoryRK2::LoggerFactoryRK2(const ulvo::String& name, const ulvo::String& driveRoot)
    : LoggerFactory(name, driveRoot, L"RK2/" + driveRoot.toUpperAscii())
{
}

std::unique_ptr<LoggerComms> LoggerFactoryRK2::createComms() const
{
    return driveComms<RK2Comms>(
        binding(), isFolder(binding()),
        [this] { return std::make_unique<RK2Comms>(ulvo::RCPtr<const LoggerFactory>(this)); });
}

LoggerIconName LoggerFactoryRK2::icon() const
{
    return {L"connect.48x48.png", true};
}

LoggerFactoryRK99::LoggerFactoryRK99(const ulvo::String& name, const ulvo::String& driveRoot,
                                     std::uint16_t loggerType)
    : LoggerFactory(name, driveRoot, L"RK99/" + driveRoot.toUpperAscii()), loggerType_(loggerType)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryRK99::createComms() const
{
    const ulvo::String& root = binding();
    const ulvo::RCPtr<const LoggerFactory> self(this);
    // Unbound, the link only converts files copied off a logger earlier.
    if (root.empty())
        return std::make_unique<PX10Comms>(self, loggerType_);
    return driveComms<RK99Comms>(root, ulvo::fs::exists(root),
                                 [&] { return std::make_unique<RK99Comms>(loggerType_, self); });
}

LoggerIconName LoggerFactoryRK99::icon() const
{
    return {L"connect.48x48.png", true};
}

LoggerFactoryUsbStick::LoggerFactoryUsbStick(const ulvo::String& prefix, const ulvo::String& name,
                                             const ulvo::String& driveRoot)
    : LoggerFactory(name, driveRoot, prefix + driveRoot.toUpperAscii())
{
}

LoggerIconName LoggerFactoryUsbStick::icon() const
{
    return {L"icon_rk3.png", false};
}

LoggerFactoryRK3::LoggerFactoryRK3(const ulvo::String& name, const ulvo::String& driveRoot)
    : LoggerFactoryUsbStick(L"RK3/", name, driveRoot)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryRK3::createComms() const
{
    return driveComms<RK3Comms>(
        binding(), isFolder(binding()),
        [this] { return std::make_unique<RK3Comms>(ulvo::RCPtr<const LoggerFactory>(this)); });
}

LoggerFactoryVOREX3::LoggerFactoryVOREX3(const ulvo::String& name, const ulvo::String& driveRoot)
    : LoggerFactoryUsbStick(L"VOREX3/", name, driveRoot)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryVOREX3::createComms() const
{
    return driveComms<VOREX3Comms>(
        binding(), isFolder(binding()),
        [this] { return std::make_unique<VOREX3Comms>(ulvo::RCPtr<const LoggerFactory>(this)); });
}

LoggerFactoryKpdMassStorage::LoggerFactoryKpdMassStorage(const ulvo::String& name,
                                                         const ulvo::String& driveRoot)
    : LoggerFactoryUsbStick(L"KPD/", name, driveRoot)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryKpdMassStorage::createComms() const
{
    return driveComms<KpdMassStorageLoggerComms>(
        binding(), isFolder(binding()),
        [this]
        { return std::make_unique<KpdMassStorageLoggerComms>(ulvo::RCPtr<const LoggerFactory>(this)); });
}

} // namespace ryn
