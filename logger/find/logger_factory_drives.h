#pragma once
// The loggers that appear as a drive: the RK2 and RK99/RK97 cards, and the RK3, VOREX3 and KPD
// loggers that mount themselves. Bound to the drive's mount root; identities compare the root in
// upper case, while the link opens the root as it was found.
#include "logger_loggerfactory.h"

#include <cstdint>

namespace ryn
{

class LoggerFactoryRK2 : public LoggerFactory
{
public:
    LoggerFactoryRK2(const ulvo::String& name, const ulvo::String& driveRoot);
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
};

class LoggerFactoryRK99 : public LoggerFactory
{
public:
    static constexpr std::uint16_t kRK97 = 2;
    static constexpr std::uint16_t kRK99 = 3;

    // Both models share one identity per root.
    LoggerFactoryRK99(const ulvo::String& name, const ulvo::String& driveRoot, std::uint16_t loggerType);
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
    std::uint16_t loggerType() const noexcept { return loggerType_; }

private:
    std::uint16_t loggerType_;
};

class LoggerFactoryUsbStick : public LoggerFactory
{
public:
    LoggerIconName icon() const override;

protected:
    LoggerFactoryUsbStick(const ulvo::String& prefix, const ulvo::String& name,
                          const ulvo::String& driveRoot);
};

class LoggerFactoryRK3 : public LoggerFactoryUsbStick
{
public:
    LoggerFactoryRK3(const ulvo::String& name, const ulvo::String& driveRoot);
    std::unique_ptr<LoggerComms> createComms() const override;
};

class LoggerFactoryVOREX3 : public LoggerFactoryUsbStick
{
public:
    LoggerFactoryVOREX3(const ulvo::String& name, const ulvo::String& driveRoot);
    std::unique_ptr<LoggerComms> createComms() const override;
};

class LoggerFactoryKpdMassStorage : public LoggerFactoryUsbStick
{
public:
    LoggerFactoryKpdMassStorage(const ulvo::String& name, const ulvo::String& driveRoot);
    std::unique_ptr<LoggerComms> createComms() const override;
};

} // namespace ryn
