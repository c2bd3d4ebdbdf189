#pragma once
// One serial line on a tty device: exclusive open, raw character format at any baud rate,
// reads and writes bounded by a deadline, line-error counters and modem lines.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

struct SerialLineFormat
{
    std::uint32_t baudRate = 9600;
    int dataBits = 8;        // 5 to 8
    char parity = 'N';       // 'N', 'O', 'E', 'M' (mark), 'S' (space)
    bool checkParity = true; // parity errors are counted only when set
    int stopBits = 1;        // 1 or 2
    int handshake = 0;       // 0 none, 1 RTS/CTS, 2 XON/XOFF
};

// Line errors counted by the driver since the line was opened.
struct SerialLineCounts
{
    std::uint32_t frame = 0;
    std::uint32_t overrun = 0;
    std::uint32_t parity = 0;
    std::uint32_t brk = 0;
    std::uint32_t bufferOverrun = 0;
};

// The outcome of one read or write: the bytes moved, errno of a failed call (0 when none) and
// whether the other side hung up.
struct SerialTransfer
{
    std::size_t bytes = 0;
    int error = 0;
    bool hangup = false;
};

inline constexpr std::uint32_t kModemStatusCts = 0x10;
inline constexpr std::uint32_t kModemStatusDsr = 0x20;
inline constexpr std::uint32_t kModemStatusRing = 0x40;
inline constexpr std::uint32_t kModemStatusRlsd = 0x80;

// Output modem lines.
enum class SerialModemLine
{
    Dtr,
    Rts,
};

class SerialLine
{
public:
    using Deadline = std::chrono::steady_clock::time_point;

    SerialLine() = default;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;
    ~SerialLine();

    // Opens the device exclusively (TIOCEXCL, and an flock that binds root too); 0 or errno.
    // A device that is no terminal answers ENOTTY.
    int open(const std::string& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // 0 or errno; EINVAL when the driver refuses the format.
    int applyFormat(const SerialLineFormat& format);

    // Waits until `count` bytes arrived or the deadline passed.
    SerialTransfer read(std::uint8_t* buffer, std::size_t count, Deadline deadline);
    // Waits until `count` bytes were taken or the deadline passed.
    SerialTransfer write(const std::uint8_t* data, std::size_t count, Deadline deadline);

    // Bytes waiting to be read; -1 with errno set on failure.
    int queuedInput() const;
    void purgeInput();
    // False when the driver keeps no counters (pseudo-terminals, many USB adapters).
    bool counts(SerialLineCounts& out) const;

    int setModemLine(SerialModemLine line, bool on);
    int setBreak(bool on);
    // Suspends (false) or resumes (true) output as if XOFF or XON arrived.
    int flowOutput(bool resume);
    // The modem input lines in the Win32 MS_*_ON bits, 0 when they cannot be read.
    std::uint32_t modemStatus() const;

private:
    int m_fd = -1;
    mutable bool m_hasCounters = true;
};

} // namespace platform
