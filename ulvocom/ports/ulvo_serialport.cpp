/*
 * Implements the byte port on a platform serial line. Opening applies the stored settings, purges
 * old input and records the driver's error counters; later status checks compare against that
 * record to find new line errors. Reads wait in short steps and deliver the full count or report
 * nothing read, while writes are a single call with a deadline. Methods ending in Locked expect
 * the port lock to be held, and the public ones here that touch the line take it themselves.
 */
#include "ulvo_serialport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace ulvo
{

namespace
{

constexpr CommsErrors kSerialHangup = CommsError::InvalidPort | CommsError::IO;
// Bounds how long one wait inside a read lasts before the run checker is asked again.
constexpr std::chrono::milliseconds kReadPollStep{50};

CommsErrors serialOpenError(int err)
{
    switch (err)
    {
    case EAGAIN:
    case EBUSY:
    case EACCES:
    case EPERM:
        return CommsError::PortInUse;
    default:
        return CommsError::InvalidPort;
    }
}

// Both space parities give the same letter; what separates them is checkParity in the line format
// and the error mask set by configureLocked. Unknown codes mean no parity.
char serialParityLetter(std::int32_t code)
{
    switch (code)
    {
    case kParityOdd:
        return 'O';
    case kParityEven:
        return 'E';
    case kParityMark:
        return 'M';
    case kParitySpace:
    case kParitySpaceIgnoringErrors:
        return 'S';
    default:
        return 'N';
    }
}

platform::SerialLineFormat serialLineFormat(const SerialSettings& settings)
{
    platform::SerialLineFormat format;
    format.baudRate = settings.baudRate;
    format.dataBits = serialDataBits(settings.dataBits);
    format.parity = serialParityLetter(settings.parity);
    format.checkParity = settings.parity != kParitySpaceIgnoringErrors;
    // Any value other than two becomes one stop bit, so configureLocked has to reject one and a
    // half before it gets here.
    format.stopBits = settings.stopBits == kStopBitsTwo ? 2 : 1;
    format.handshake = settings.handshake;
    return format;
}

// The total time-out of one transfer; without any time-out the transfer takes only what the
// driver can move at once, so a silent device never holds the port lock for good.
platform::SerialLine::Deadline serialDeadline(std::uint32_t multiplier, std::uint32_t constant,
                                              std::uint32_t count)
{
    // Widened before multiplying so that a large count cannot overflow 32 bits. Multiplier 2,
    // count 8 and constant 100 give 116 ms.
    const auto ms = static_cast<std::uint64_t>(multiplier) * count + constant;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

std::uint32_t serialDelta(std::uint32_t now, std::uint32_t before)
{
    // Unsigned subtraction stays right when a counter wraps: from 0xFFFFFFFE to 1 is 3.
    return now - before;
}

} // namespace

SerialPort::~SerialPort()
{
    RecursiveLock::ScopedLock hold(portLock());
    m_line.close();
}

CommsErrors SerialPort::open(const std::string& deviceName)
{
    RecursiveLock::ScopedLock hold(portLock());
    // The old line is closed before any check, so a failed open leaves the port closed, even when
    // only the baud rate was wrong.
    m_line.close();
    if (m_settings.baudRate == 0)
        return CommsError::InvalidSettings;
    if (const int err = m_line.open(deviceName); err != 0)
        return serialOpenError(err);
    if (const CommsErrors result = configureLocked(m_settings); !result.empty())
    {
        m_line.close();
        return result;
    }
    // Taken over at open; writeLocked looks at this copy, not at the setting.
    m_rtsPulseActive = m_settings.rtsPulse;
    m_line.purgeInput();
    m_counts = {};
    // Sets the baseline, so that errors counted before this point are not reported as new.
    m_line.counts(m_counts);
    return {};
}

void SerialPort::close()
{
    RecursiveLock::ScopedLock hold(portLock());
    m_line.close();
}

std::uint32_t SerialPort::timeout()
{
    // Only the constant part; a read also adds the multiplier for each byte requested.
    return m_settings.readTimeoutConstant;
}

std::uint32_t SerialPort::modemStatus()
{
    RecursiveLock::ScopedLock hold(portLock());
    return m_line.isOpen() ? m_line.modemStatus() : 0;
}

bool SerialPort::isOpenLocked()
{
    return m_line.isOpen();
}

// Compares the driver's counters with the last snapshot and turns each kind that moved into one
// flag, however many errors were counted. If the counters cannot be read, it reports no errors and
// keeps the snapshot.
CommsErrors SerialPort::lineErrorsLocked()
{
    platform::SerialLineCounts now;
    if (!m_line.counts(now))
        return {};
    std::uint32_t bits = 0;
    if (serialDelta(now.bufferOverrun, m_counts.bufferOverrun) != 0)
        bits |= static_cast<std::uint32_t>(CommsError::RxOver);
    if (serialDelta(now.overrun, m_counts.overrun) != 0)
        bits |= static_cast<std::uint32_t>(CommsError::Overrun);
    if (serialDelta(now.parity, m_counts.parity) != 0)
        bits |= static_cast<std::uint32_t>(CommsError::RxParity);
    if (serialDelta(now.frame, m_counts.frame) != 0)
        bits |= static_cast<std::uint32_t>(CommsError::Frame);
    if (serialDelta(now.brk, m_counts.brk) != 0)
        bits |= static_cast<std::uint32_t>(CommsError::Break);
    // Moving the snapshot makes each error show up once. Errors hidden by the mask are used up as
    // well.
    m_counts = now;
    return CommsErrors::fromBits(bits & m_errorMask & 0xFFFF);
}

// Asking for the status consumes the pending line errors, so a caller that ignores the result
// loses them. A negative queue length is taken as a hangup.
CommsErrors SerialPort::statusLocked(std::uint32_t& bytesQueued)
{
    if (!m_line.isOpen())
        return CommsError::InvalidPort;
    CommsErrors result = lineErrorsLocked();
    const int queued = m_line.queuedInput();
    if (queued < 0)
    {
        bytesQueued = 0;
        return result | kSerialHangup;
    }
    bytesQueued = static_cast<std::uint32_t>(queued);
    return result;
}

void SerialPort::purgeInputLocked()
{
    if (m_line.isOpen())
        m_line.purgeInput();
}

// Gives the monitor one data record on success, even for zero bytes. A failed read gives an error
// record, followed by a data record if some bytes had arrived.
void SerialPort::reportRead(const std::uint8_t* buffer, std::uint32_t got, CommsErrors flags)
{
    if (!flags.empty())
        reportTransfer(kTrafficReceivedDirection, nullptr, 0, flags);
    if (flags.empty() || got > 0)
        reportTransfer(kTrafficReceivedDirection, buffer, got, {});
}

CommsErrors SerialPort::readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                   PortCanRunChecker& checker)
{
    if (!m_line.isOpen())
        return CommsError::InvalidPort;
    // Errors noted since the last status check fail the read before it starts: waiting input is
    // discarded and nothing is reported to the monitor.
    CommsErrors flags = statusLocked();
    if (!flags.empty())
    {
        m_line.purgeInput();
        if (bytesRead)
            *bytesRead = 0;
        return flags;
    }
    std::uint32_t got = 0;
    bool lastCallFailed = false;
    auto waitEnd = serialDeadline(m_settings.readTimeoutMultiplier, m_settings.readTimeoutConstant, count);
    while (got < count && checker.canRun())
    {
        // Short waits, so that a stop request ends a long silent wait soon.
        const auto stepEnd = std::min(waitEnd, std::chrono::steady_clock::now() + kReadPollStep);
        const platform::SerialTransfer step = m_line.read(buffer + got, count - got, stepEnd);
        got += static_cast<std::uint32_t>(step.bytes);
        lastCallFailed = step.error != 0;
        flags = statusLocked();
        if (step.hangup)
            flags |= kSerialHangup;
        // Each arrival restarts the wait for the bytes still missing. With multiplier 1, constant
        // 100 and count 10 the first wait is 110 ms; after 4 bytes another 106 ms starts from that
        // moment.
        if (step.bytes > 0)
            waitEnd =
                serialDeadline(m_settings.readTimeoutMultiplier, m_settings.readTimeoutConstant, count - got);
        else if (std::chrono::steady_clock::now() >= waitEnd)
            flags |= CommsError::Timeout;
        if (!flags.empty())
        {
            if (got > 0)
                flags |= CommsError::PartialRead;
            // Discards the rest of the failed transfer, so that the next read does not begin with
            // its tail.
            m_line.purgeInput();
            break;
        }
    }
    // Reached when the checker stopped the loop, since a deadline that passes sets its flag
    // inside. A stop is reported as a time-out, or as Failed if the last driver call had an error.
    if (flags.empty() && got < count)
        flags = lastCallFailed ? CommsErrors(CommsError::Failed)
                               : (got > 0 ? CommsError::Timeout | CommsError::PartialRead
                                          : CommsErrors(CommsError::Timeout));
    if (bytesRead)
        *bytesRead = flags.empty() ? count : 0;
    reportRead(buffer, got, flags);
    return flags;
}

CommsErrors SerialPort::writeLocked(const std::uint8_t* data, std::uint32_t count,
                                    std::uint32_t* bytesWritten)
{
    if (!m_line.isOpen())
        return CommsError::InvalidPort;
    const platform::SerialTransfer step = m_line.write(
        data, count,
        serialDeadline(m_settings.writeTimeoutMultiplier, m_settings.writeTimeoutConstant, count));
    CommsErrors flags;
    // Line status is consulted only after a failed call. Without an error the flags stay empty
    // whatever the byte count, so callers must compare bytesWritten with count.
    if (step.error != 0)
    {
        flags = statusLocked();
        if (step.hangup)
            flags |= kSerialHangup;
        // A failed call is never reported as success.
        if (flags.empty())
            flags = CommsError::Failed;
    }
    reportTransfer(kTrafficSentDirection, data, count, flags);
    // The pulse is limited to ports without handshake, follows failed writes too, and its own
    // result does not change the returned flags.
    if (m_rtsPulseActive && m_settings.handshake == kHandshakeNone)
    {
        modemControlLocked(kModemSetRts);
        modemControlLocked(kModemClearRts);
    }
    if (bytesWritten)
        *bytesWritten = static_cast<std::uint32_t>(step.bytes);
    return flags;
}

CommsErrors SerialPort::setTimeoutLocked(std::uint32_t milliseconds)
{
    // No driver call is needed; the next read computes its deadline from this value.
    m_settings.readTimeoutConstant = milliseconds;
    return {};
}

CommsErrors SerialPort::configureLocked(const SerialSettings& settings)
{
    if (!m_line.isOpen())
        return CommsError::InvalidPort;
    // termios has no one and a half stop bits.
    if (settings.stopBits == kStopBitsOneAndHalf)
    {
        // Takes the port lock a second time, which works because it is recursive.
        close();
        return CommsError::UnsupportedSettings;
    }
    // Ignoring parity errors clears just that bit, so lineErrorsLocked drops them while other
    // errors still come through.
    m_errorMask = settings.parity == kParitySpaceIgnoringErrors
                      ? ~static_cast<std::uint32_t>(CommsError::RxParity)
                      : ~0u;
    if (m_line.applyFormat(serialLineFormat(settings)) != 0)
        return CommsError::InvalidSettings;
    // DTR, and RTS unless the handshake drives it, start low; lines a device lacks are ignored.
    m_line.setModemLine(platform::SerialModemLine::Dtr, false);
    if (settings.handshake != kHandshakeRtsCts)
        m_line.setModemLine(platform::SerialModemLine::Rts, false);
    return {};
}

// Performs one line-control request by its code. An unknown code and a failed driver call both
// return Failed, so the caller cannot tell them apart.
CommsErrors SerialPort::modemControlLocked(std::uint32_t code)
{
    if (!m_line.isOpen())
        return CommsError::InvalidPort;
    int err = 0;
    switch (code)
    {
    case kModemClearBreak:
        err = m_line.setBreak(false);
        break;
    case kModemClearDtr:
        err = m_line.setModemLine(platform::SerialModemLine::Dtr, false);
        break;
    case kModemClearRts:
        err = m_line.setModemLine(platform::SerialModemLine::Rts, false);
        break;
    case kModemSetBreak:
        err = m_line.setBreak(true);
        break;
    case kModemSetDtr:
        err = m_line.setModemLine(platform::SerialModemLine::Dtr, true);
        break;
    case kModemSetRts:
        err = m_line.setModemLine(platform::SerialModemLine::Rts, true);
        break;
    case kModemActAsXoff:
        err = m_line.flowOutput(false);
        break;
    case kModemActAsXon:
        err = m_line.flowOutput(true);
        break;
    default:
        return CommsError::Failed;
    }
    return err == 0 ? CommsErrors() : CommsErrors(CommsError::Failed);
}

} // namespace ulvo
