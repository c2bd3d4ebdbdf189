#pragma once
// The engine's link over a COM port, an FTDI USB-serial device and a HID ECU interface.
#include "ulvocom_commsport.h"

#include "ulvo_ftdiport.h"
#include "ulvo_hidport.h"
#include "ulvo_serialport.h"
#include "ulvo_string.h"

namespace ulvocom::comms
{

// What the serial-like adapters share: everything goes through one port of the SerialPortBase
// family.
class SerialLikeAdapter : public Port
{
public:
    void close() override = 0;
    EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                  ulvo::PortCanRunChecker& checker) override;
    EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                        ulvo::PortCanRunChecker& checker) override;
    EcuError writeVector(const std::vector<std::uint8_t>& data) override;
    EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten) override;
    void purgeInput() override { port().purgeInput(); }
    void settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker& checker) override;
    void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor) override;
    void setReadTimeout(std::uint32_t milliseconds) override;
    std::uint32_t readTimeout() override { return m_settings.readTimeoutConstant; }
    bool hasBlockLink() const override { return false; }
    bool canBatch() const override { return false; }
    bool canStream() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint32_t baudRate() const override { return m_settings.baudRate; }
    void setBaudRate(std::uint32_t rate) override;
    std::uint32_t maxPacketLength() const override { return 0; }
    void setMonitorSource(std::uint16_t source) override { port().setMonitorSource(source); }

protected:
    explicit SerialLikeAdapter(const ulvo::SerialSettings& settings) : m_settings(settings) {}
    virtual ulvo::SerialPortBase& port() = 0;
    // Before every write.
    virtual void beforeWrite() {}
    // A port held by another program is worth a hint naming the device.
    EcuError openResult(ulvo::CommsErrors flags, const ulvo::String& device) const;

    ulvo::SerialSettings m_settings;
};

class PortAdapterSerial : public SerialLikeAdapter
{
public:
    PortAdapterSerial(const ulvo::String& deviceName, const ulvo::SerialSettings& settings);
    ~PortAdapterSerial() override;

    EcuError open() override;
    EcuError reopen() override { return open(); }
    void close() override { m_port->close(); }
    // Listed among the system's serial ports.
    bool isPresent() override;
    std::string typeName() const override { return "COM"; }
    int kind() const override { return 0; }

protected:
    ulvo::SerialPortBase& port() override { return *m_port; }

private:
    ulvo::String m_deviceName;
    ulvo::RCPtr<ulvo::SerialPort> m_port;
};

class PortAdapterFtdi : public SerialLikeAdapter
{
public:
    PortAdapterFtdi(const std::string& serialNumber, const ulvo::SerialSettings& settings);
    ~PortAdapterFtdi() override;

    EcuError open() override;
    // The driver is reloaded at the third failure in a row and every twentieth after it.
    EcuError reopen() override;
    void close() override { m_port->close(); }
    bool isPresent() override;
    std::string typeName() const override { return "FTDI"; }
    int kind() const override { return 4; }

protected:
    ulvo::SerialPortBase& port() override { return *m_port; }
    void beforeWrite() override;

private:
    std::string m_serialNumber;
    ulvo::RCPtr<ulvo::FtdiPort> m_port;
    int m_reopenCountdown = 2;
};

class PortAdapterHID : public Port
{
public:
    // An empty path answers "Invalid port" at open: the device search is not provided.
    explicit PortAdapterHID(const ulvo::String& devicePath);
    ~PortAdapterHID() override;

    EcuError open() override;
    EcuError reopen() override { return open(); }
    void close() override { m_port->close(); }
    EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                  ulvo::PortCanRunChecker& checker) override;
    EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                        ulvo::PortCanRunChecker& checker) override;
    EcuError writeVector(const std::vector<std::uint8_t>& data) override;
    EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten) override;
    void purgeInput() override { m_port->purgeInput(); }
    void settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker& checker) override;
    void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor) override;
    bool isPresent() override { return m_port->isDevicePresent(); }
    void setReadTimeout(std::uint32_t milliseconds) override { m_port->setTimeout(milliseconds); }
    std::uint32_t readTimeout() override { return m_port->timeout(); }
    bool hasBlockLink() const override { return true; }
    bool canBatch() const override { return true; }
    bool canStream() const override { return true; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint32_t baudRate() const override { return 0; }
    void setBaudRate(std::uint32_t) override {}
    std::string typeName() const override { return "HID"; }
    int kind() const override { return 5; }
    std::uint32_t maxPacketLength() const override { return 0; }
    void setMonitorSource(std::uint16_t source) override { m_port->setMonitorSource(source); }

private:
    ulvo::String m_devicePath;
    ulvo::RCPtr<ulvo::HidPort> m_port;
    std::shared_ptr<ulvo::PortTrafficListener> m_monitor;
};

} // namespace ulvocom::comms
