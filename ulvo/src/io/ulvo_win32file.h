#pragma once
// The file holder inside the file streams: one POSIX descriptor (close-on-exec) with the open
// flags of the Windows design. Share modes (0x04, 0x20, 0x100) have no meaning on POSIX and are
// ignored; 0x08000000 asks for sequential read-ahead, random access is the default hint.
#include "ulvo_string.h"

#include <cstdint>
#include <sys/types.h>

namespace ulvo
{

class Win32File
{
public:
    static constexpr std::uint32_t kRead = 0x01;
    static constexpr std::uint32_t kWrite = 0x02;
    static constexpr std::uint32_t kShared = 0x04;
    static constexpr std::uint32_t kCreate = 0x08;
    static constexpr std::uint32_t kReadAlso = 0x10;
    static constexpr std::uint32_t kNoShareDelete = 0x20;
    static constexpr std::uint32_t kTemporary = 0x40;
    static constexpr std::uint32_t kDeleteOnClose = 0x80;
    static constexpr std::uint32_t kShareReadOnly = 0x100;
    static constexpr std::uint32_t kSequentialScan = 0x08000000;

    static constexpr int kInvalidHandle = -1;
    // Windows hands the count to the system as a 32-bit value; larger counts never complete.
    static constexpr std::int64_t kMaxTransfer = 0xFFFFFFFF;

    Win32File() = default;
    // Opens without keeping the path: a copy then finds the file through the descriptor.
    Win32File(const String& path, std::uint32_t flags);
    // Reopens the source's file with its own descriptor at position 0, never creating or
    // truncating it. Stays closed when the source is closed or its file can no longer be
    // reached under a name that still denotes the same file.
    Win32File(const Win32File& source);
    Win32File& operator=(const Win32File&) = delete;
    ~Win32File();

    // Closes what is open, then opens the path. Throws WinApiException "Failed to open file '%0'".
    void open(const String& path, std::uint32_t flags);
    bool tryOpen(const String& path, std::uint32_t flags);

    // Exactly `count` bytes (short transfers are continued) or EReadError / EWriteError.
    void read(void* dst, std::int64_t count);
    void write(const void* src, std::int64_t count);
    // Continues short transfers until `least` bytes arrived or the file ended, moving at most
    // `most`: the number moved. Throws EReadError only when the system fails.
    std::int64_t readAtLeast(void* dst, std::int64_t least, std::int64_t most);
    // One system call: the number of bytes moved, or -1 on failure. Never throws.
    int readSome(void* dst, std::uint32_t count);
    int writeSome(const void* src, std::uint32_t count);

    std::int64_t size() const;
    // 0 when the position cannot be read.
    std::int64_t position() const;
    // Method 0, 1 or 2 as the origin of `TStream::seek`; moving past the end is allowed.
    bool seek(std::int64_t offset, int method);
    // Empties the file.
    bool truncate();
    // Sets the length to `n` and flushes; the position is left at `n`.
    bool setSize(std::uint64_t n);
    bool flush();
    bool isOpen() const { return m_handle != kInvalidHandle; }
    // Whether the flags asked for write access (the descriptor then accepts writes).
    bool writable() const;
    // A file opened with kDeleteOnClose is removed first, but only while its path still names it.
    void close();

    int handle() const { return m_handle; }
    std::uint32_t flags() const { return m_flags; }
    // The path given to `open`; empty when the holder was opened without keeping it.
    const String& path() const { return m_path; }

private:
    // 0, or the Win32 error number of the failed open.
    std::uint32_t openCore(const String& path, std::uint32_t flags);
    void removeIfStillOurs();

    int m_handle = kInvalidHandle;
    std::uint32_t m_flags = 0;
    String m_path;
    // Identity of the open file, so a name is trusted only while it still leads here.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    // Where a delete-on-close file lives; kept apart from the path, which a caller may not keep.
    String m_deletePath;
};

} // namespace ulvo
