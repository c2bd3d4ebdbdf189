#include "ulvocom_ortarchive.h"

#include "ulvocom_ortexceptions.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_ortversion.h"

#include "ulvo_filestream.h"
#include "ulvo_fs_file.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <os/codepage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ulvocom
{

namespace
{

constexpr std::size_t kSignatureOffset = 64;
constexpr std::size_t kSignatureSize = 32;
constexpr std::int32_t kUnsetMinimum = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kUnsetMaximum = std::numeric_limits<std::int32_t>::max();

void assignChars(ulvo::String& text, std::wstring_view chars)
{
    if (chars.empty())
        text.clear();
    else
        text.assign(chars.data(), chars.size());
}

std::string encode(int codePage, const ulvo::String& text)
{
    std::string bytes;
    platform::wideToMultiByte(codePage, text.wx_str(), text.length(), bytes);
    return bytes;
}

// Plain ASCII reads the same in every code page the files use; most texts are. The low bytes
// of the characters; false when one is above 0x7F.
bool narrowAscii(const wchar_t* chars, std::size_t count, std::uint8_t* bytes)
{
    wchar_t any = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        any |= chars[i];
        bytes[i] = static_cast<std::uint8_t>(chars[i]);
    }
    return static_cast<std::uint32_t>(any) < 0x80;
}
void logRecord(ulvo::logging::Level level, const std::string& first, const std::string& second)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(level, first, second);
}

} // namespace

OrtArchive::~OrtArchive()
{
    try
    {
        close();
    }
    catch (const std::exception& e)
    {
        logRecord(ulvo::logging::Level::Error, "~OrtArchive: exception: ", e.what());
    }
}

void OrtArchive::open(const ulvo::String& path, std::uint32_t flags)
{
    close();
    setVersion(kOrtVersionNewest);
    m_flags = flags;
    m_path = path;
    if (isLoading())
        loadFile(path);
}

void OrtArchive::loadFile(const ulvo::String& path)
{
    ulvo::TFileStream file(path, ulvo::Win32File::kRead);
    const std::int64_t size = file.size();
    m_buffer.resize(static_cast<std::size_t>(size));
    if (size > 0)
        file.read(m_buffer.data(), size);
    m_size = m_buffer.size();
    m_view = m_buffer.data();
    m_viewSize = m_size;
}

void OrtArchive::openMemory(const void* data, std::size_t size, const ulvo::String& source)
{
    close();
    m_flags = kReading;
    m_path = source;
    m_view = static_cast<const std::uint8_t*>(data);
    m_viewSize = size;
}

void OrtArchive::close()
{
    std::vector<std::uint8_t> bytes;
    bytes.swap(m_buffer);
    bytes.resize(m_size);
    m_size = 0;
    m_view = nullptr;
    m_viewSize = 0;
    if ((m_flags & kWriteOnClose) && isSaving() && !m_path.empty())
    {
        m_flags &= ~kWriteOnClose;
        ulvo::fs::writeFile(m_path, bytes.data(), bytes.size());
    }
}

void OrtArchive::discard()
{
    m_flags &= ~kWriteOnClose;
    m_buffer.clear();
    m_size = 0;
}

void OrtArchive::failRead()
{
    throw ulvo::ArchiveReadFailException();
}

void OrtArchive::failCorrupted()
{
    throw OrtArchiveCorruptedException();
}

void OrtArchive::grow(std::size_t size)
{
    if (size < m_position)
        throw std::overflow_error("ORT archive larger than memory");
    // Doubling keeps the cost of many small writes to one copy per byte.
    m_buffer.resize(std::max({size, m_buffer.size() * 2, std::size_t{4096}}));
}

std::span<const std::uint8_t> OrtArchive::data() const
{
    if (m_size != 0)
        return {m_buffer.data(), m_size};
    return {m_view, m_viewSize};
}

void OrtArchive::setVersion(std::int32_t version)
{
    m_version = version;
    m_utf8 = usesUtf8(version);
    if (m_utf8)
        m_codePage = platform::kCodePageUtf8;
}

void OrtArchive::emitWarning(const ulvo::String& text)
{
    m_warnings.push_back(text);
    m_warning(text);
}

std::uint32_t OrtArchive::ioCount(std::size_t count, std::size_t leastSize)
{
    if (isLoading())
    {
        std::uint32_t stored = 0;
        read(&stored, 4);
        checkCount(stored, leastSize);
        return stored;
    }
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::overflow_error("ORT container of more than 2^32 - 1 elements");
    std::uint32_t stored = static_cast<std::uint32_t>(count);
    write(&stored, 4);
    return stored;
}

void OrtArchive::readText(ulvo::String& text)
{
    assignChars(text, readTextView(0));
}

std::wstring_view OrtArchive::readAnyText(std::size_t slot)
{
    std::uint32_t count = 0;
    std::memcpy(&count, take(4), 4);
    if (!m_utf8)
        return readOlderText(slot, count);
    if (count == 0)
        return {};
    if (count > kMaxUtf8Text)
        throw OrtArchiveCorruptedException();
    checkCount(count, 1);
    return widen(slot, platform::kCodePageUtf8, take(count), count);
}

std::wstring_view OrtArchive::readOlderText(std::size_t slot, std::uint32_t count)
{
    std::uint8_t wide = 0;
    read(&wide, 1);
    if (wide != 0)
    {
        checkCount(count, 2);
        std::u16string units(count, u'\0');
        read(units.data(), std::size_t{count} * 2);
        return keepWide(slot, platform::utf16ToWide(units.data(), units.size()));
    }
    checkCount(count, 1);
    return widen(slot, kAnsiCodePage, take(count), count);
}

std::wstring_view OrtArchive::widen(std::size_t slot, int codePage, const std::uint8_t* bytes,
                                    std::size_t count)
{
    // The slot only grows, so a text is widened once, with no zero fill before it; only a text
    // with a byte above 0x7F goes through the code page.
    std::vector<wchar_t>& buffer = m_wide[slot];
    if (buffer.size() < count)
        buffer.resize(count);
    wchar_t* out = buffer.data();
    std::uint8_t any = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        any |= bytes[i];
        out[i] = bytes[i];
    }
    if (any < 0x80)
        return {out, count};
    return decode(slot, codePage, bytes, count);
}

std::wstring_view OrtArchive::decode(std::size_t slot, int codePage, const std::uint8_t* bytes,
                                     std::size_t count)
{
    std::wstring decoded;
    platform::multiByteToWide(codePage, reinterpret_cast<const char*>(bytes), count, decoded);
    return keepWide(slot, decoded);
}

std::wstring_view OrtArchive::keepWide(std::size_t slot, const std::wstring& text)
{
    std::vector<wchar_t>& buffer = m_wide[slot];
    if (buffer.size() < text.size())
        buffer.resize(text.size());
    std::copy(text.begin(), text.end(), buffer.begin());
    return {buffer.data(), text.size()};
}

void OrtArchive::writeText(const ulvo::String& text)
{
    writeChars(text.wx_str(), text.length());
}

void OrtArchive::writeChars(const wchar_t* chars, std::size_t length)
{
    const std::size_t start = m_position;
    const std::size_t size = m_size;
    writeTextHead(length);
    if (narrowAscii(chars, length, place(length)))
        return;
    // Not plain ASCII: taken back (the bytes past the old end zero again) and written through
    // the code page.
    if (m_size > size)
    {
        const std::size_t from = std::max(start, size);
        std::memset(m_buffer.data() + from, 0, m_size - from);
        m_size = size;
    }
    m_position = start;
    platform::wideToMultiByte(m_utf8 ? platform::kCodePageUtf8 : kAnsiCodePage, chars, length, m_workBytes);
    writeTextHead(m_workBytes.size());
    write(m_workBytes.data(), m_workBytes.size());
}

void OrtArchive::writeTextHead(std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::overflow_error("ORT text longer than 4,294,967,295 bytes");
    const std::uint32_t stored = static_cast<std::uint32_t>(count);
    write(&stored, 4);
    if (!m_utf8)
    {
        const std::uint8_t narrow = 0;
        write(&narrow, 1);
    }
}

void OrtArchive::readNarrow(std::string& utf8)
{
    ulvo::String text;
    readText(text);
    utf8 = ulvo::toUtf8(text);
}

void OrtArchive::writeNarrow(const std::string& utf8)
{
    writeText(ulvo::fromUtf8(utf8.c_str()));
}

void OrtArchive::io(std::pair<std::uint64_t, std::uint64_t>& value)
{
    io(value.first);
    io(value.second);
}

void OrtArchive::io(ulvo::String& text)
{
    if (isLoading())
        readText(text);
    else
        writeText(text);
}

std::wstring_view OrtArchive::readFixedText(int width, int codePage)
{
    if (width <= 0)
        return {};
    const std::size_t size = static_cast<std::size_t>(width);
    const std::uint8_t* bytes = take(size);
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, size));
    return widen(0, codePage, bytes, end ? static_cast<std::size_t>(end - bytes) : size);
}

void OrtArchive::ioFixedText(ulvo::String& text, int width, int codePage)
{
    if (width <= 0)
        return;
    const std::size_t size = static_cast<std::size_t>(width);
    if (isLoading())
    {
        assignChars(text, readFixedText(width, codePage));
        return;
    }
    // Single-byte code pages: every cut falls on a character boundary.
    std::string bytes = encode(codePage, text);
    bytes.resize(size, '\0');
    write(bytes.data(), size);
}

void OrtArchive::ioPadding(std::size_t count)
{
    if (isLoading())
    {
        if (remaining() < count)
            throw ulvo::ArchiveReadFailException();
        m_position += count;
        return;
    }
    std::memset(place(count), 0, count);
}

void OrtArchive::io(std::vector<ulvo::String>& texts)
{
    const std::uint32_t count = ioCount(texts.size(), 4);
    if (isLoading())
        texts.assign(count, ulvo::String());
    for (ulvo::String& text : texts)
        io(text);
}

void OrtArchive::io(std::vector<std::uint32_t>& values)
{
    const std::uint32_t count = ioCount(values.size(), 4);
    if (isLoading())
        values.assign(count, 0);
    ioRaw(values.data(), std::size_t{count} * 4);
}

void OrtArchive::io(std::vector<std::int32_t>& values)
{
    const std::uint32_t count = ioCount(values.size(), 4);
    if (isLoading())
        values.assign(count, 0);
    ioRaw(values.data(), std::size_t{count} * 4);
}

void OrtArchive::io(std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t count = ioCount(bytes.size(), 1);
    if (isLoading())
        bytes.assign(count, 0);
    ioRaw(bytes.data(), count);
}

void OrtArchive::io(std::map<ulvo::String, ulvo::String>& map)
{
    const std::uint32_t count = ioCount(map.size(), 8);
    if (isSaving())
    {
        for (auto& [key, value] : map)
        {
            writeText(key);
            writeText(value);
        }
        return;
    }
    map.clear();
    ulvo::String key;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        readText(key);
        readText(map[key]);
    }
}

void OrtArchive::readLegacyFunctionEntry(FunctionTable::Entry& entry)
{
    std::int32_t raw = 0;
    double real = 0;
    read(&raw, 4);
    read(&real, 8);
    entry.raw = Var::fromSigned(raw, Var::kI32);
    entry.real = Var::fromDouble(real);
}

void OrtArchive::io(std::vector<FunctionTable::Entry>& entries)
{
    const bool typed = m_version >= ortV3(30);
    const std::uint32_t count = ioCount(entries.size(), typed ? 4 : 12);
    if (isLoading())
        entries.assign(count, FunctionTable::Entry{});
    for (FunctionTable::Entry& entry : entries)
    {
        if (typed)
        {
            ioVar(entry.raw);
            ioVar(entry.real);
        }
        else if (isLoading())
            readLegacyFunctionEntry(entry);
        else
        {
            std::int32_t raw = toInt32Field(entry.raw);
            double real = entry.real.toDouble();
            write(&raw, 4);
            write(&real, 8);
        }
    }
}

void OrtArchive::io(std::vector<Enumeration::Entry>& entries)
{
    const bool typed = m_version >= ortV3(32);
    const std::uint32_t count = ioCount(entries.size(), 8);
    if (isLoading())
        entries.assign(count, Enumeration::Entry{});
    for (Enumeration::Entry& entry : entries)
    {
        io(entry.text);
        if (typed)
        {
            ioVar(entry.value);
            ioVar(entry.rangeEnd);
            continue;
        }
        if (isLoading())
        {
            std::int32_t value = 0;
            read(&value, 4);
            entry.value = Var::fromSigned(value, Var::kI32);
            entry.rangeEnd = Var();
            continue;
        }
        if (entry.rangeEnd.type() != Var::kUndefined)
            emitWarning(
                ulvo::translate("Range based enumerations not supported in ORT versions prior to 3.32"));
        std::int32_t value = toInt32Field(entry.value);
        write(&value, 4);
    }
}

void OrtArchive::ioVar(Var& value)
{
    // Most values lie well inside the file: code and payload taken in two loads.
    if (isLoading() && m_position <= m_viewSize && m_viewSize - m_position >= 10)
    {
        const std::uint8_t* bytes = m_view + m_position;
        std::uint16_t code = 0;
        std::memcpy(&code, bytes, 2);
        const std::size_t size = std::min<std::size_t>(code & Var::kSizeMask, 8);
        std::uint64_t payload = 0;
        std::memcpy(&payload, bytes + 2, 8);
        if (size < 8)
            payload &= (std::uint64_t{1} << (8 * size)) - 1;
        m_position += 2 + size;
        if ((code & 0xC0) == 0x80 && size > 0 && size < 8 && (payload >> (size * 8 - 1)) != 0)
            payload |= ~std::uint64_t{0} << (size * 8);
        value = code == 0 ? Var() : Var(payload, code);
        return;
    }
    std::uint16_t code = static_cast<std::uint16_t>(value.type());
    io(code);
    const std::size_t size = std::min<std::size_t>(code & Var::kSizeMask, 8);
    std::uint64_t payload = value.payload();
    if (isSaving())
    {
        write(&payload, size);
        return;
    }
    // Byte by byte, least significant first: no copy call for a few bytes.
    payload = 0;
    const std::uint8_t* bytes = take(size);
    for (std::size_t i = 0; i < size; ++i)
        payload |= std::uint64_t{bytes[i]} << (8 * i);
    if ((code & 0xC0) == 0x80 && size > 0 && size < 8 && (payload >> (size * 8 - 1)) != 0)
        payload |= ~std::uint64_t{0} << (size * 8);
    value = code == 0 ? Var() : Var(payload, code);
}

void OrtArchive::ioComCode(EcuDataRef& ref)
{
    if (m_version >= ortV3(16))
        ioNewComCode(ref);
    else
        ioOldComCode(ref);
}

void OrtArchive::ioNewComCode(EcuDataRef& ref)
{
    std::uint32_t address = static_cast<std::uint32_t>(ref.address);
    io(address);
    io(ref.byteCount);
    ref.address = static_cast<std::int32_t>(address);
    if (m_version >= ortV3(32))
    {
        io(ref.page);
        return;
    }
    if (isLoading())
        ref.page = 0;
    else if (ref.page != 0)
        emitWarning(ulvo::translate("Address extension can't be stored in ORT versions prior to 3.32"));
}

void OrtArchive::ioOldComCode(EcuDataRef& ref)
{
    std::uint16_t words[5] = {};
    if (isSaving())
    {
        if (ref.byteCount > 2)
            throw ulvo::ArchiveException(ulvo::translate(
                "Cannot write old style com code for data references that are larger than 2 bytes"));
        if (ref.page != 0)
            emitWarning(ulvo::translate("Address extension can't be stored in ORT versions prior to 3.32"));
        const std::uint32_t address = static_cast<std::uint32_t>(ref.address);
        words[0] = static_cast<std::uint16_t>((address >> 8) & 0xFF);
        words[1] = static_cast<std::uint16_t>(address & 0xFF);
        words[2] = ref.byteCount == 2 ? 1 : 0;
        words[3] = 1;
        words[4] = 1;
        write(words, sizeof words);
        return;
    }
    read(words, sizeof words);
    ref.address = static_cast<std::int32_t>(((words[0] & 0xFFu) << 8) | (words[1] & 0xFFu));
    ref.byteCount = words[2] != 0 ? 2 : 1;
    ref.page = 0;
}

void OrtArchive::ioRangeValue(Var& value, bool isMaximum, bool objectRecord)
{
    if (m_version >= ortV3(30))
    {
        ioVar(value);
        return;
    }
    const std::int32_t marker = isMaximum ? kUnsetMaximum : kUnsetMinimum;
    std::int32_t stored = marker;
    if (isSaving())
    {
        if (value.type() != Var::kUndefined)
            stored = toInt32Field(value);
        write(&stored, 4);
        return;
    }
    read(&stored, 4);
    const bool unset = stored == marker || (m_version == ortV3(21) && stored < 0) ||
                       (objectRecord && isMaximum && stored == kUnsetMinimum);
    value = unset ? Var() : Var::fromSigned(stored, Var::kI32);
}

void OrtArchive::readHeader()
{
    m_position = 0;
    std::uint8_t header[kOrtHeaderSize];
    read(header, sizeof header);
    const std::int32_t version = versionFromHeader(header, sizeof header);
    if (version == kOrtVersionBrindle)
        throw OrtArchiveBrindleNotSupportedException();
    if (version == kOrtVersionUnknown && !isDefinitionHeader(header, sizeof header))
        throw OrtArchiveNotDefinitionException(m_path);
    if (version == kOrtVersionUnknown)
        throw OrtArchiveVersionNotSupportedException(cleanedHeaderText(header, sizeof header));
    setVersion(version);
    checkSignature();
    m_position = kOrtHeaderSize;
}

void OrtArchive::writeHeader()
{
    char header[kOrtHeaderSize];
    std::memset(header, ' ', sizeof header);
    if (const char* text = versionText(m_version))
        std::memcpy(header, text, kOrtVersionTextSize);
    write(header, sizeof header);
}

void OrtArchive::rawHeader(std::vector<std::uint8_t>& header)
{
    header.assign(kOrtHeaderSize, 0);
    const std::size_t kept = m_position;
    m_position = 0;
    try
    {
        read(header.data(), kOrtHeaderSize);
    }
    catch (...)
    {
        m_position = kept;
        throw;
    }
    m_position = kept;
}

void OrtArchive::checkSignature()
{
    if (!hasSignature(m_version) || identityOnly())
        return;
    m_position = kSignatureOffset;
    std::uint8_t stored[kSignatureSize];
    read(stored, sizeof stored);
    if (std::all_of(std::begin(stored), std::end(stored), [](std::uint8_t byte) { return byte == 0; }))
    {
        logRecord(ulvo::logging::Level::Info, "unsigned definition file", "");
        return;
    }
    const std::vector<std::uint8_t> expected = ortSignature(data(), ortSignatureKey());
    if (expected.size() != kSignatureSize || std::memcmp(expected.data(), stored, kSignatureSize) != 0)
        throw OrtArchiveSignatureException(m_path);
}

void OrtArchive::writeSignatureField()
{
    const std::uint8_t zeros[kSignatureSize] = {};
    write(zeros, sizeof zeros);
}

float toFloat32(double value)
{
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::int32_t indexFromFloat(float value)
{
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return -1;
    return static_cast<std::int32_t>(value);
}

float toReal4(const Var& value)
{
    switch (value.type())
    {
    case Var::kFloat:
        return value.floatValue();
    case Var::kDouble:
        return toFloat32(std::bit_cast<double>(value.payload()));
    default:
        break;
    }
    if (value.isSigned())
        return static_cast<float>(value.signedPayload());
    return static_cast<float>(value.payload());
}

std::int32_t toInt32Field(const Var& value)
{
    if (value.isFloating())
    {
        const double real = value.type() == Var::kFloat ? value.floatValue() : value.toDouble();
        if (!(real >= -2147483648.0 && real < 2147483648.0))
            return kUnsetMinimum;
        return static_cast<std::int32_t>(std::trunc(real));
    }
    if (value.isSigned())
    {
        const std::int64_t number = value.signedPayload();
        if (number < kUnsetMinimum || number > kUnsetMaximum)
            return kUnsetMinimum;
        return static_cast<std::int32_t>(number);
    }
    if (value.payload() > static_cast<std::uint64_t>(kUnsetMaximum))
        return kUnsetMinimum;
    return static_cast<std::int32_t>(value.payload());
}

const ulvo::String& emptyText()
{
    static const ulvo::String empty;
    return empty;
}

bool textEquals(const ulvo::String* pointed, const ulvo::String& text)
{
    return pointed && pointed->length() == text.length() && *pointed == text;
}

} // namespace ulvocom
