/*
 * Computes a CRC-16 over memory or a file and can append it to that file as a two-byte trailer. A
 * table built at compile time lets the update routine take a byte at a time, and the file reader
 * feeds it block by block, passing the running value along. System call failures go through one
 * helper that throws with the system's error code.
 */
#include "ulvo_crc16.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include "os/win32_error.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo
{
namespace
{

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
    {
        // Only bit 15 is tested, so bits shifted above it do no harm and the final cast drops
        // them. For i = 1, seven shifts give 0x8000 and the eighth gives 0x11021, stored as
        // 0x1021.
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = makeTable();

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }
    // Closes now so that a failed close (lost write-back) can be reported.
    bool close()
    {
        const int fd = m_fd;
        // Cleared before closing, so that the destructor does not close the same number again,
        // even when this close fails.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

[[noreturn]] void fail(const char* text, const String& path)
{
    // Read before anything else, as building the message could change the last error.
    const std::uint32_t code = platform::lastError();
    throw WinApiException(translate(text).arg(path), code);
}

int openOrFail(const String& path, int flags)
{
    const int fd = ::open(toNarrow(path).c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        fail("Failed to open file '%0'", path);
    return fd;
}

} // namespace

std::uint16_t crc16Update(const std::uint8_t* data, std::uint32_t len, std::uint16_t crc)
{
    // The index is the CRC's high byte mixed with the data byte, so it stays within 0 to 255; a
    // start value of 0xFFFF and the byte 0x31 select entry 0xCE.
    for (std::uint32_t i = 0; i < len; ++i)
        crc = static_cast<std::uint16_t>(crc << 8 ^ kTable[(crc >> 8) ^ data[i]]);
    return crc;
}

std::uint16_t crc16(const void* data, std::uint32_t len)
{
    return crc16Update(static_cast<const std::uint8_t*>(data), len, 0xFFFF);
}

std::uint16_t crc16OfFile(const String& path)
{
    Descriptor file(openOrFail(path, O_RDONLY));
    std::array<std::uint8_t, 65536> buffer;
    std::uint16_t crc = 0xFFFF;
    for (;;)
    {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count == 0)
            return crc;
        if (count < 0 && errno != EINTR)
            fail("Failed to read from file '%0'", path);
        if (count > 0)
            crc = crc16Update(buffer.data(), static_cast<std::uint32_t>(count), crc);
    }
}

void appendCrc16(const String& path)
{
    // The whole file is read and its descriptor closed before the file is opened for appending, so
    // the trailer does not enter its own checksum.
    const std::uint16_t crc = crc16OfFile(path);
    const std::uint8_t trailer[2] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)};
    Descriptor file(openOrFail(path, O_WRONLY | O_APPEND));
    ssize_t count = -1;
    do
        count = ::write(file.get(), trailer, sizeof trailer);
    while (count < 0 && errno == EINTR);
    if (count != static_cast<ssize_t>(sizeof trailer))
    {
        // A short write is no error to the system and sets no errno, so one is supplied for the
        // report.
        if (count >= 0)
            errno = ENOSPC;
        fail("Failed to write to file '%0'", path);
    }
    if (!file.close())
        fail("Failed to write to file '%0'", path);
}

} // namespace ulvo
