#include "logger_rk1device.h"

namespace ryn
{

IRK1Device::~IRK1Device() = default;

void FtdiRK1Device::setLine(std::uint32_t baudRate, std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    setSerialLine(port_, baudRate, readTimeoutMs, writeTimeoutMs);
}

void setSerialLine(ulvo::SerialPortBase& port, std::uint32_t baudRate, std::uint32_t readTimeoutMs,
                   std::uint32_t writeTimeoutMs)
{
    ulvo::SerialSettings settings = port.settings();
    settings.baudRate = baudRate;
    settings.readTimeoutConstant = readTimeoutMs;
    settings.readTimeoutMultiplier = 0;
    settings.writeTimeoutConstant = writeTimeoutMs;
    settings.writeTimeoutMultiplier = 0;
    port.setSettings(settings);
}

} // namespace ryn
