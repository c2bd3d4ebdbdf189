#pragma once
// The ECU loggers reached through a port: MZ90s on a USB-serial port and ECUs or loggers heard
// on Ethernet. Both are bound to, and known by, the whole text of their port's description.
#include "logger_loggerfactory.h"

namespace ryn
{

class LoggerFactoryMZ90 : public LoggerFactory
{
public:
    LoggerFactoryMZ90(const ulvo::String& portName, const ulvo::String& portDevice,
                      const ulvo::String& description);
    // The MZ90 link on this port.
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
    const ulvo::String& portDevice() const noexcept { return portDevice_; }

private:
    ulvo::String portDevice_;
};

class LoggerFactoryEthernet : public LoggerFactory
{
public:
    LoggerFactoryEthernet(const ulvo::String& portName, const ulvo::String& portDevice,
                          const ulvo::String& description);
    // The Ethernet ECU link bound to the port; type 33 for a schema logger.
    std::unique_ptr<LoggerComms> createComms() const override;
    LoggerIconName icon() const override;
    const ulvo::String& portDevice() const noexcept { return portDevice_; }

private:
    ulvo::String portDevice_;
};

} // namespace ryn
