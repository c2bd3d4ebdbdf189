#pragma once
// The direction-neutral byte archive of ".ort" definition files. Reading takes the whole file (or
// a caller's memory block) at once and hands out bytes from a position; writing collects bytes
// in memory and replaces the file atomically on close. Records call the same `io` helpers in
// both directions: the reading flag decides whether a member is read or written.
#include "ulvocom_ecudataref.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_var.h"

#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulvocom
{

class OrtArchive
{
public:
    static constexpr std::uint32_t kReading = 0x1;
    static constexpr std::uint32_t kWriteOnClose = 0x2;
    // No signature check; the definition reader stops after the identity fields.
    static constexpr std::uint32_t kIdentityOnly = 0x4;

    // Code pages of the older text forms: "ANSI" and the fixed-width "OEM" texts.
    static constexpr int kAnsiCodePage = 1252;
    static constexpr int kOemCodePage = 437;
    static constexpr std::uint32_t kMaxUtf8Text = 0x8000000;

    OrtArchive() = default;
    OrtArchive(const ulvo::String& path, std::uint32_t flags) { open(path, flags); }
    // Closes; a failure to write the file is logged, not raised.
    ~OrtArchive();
    OrtArchive(const OrtArchive&) = delete;
    OrtArchive& operator=(const OrtArchive&) = delete;

    // Reading loads the whole file (the file stream's errors when it cannot be read); writing
    // writes it on close when kWriteOnClose is set.
    void open(const ulvo::String& path, std::uint32_t flags);
    // Reads the caller's block in place: it must outlive the reading. Failures name the file the
    // bytes come from, when it is given.
    void openMemory(const void* data, std::size_t size, const ulvo::String& source = {});
    // Writes the collected bytes when kWriteOnClose is set (through a temporary file in the same
    // folder, so a failed write leaves the old file); then drops them.
    void close();
    // Drops what was written so far, so that closing leaves the file as it was.
    void discard();

    // ArchiveReadFailException when fewer than n bytes are left. Inline, so that the fixed sizes
    // of most reads need no copy call.
    void read(void* destination, std::size_t n)
    {
        const std::uint8_t* bytes = take(n);
        if (n != 0)
            std::memcpy(destination, bytes, n);
    }
    // Grows the buffer as needed; after moving the position back, overwrites in place.
    void write(const void* source, std::size_t n)
    {
        std::uint8_t* bytes = place(n);
        if (n != 0)
            std::memcpy(bytes, source, n);
    }
    std::size_t position() const { return m_position; }
    void setPosition(std::size_t position) { m_position = position; }
    // Bytes left to read.
    std::size_t remaining() const
    {
        const std::size_t size = m_size == 0 ? m_viewSize : m_size;
        return m_position < size ? size - m_position : 0;
    }

    // The archive's text form: from 3.23 a u32 byte count and UTF-8, else a u32 count, a wide
    // flag and Windows-1252 bytes (or UTF-16 units when the flag is set; never written).
    void readText(ulvo::String& text);
    // Into one of three buffers of the archive whose room is kept, for readers that copy the
    // characters on: valid until the slot's next read.
    std::wstring_view readTextView(std::size_t slot)
    {
        // Most texts of a definition are empty: a count of 0 is all there is to read.
        if (m_utf8 && m_position <= m_viewSize && m_viewSize - m_position >= 4)
        {
            std::uint32_t count = 0;
            std::memcpy(&count, m_view + m_position, 4);
            if (count == 0)
            {
                m_position += 4;
                return {};
            }
        }
        return readAnyText(slot);
    }
    void writeText(const ulvo::String& text);
    void writeChars(const wchar_t* chars, std::size_t length);
    void readNarrow(std::string& utf8);
    void writeNarrow(const std::string& utf8);

    // Position 0, then the version of the 64 header bytes and, from 3.31, the signature (unless
    // kIdentityOnly); leaves the position at 64. Throws the format exceptions.
    void readHeader();
    // The 64 header bytes of the version at the current position: its text, then blanks.
    void writeHeader();
    // The 64 header bytes as stored, without moving the position.
    void rawHeader(std::vector<std::uint8_t>& header);
    // OrtArchiveSignatureException unless the signature field matches; a field of 32 zero bytes
    // marks a file saved unsigned and passes.
    void checkSignature();
    // The 32 zero bytes that stand for the signature in files this program writes.
    void writeSignatureField();

    std::int32_t version() const { return m_version; }
    // From 3.23 (above 23) texts are UTF-8 in code page 65001.
    void setVersion(std::int32_t version);
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    bool isLoading() const { return (m_flags & kReading) != 0; }
    bool isSaving() const { return !isLoading(); }
    bool identityOnly() const { return (m_flags & kIdentityOnly) != 0; }
    bool utf8() const { return m_utf8; }
    std::uint32_t codePage() const { return m_codePage; }
    const ulvo::String& path() const { return m_path; }

    // The buffer when it holds bytes, else the bytes being read.
    std::span<const std::uint8_t> data() const;
    std::span<const std::uint8_t> bufferBytes() const { return {m_buffer.data(), m_size}; }

    // Texts of what the chosen version could not hold; also emitted on `warning`.
    void emitWarning(const ulvo::String& text);
    const std::vector<ulvo::String>& warnings() const { return m_warnings; }
    ulvo::Signal<ulvo::String>& warning() { return m_warning; }

    static bool hasSignature(std::int32_t version) { return version >= 32; }
    static bool usesUtf8(std::int32_t version) { return version > 23; }

    // Member helpers: read into the member when loading, write it otherwise. Numbers are
    // little-endian without alignment; bool is one byte 0 or 1.
    void io(std::uint8_t& value) { ioValue(value); }
    void io(std::int8_t& value) { ioValue(value); }
    void io(std::uint16_t& value) { ioValue(value); }
    void io(std::int16_t& value) { ioValue(value); }
    void io(std::uint32_t& value) { ioValue(value); }
    void io(std::int32_t& value) { ioValue(value); }
    void io(std::uint64_t& value) { ioValue(value); }
    void io(std::int64_t& value) { ioValue(value); }
    void io(float& value) { ioValue(value); }
    void io(double& value) { ioValue(value); }
    // Fixed-size like the numbers: read inline, without a copy call per flag.
    void io(bool& value)
    {
        std::uint8_t byte = value ? 1 : 0;
        ioValue(byte);
        value = byte != 0;
    }
    void io(std::pair<std::uint64_t, std::uint64_t>& value);
    void io(ulvo::String& text);
    // `width` bytes of text in a single-byte code page, NUL-padded, cut when longer (no
    // terminator then); a reader takes the bytes up to the first NUL. Nothing for width 0.
    void ioFixedText(ulvo::String& text, int width, int codePage = kOemCodePage);
    // The same read into the first text buffer (see readTextView).
    std::wstring_view readFixedText(int width, int codePage);
    void ioPadding(std::size_t count);
    // Containers: a u32 count, then the elements. A count the bytes left cannot hold is
    // refused before anything is allocated.
    void io(std::vector<ulvo::String>& texts);
    void io(std::vector<std::uint32_t>& values);
    void io(std::vector<std::int32_t>& values);
    void io(std::vector<std::uint8_t>& bytes);
    void io(std::map<ulvo::String, ulvo::String>& map);
    // From 3.30 raw and real as typed values, before as i32 raw and f64 real.
    void io(std::vector<FunctionTable::Entry>& entries);
    // The text; from 3.32 value and range end as typed values, before as an i32 value.
    void io(std::vector<Enumeration::Entry>& entries);

    // A u32 count when loading refused (OrtArchiveCorruptedException) when the bytes left cannot
    // hold `count` elements of at least `leastSize` bytes; written as it is when saving.
    std::uint32_t ioCount(std::size_t count, std::size_t leastSize);
    void checkCount(std::uint64_t count, std::size_t leastSize) const
    {
        if (isLoading() && count > 0 && count * leastSize > remaining())
            failCorrupted();
    }

    // A u16 type code, then the low min(code & 15, 8) payload bytes; unset is code 0 alone.
    void ioVar(Var& value);
    // From 3.16 a u32 address, a u32 byte count and from 3.32 the u16 page; before, the five
    // words of the old form (two bytes at most).
    void ioComCode(EcuDataRef& ref);
    void ioNewComCode(EcuDataRef& ref);
    void ioOldComCode(EcuDataRef& ref);
    // A range limit: from 3.30 a typed value, before an i32 with 0x80000000 (minimum) or
    // 0x7fffffff (maximum) for unset; 3.21 files also read negative values as unset. Object
    // records read 0x80000000 as unset for maxima too.
    void ioRangeValue(Var& value, bool isMaximum, bool objectRecord = false);

private:
    // Inline, for the many small fields of every record; the bytes pass through a local so
    // that the copy has a fixed size.
    template<class T>
    [[gnu::always_inline]] void ioValue(T& value)
    {
        T copy;
        if (isLoading())
        {
            std::memcpy(&copy, take(sizeof(T)), sizeof(T));
            value = copy;
            return;
        }
        copy = value;
        std::memcpy(place(sizeof(T)), &copy, sizeof(T));
    }
    void ioRaw(void* value, std::size_t n)
    {
        if (isLoading())
            read(value, n);
        else
            write(value, n);
    }
    // The next n bytes to read, or to write (the buffer grown to hold them); the position moves
    // past them.
    const std::uint8_t* take(std::size_t n)
    {
        if (m_position > m_viewSize || m_viewSize - m_position < n)
            failRead();
        const std::uint8_t* bytes = m_view + m_position;
        m_position += n;
        return bytes;
    }
    std::uint8_t* place(std::size_t n)
    {
        if (m_position > m_buffer.size() || m_buffer.size() - m_position < n)
            grow(m_position + n);
        std::uint8_t* bytes = m_buffer.data() + m_position;
        m_position += n;
        m_size = std::max(m_size, m_position);
        return bytes;
    }
    [[noreturn]] static void failRead();
    [[noreturn]] static void failCorrupted();
    void grow(std::size_t size);
    std::wstring_view readAnyText(std::size_t slot);
    // Out of line: the hot paths above stay small.
    [[gnu::noinline]] std::wstring_view readOlderText(std::size_t slot, std::uint32_t count);
    [[gnu::noinline]] std::wstring_view decode(std::size_t slot, int codePage, const std::uint8_t* bytes,
                                               std::size_t count);
    std::wstring_view widen(std::size_t slot, int codePage, const std::uint8_t* bytes, std::size_t count);
    std::wstring_view keepWide(std::size_t slot, const std::wstring& text);
    // The text's byte count and, before 3.23, the narrow flag.
    void writeTextHead(std::size_t count);
    void loadFile(const ulvo::String& path);
    void readLegacyFunctionEntry(FunctionTable::Entry& entry);

    std::int32_t m_version = 35;
    std::uint32_t m_flags = 0;
    bool m_utf8 = false;
    std::uint32_t m_codePage = 28591;
    ulvo::String m_path;
    std::string m_workBytes;
    std::array<std::vector<wchar_t>, 3> m_wide;
    std::vector<ulvo::String> m_warnings;
    ulvo::Signal<ulvo::String> m_warning;
    // Written bytes, or the file read; the vector is grown ahead of them and zero beyond m_size.
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_size = 0;
    const std::uint8_t* m_view = nullptr;
    std::size_t m_viewSize = 0;
    std::size_t m_position = 0;
};

using OrtBinaryArchive = OrtArchive;

// A double as a 4-byte real; beyond the float range the infinity of its sign.
float toFloat32(double value);
// An option index stored as a 4-byte real, truncated; -1 for what no index can be.
std::int32_t indexFromFloat(float value);
// A typed value as the 4-byte reals of older records hold it.
float toReal4(const Var& value);
// The i32 of older records: floating values truncated toward zero, 0x80000000 for what an i32
// cannot hold.
std::int32_t toInt32Field(const Var& value);

// The one empty text that item accessors hand out.
const ulvo::String& emptyText();
// Whether a pointed-to text equals `text` (null equals nothing).
bool textEquals(const ulvo::String* pointed, const ulvo::String& text);

} // namespace ulvocom
