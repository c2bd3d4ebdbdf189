#pragma once
// The loggers on USB: the RK1 on its FTDI adapter, bound to the adapter's serial number, and
// the display loggers on raw USB, bound to the device's file name, which a re-plugged device
// may lengthen.
#include "logger_loggerfactory.h"

#include "ulvo_refcount.h"

#include <cstdint>

namespace ryn
{

class LoggerFactoryRK1 : public LoggerFactory
{
public:
    LoggerFactoryRK1(const ulvo::String& description, const ulvo::String& serialNumber);
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
};

class LoggerFactoryPX10 : public LoggerFactory
{
public:
    LoggerFactoryPX10(const ulvo::String& product, const ulvo::String& fileName);
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
};

class LoggerFactoryDispLogger : public LoggerFactory
{
public:
    LoggerFactoryDispLogger(const ulvo::String& product, const ulvo::String& fileName,
                            std::uint16_t deviceCode);
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
    std::uint16_t deviceCode() const noexcept { return deviceCode_; }

private:
    std::uint16_t deviceCode_;
};

class LoggerFactoryNWS4 : public LoggerFactoryDispLogger
{
public:
    using LoggerFactoryDispLogger::LoggerFactoryDispLogger;
    LoggerIconName icon() const override;
};

class LoggerFactoryHV34 : public LoggerFactoryDispLogger
{
public:
    using LoggerFactoryDispLogger::LoggerFactoryDispLogger;
    LoggerIconName icon() const override;
};

// The family's class by device code: NWS4 dashes, HV34 dashes, or the plain display logger.
ulvo::RCPtr<LoggerFactoryDispLogger>
makeDisplayLoggerFactory(const ulvo::String& product, const ulvo::String& fileName, std::uint16_t deviceCode);

} // namespace ryn
