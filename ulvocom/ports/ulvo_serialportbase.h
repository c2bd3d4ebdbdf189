#pragma once
// The line settings of a UART-like port: baud rate, character format, handshake, time-outs and
// modem lines.
#include "ulvo_port.h"

#include <cstdint>

namespace ulvo
{

struct SerialSettings
{
    std::uint32_t baudRate = 0; // 0 makes open refuse
    std::int32_t dataBits = 3;  // 0 = 5, 1 = 6, 2 = 7, other = 8 data bits
    // 0 none, 1 odd, 2 even, 3 mark, 4 space, 5 space with parity errors ignored
    std::int32_t parity = 0;
    std::int32_t stopBits = 0;  // 0 one, 1 one and a half, 2 two, other = one
    std::int32_t handshake = 0; // 0 none, 1 RTS/CTS, 2 XON/XOFF
    std::uint32_t readTimeoutConstant = 40;
    std::uint32_t readTimeoutMultiplier = 3;
    std::uint32_t writeTimeoutConstant = 40;
    std::uint32_t writeTimeoutMultiplier = 3;
    bool rtsPulse = false; // pulse RTS after every write when handshake is none

    friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};

inline constexpr std::int32_t kParityNone = 0;
inline constexpr std::int32_t kParityOdd = 1;
inline constexpr std::int32_t kParityEven = 2;
inline constexpr std::int32_t kParityMark = 3;
inline constexpr std::int32_t kParitySpace = 4;
inline constexpr std::int32_t kParitySpaceIgnoringErrors = 5;

inline constexpr std::int32_t kStopBitsOne = 0;
inline constexpr std::int32_t kStopBitsOneAndHalf = 1;
inline constexpr std::int32_t kStopBitsTwo = 2;

inline constexpr std::int32_t kHandshakeNone = 0;
inline constexpr std::int32_t kHandshakeRtsCts = 1;
inline constexpr std::int32_t kHandshakeXonXoff = 2;

// Codes of modemControlLocked.
inline constexpr std::uint32_t kModemClearBreak = 0;
inline constexpr std::uint32_t kModemClearDtr = 1;
inline constexpr std::uint32_t kModemClearRts = 2;
inline constexpr std::uint32_t kModemSetBreak = 3;
inline constexpr std::uint32_t kModemSetDtr = 4;
inline constexpr std::uint32_t kModemSetRts = 5;
inline constexpr std::uint32_t kModemActAsXoff = 6;
inline constexpr std::uint32_t kModemActAsXon = 7;

// Bits of modemStatus.
inline constexpr std::uint32_t kModemCts = 0x10;
inline constexpr std::uint32_t kModemDsr = 0x20;
inline constexpr std::uint32_t kModemRing = 0x40;
inline constexpr std::uint32_t kModemRlsd = 0x80;

// Data bits of a settings code.
int serialDataBits(std::int32_t code);

class SerialPortBase : public PortBase
{
public:
    SerialPortBase() = default;
    explicit SerialPortBase(const SerialSettings& settings) : m_settings(settings) {}
    ~SerialPortBase() override;

    SerialSettings settings();
    // Reconfigures an open port; a closed one only stores the record. An equal record does nothing.
    void setSettings(const SerialSettings& settings);
    void setReadTimeout(std::uint32_t milliseconds);

    // Whole milliseconds per character, truncated; 0 while no baud rate is set.
    double byteTime() override;
    // Modem input lines (kModemCts ...).
    virtual std::uint32_t modemStatus() = 0;

protected:
    virtual CommsErrors configureLocked(const SerialSettings& settings) = 0;
    virtual CommsErrors modemControlLocked(std::uint32_t code) = 0;

    SerialSettings m_settings;
    bool m_rtsPulseActive = false;
};

} // namespace ulvo
