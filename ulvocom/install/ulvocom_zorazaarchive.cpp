#include "ulvocom_zorazaarchive.h"

#include "ulvo_filestream.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_lzma.h"
#include "ulvo_memorystream.h"
#include "ulvo_narrowcast.h"
#include "ulvo_random.h"
#include "ulvo_storageerror.h"
#include "ulvocom_zorazacipher.h"
#include "ulvocom_zorazahash.h"
#include "ulvocom_zorazahmac.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace ulvocom
{

namespace
{

constexpr std::array<const char*, 3> kMagics = {"EcuArc01", "ZORaza02", "ZORaza03"};
constexpr std::size_t kMagicSize = 8;
constexpr std::int64_t kWorkStreamLimit = std::int64_t{1} << 32;

[[noreturn]] void invalidFile()
{
    throw ulvo::ArchiveException(L"Invalid ECU definition file");
}

std::int64_t bytesLeft(const ulvo::TStream& stream)
{
    return stream.size() - stream.position();
}

// Every count read from the file is held against what the file still has before anything is
// allocated for it.
void requireLeft(const ulvo::TStream& stream, std::uint64_t count)
{
    const std::int64_t left = bytesLeft(stream);
    if (left < 0 || count > static_cast<std::uint64_t>(left))
        invalidFile();
}

template<typename T>
T readNumber(ulvo::TStream& stream)
{
    requireLeft(stream, sizeof(T));
    T value = 0;
    stream.readValue(value);
    return value;
}

std::vector<std::uint8_t> readBytes16(ulvo::TStream& stream)
{
    const auto count = readNumber<std::uint16_t>(stream);
    requireLeft(stream, count);
    std::vector<std::uint8_t> bytes(count);
    if (count != 0)
        stream.read(bytes.data(), count);
    return bytes;
}

void writeBytes16(ulvo::TStream& stream, const void* bytes, std::size_t count)
{
    if (count > UINT16_MAX)
        throw std::domain_error("size larger than a 16bit value.");
    stream.writeValue(static_cast<std::uint16_t>(count));
    if (count != 0)
        stream.write(bytes, static_cast<std::int64_t>(count));
}

std::uint32_t offset32(std::int64_t position)
{
    return ulvo::narrow_cast<std::uint32_t>(position);
}

// Stops a decompressed entry at its limit instead of writing whatever the stream expands to.
class CappedTarget : public ulvo::TStream
{
public:
    CappedTarget(ulvo::TStream& target, std::uint64_t cap) : m_target(target), m_cap(cap) {}

    bool seek(std::int64_t, int) override { return false; }
    void read(void*, std::int64_t) override { throw ulvo::InternalException(L"not open for reading"); }
    void write(const void* src, std::int64_t count) override
    {
        m_written += static_cast<std::uint64_t>(count);
        if (m_written > m_cap)
            throw ulvo::ArchiveException(L"ECU definition archive entry is too large");
        m_target.write(src, count);
    }
    std::int64_t size() const override { return static_cast<std::int64_t>(m_written); }
    std::int64_t position() const override { return static_cast<std::int64_t>(m_written); }

private:
    ulvo::TStream& m_target;
    std::uint64_t m_cap;
    std::uint64_t m_written = 0;
};

void requireSupported(const ZorAza& entry, const ZorAzaAccess& access)
{
    if (entry.compression > 1)
        throw ulvo::Exception(L"Compression method not supported");
    if (entry.encryption != 0)
    {
        if (access.password.empty())
            throw ulvo::Exception(L"Invalid password");
        if (entry.encryption != 1)
            throw ulvo::Exception(L"Encryption algorithm not supported");
    }
    if (access.password.size() > ZorAzaAccess::kMaxPassword)
        throw ulvo::Exception(L"Invalid password");
}

void fillRandomBlock(std::vector<std::uint8_t>& bytes)
{
    bytes.resize(16);
    ulvo::fillRandom(bytes);
}

} // namespace

bool ZorAza::keyNumberEnciphered() const
{
    const ulvo::JsonValue* esk = properties.find("esk");
    return esk && esk->kind() == ulvo::JsonValue::Kind::Boolean && esk->asBool();
}

ZorAzaArchive::ZorAzaArchive(ulvo::TStream& stream, bool withEntries) : m_stream(&stream), m_readOnly(true)
{
    readFileHeader();
    if (withEntries)
        readEntries();
}

ZorAzaArchive::ZorAzaArchive(ulvo::TStream& stream, const EcuIdentity& header, int version)
    : m_stream(&stream), m_readOnly(false), m_version(version), m_header(header)
{
    if (stream.size() != 0)
        throw ulvo::Exception(L"ZorAza cannot be appended");
    if (version < 1 || version > kLatestVersion)
        throw ulvo::InternalException(L"Unknown archive version");
}

void ZorAzaArchive::readFileHeader()
{
    ulvo::TStream& stream = *m_stream;
    stream.seek(0, 0);
    char magic[kMagicSize] = {};
    if (bytesLeft(stream) < static_cast<std::int64_t>(kMagicSize))
        throw ulvo::ArchiveException(L"ECU defintition file: unrecognised version");
    stream.read(magic, kMagicSize);
    m_version = 0;
    for (std::size_t i = 0; i < kMagics.size(); ++i)
        if (std::memcmp(magic, kMagics[i], kMagicSize) == 0)
            m_version = static_cast<int>(i) + 1;
    if (m_version == 0)
        throw ulvo::ArchiveException(L"ECU defintition file: unrecognised version");
    const auto length = readNumber<std::uint32_t>(stream);
    requireLeft(stream, length);
    std::string text;
    stream.readString(text, length);
    if (!m_header.parse(text))
        invalidFile();
}

void ZorAzaArchive::readEntries()
{
    ulvo::TStream& stream = *m_stream;
    if (m_version == 1)
    {
        ZorAza entry;
        entry.type = ZorAza::kDefinition;
        entry.headerOffset = entry.dataOffset = offset32(stream.position());
        entry.length = offset32(bytesLeft(stream));
        m_entries.push_back(std::move(entry));
        return;
    }
    while (bytesLeft(stream) > 0)
    {
        ZorAza entry = readEntryRecord();
        entry.index = static_cast<std::uint32_t>(m_entries.size());
        stream.seek(entry.dataOffset + std::int64_t{entry.length}, 0);
        m_entries.push_back(std::move(entry));
    }
}

ZorAza ZorAzaArchive::readEntryRecord()
{
    ulvo::TStream& stream = *m_stream;
    ZorAza entry;
    entry.headerOffset = offset32(stream.position());
    entry.length = readNumber<std::uint32_t>(stream);
    entry.type = readNumber<std::uint16_t>(stream);
    entry.compression = readNumber<std::uint16_t>(stream);
    entry.encryption = readNumber<std::uint16_t>(stream);
    entry.passwordHash = readNumber<std::uint16_t>(stream);
    entry.hmac = readNumber<std::uint16_t>(stream);
    entry.contentHash = m_version >= 3 ? readNumber<std::uint16_t>(stream) : std::uint16_t{1};
    const std::vector<std::uint8_t> name = readBytes16(stream);
    entry.name.assign(name.begin(), name.end());
    entry.salt = readBytes16(stream);
    entry.iv = readBytes16(stream);
    if (m_version >= 3)
        entry.hash = readBytes16(stream);
    const auto propertiesLength = readNumber<std::uint32_t>(stream);
    requireLeft(stream, propertiesLength);
    if (propertiesLength != 0)
    {
        std::string text;
        stream.readString(text, propertiesLength);
        if (entry.properties.parse(text.data(), text.data() + text.size()).code != 0)
            invalidFile();
    }
    entry.dataOffset = offset32(stream.position());
    requireLeft(stream, entry.length);
    const ZorAzaHMAC* hmac = zorAzaHmac(entry.hmac);
    const std::size_t macLength = hmac ? hmac->size() : 0;
    if (macLength > entry.length)
        invalidFile();
    if (macLength != 0)
    {
        entry.mac.resize(macLength);
        stream.seek(entry.dataOffset + std::int64_t{entry.length} - static_cast<std::int64_t>(macLength), 0);
        stream.read(entry.mac.data(), static_cast<std::int64_t>(macLength));
    }
    return entry;
}

const ZorAza& ZorAzaArchive::entry(std::size_t index) const
{
    if (index >= m_entries.size())
        throw ulvo::Exception(L"Invalid index");
    return m_entries[index];
}

void ZorAzaArchive::addEntry(ZorAza entry, ulvo::TStream& source, const ZorAzaAccess& access)
{
    if (m_readOnly)
        throw ulvo::InternalException(L"not open for writing");
    const bool keyMode = entry.type == ZorAza::kDefinition && access.keyNumber >= 0;
    if (!access.password.empty())
        fillRandomBlock(entry.salt);
    if (keyMode || entry.encryption != 0)
        fillRandomBlock(entry.iv);
    entry.hash.clear();
    if (const ZorAzaHash* hash = zorAzaHash(entry.contentHash))
    {
        const std::int64_t start = source.position();
        entry.hash = hash->compute(source, static_cast<std::uint64_t>(bytesLeft(source)));
        source.seek(start, 0);
    }
    if (keyMode)
        entry.properties.add("esk", ulvo::JsonValue(true));
    ulvo::TStream& stream = *m_stream;
    if (m_entries.empty())
        writeFileHeader();
    else if (m_version == 1)
        throw ulvo::Exception(L"Only one entry allowed for version 1 archives");
    else
    {
        const ZorAza& last = m_entries.back();
        const std::int64_t end = last.dataOffset + std::int64_t{last.length};
        if (stream.position() != end)
            stream.seek(end, 0);
    }
    entry.index = static_cast<std::uint32_t>(m_entries.size());
    entry.headerOffset = offset32(stream.position());
    if (m_version >= 2)
        writeEntryRecord(entry);
    entry.dataOffset = offset32(stream.position());
    writeEntryData(entry, source, access);
    entry.length = offset32(stream.position() - entry.dataOffset);
    if (m_version >= 2)
    {
        const std::int64_t end = stream.position();
        stream.seek(entry.headerOffset, 0);
        stream.writeValue(entry.length);
        stream.seek(end, 0);
    }
    m_entries.push_back(std::move(entry));
}

void ZorAzaArchive::writeFileHeader()
{
    ulvo::TStream& stream = *m_stream;
    const std::string text = m_header.toJson();
    stream.write(kMagics[static_cast<std::size_t>(m_version - 1)], kMagicSize);
    stream.writeValue(ulvo::narrow_cast<std::uint32_t>(text.size()));
    stream.write(text.data(), static_cast<std::int64_t>(text.size()));
}

void ZorAzaArchive::writeEntryRecord(const ZorAza& entry)
{
    if (entry.type == 0)
        throw ulvo::InternalException(L"ZorAza: Can't write invalid type to archive");
    ulvo::TStream& stream = *m_stream;
    stream.writeValue(entry.length);
    stream.writeValue(entry.type);
    stream.writeValue(entry.compression);
    stream.writeValue(entry.encryption);
    stream.writeValue(entry.passwordHash);
    stream.writeValue(entry.hmac);
    if (m_version >= 3)
        stream.writeValue(entry.contentHash);
    writeBytes16(stream, entry.name.data(), entry.name.size());
    writeBytes16(stream, entry.salt.data(), entry.salt.size());
    writeBytes16(stream, entry.iv.data(), entry.iv.size());
    if (m_version >= 3)
        writeBytes16(stream, entry.hash.data(), entry.hash.size());
    const std::string properties = entry.properties.empty() ? std::string() : entry.properties.toString();
    stream.writeValue(ulvo::narrow_cast<std::uint32_t>(properties.size()));
    stream.write(properties.data(), static_cast<std::int64_t>(properties.size()));
}

void ZorAzaArchive::writeEntryData(ZorAza& entry, ulvo::TStream& source, const ZorAzaAccess& access)
{
    if (entry.compression > 1)
        throw ulvo::Exception(L"Compression method not supported");
    if (entry.encryption != 0)
    {
        requireSupported(entry, access);
        if (entry.hmac == 0)
            throw ulvo::Exception(L"HMAC algorithm not specified");
    }
    ulvo::TStream& archive = *m_stream;
    const bool keyMode = entry.keyNumberEnciphered();
    const bool enciphered = entry.encryption != 0;
    // Each step reads the whole output of the step before it; the last writes to the archive.
    ulvo::TStream* input = &source;
    ulvo::TDynamicMemStream compressed(kWorkStreamLimit);
    ulvo::TDynamicMemStream keyed(kWorkStreamLimit);
    ulvo::TDynamicMemStream ciphered(kWorkStreamLimit);
    if (entry.compression != 0)
    {
        ulvo::TStream& out = keyMode || enciphered ? compressed : archive;
        ulvo::LzmaCompressor(3).compress(*input, out);
        input = &compressed;
        input->seek(0, 0);
    }
    if (keyMode)
    {
        ulvo::TStream& out = enciphered ? keyed : archive;
        zorAzaEncipher(*input, out, zorAzaKeyNumberKey(entry.iv, access.keyNumber), entry.iv);
        input = &keyed;
        input->seek(0, 0);
    }
    if (enciphered)
    {
        zorAzaEncipher(*input, ciphered, zorAzaPasswordKey(entry.passwordHash, entry.salt, access.password),
                       entry.iv);
        ciphered.seek(0, 0);
        entry.mac = zorAzaHmac(entry.hmac)
                        ->compute(access.password, ciphered, static_cast<std::uint64_t>(ciphered.size()));
        ciphered.seek(0, 0);
        archive.copyFrom(ciphered, static_cast<std::uint64_t>(ciphered.size()));
        archive.write(entry.mac.data(), static_cast<std::int64_t>(entry.mac.size()));
    }
    else if (entry.compression == 0 && !keyMode)
        archive.copyFrom(source, static_cast<std::uint64_t>(bytesLeft(source)));
}

bool ZorAzaArchive::verifyEntry(std::size_t index, const ZorAzaAccess& access) const
{
    const ZorAza& record = entry(index);
    if (record.hmac == 0)
        return true;
    const ZorAzaHMAC* hmac = zorAzaHmac(record.hmac);
    if (!hmac || record.mac.size() != hmac->size())
        return false;
    m_stream->seek(record.dataOffset, 0);
    const std::vector<std::uint8_t> mac =
        hmac->compute(access.password, *m_stream, record.length - record.mac.size());
    return CRYPTO_memcmp(mac.data(), record.mac.data(), mac.size()) == 0;
}

bool ZorAzaArchive::readEntry(std::size_t index, ulvo::TStream& target, const ZorAzaAccess& access) const
{
    const ZorAza& record = entry(index);
    requireSupported(record, access);
    const bool keyMode = record.keyNumberEnciphered();
    if (keyMode && access.keyNumber < 0)
        throw ulvo::Exception(L"Invalid key");
    if (!verifyEntry(index, access))
        return false;
    const std::int64_t start = record.dataOffset;
    const std::int64_t end =
        start + std::int64_t{record.length} - static_cast<std::int64_t>(record.mac.size());
    ulvo::TStreamSlice region(*m_stream, start, end);
    region.seek(0, 0);
    ulvo::TStream* input = &region;
    ulvo::TDynamicMemStream deciphered(kWorkStreamLimit);
    ulvo::TDynamicMemStream unkeyed(kWorkStreamLimit);
    if (record.encryption != 0)
    {
        zorAzaDecipher(*input, static_cast<std::uint64_t>(region.size()), deciphered,
                       zorAzaPasswordKey(record.passwordHash, record.salt, access.password), record.iv);
        input = &deciphered;
        input->seek(0, 0);
    }
    if (keyMode)
    {
        zorAzaDecipher(*input, static_cast<std::uint64_t>(input->size()), unkeyed,
                       zorAzaKeyNumberKey(record.iv, access.keyNumber), record.iv);
        input = &unkeyed;
        input->seek(0, 0);
    }
    CappedTarget capped(target, kMaxPlainEntry);
    if (record.compression != 0)
        ulvo::lzmaDecompress(*input, capped);
    else
        capped.copyFrom(*input, static_cast<std::uint64_t>(bytesLeft(*input)));
    return true;
}

EcuIdentity readArchiveHeader(const ulvo::String& path)
{
    ulvo::TFileStream file(path, ulvo::Win32File::kRead);
    return ZorAzaArchive(file, false).header();
}

void writeDefinitionArchive(const ulvo::String& path, const EcuIdentity& header, ulvo::TStream& source)
{
    ulvo::TDynamicMemStream bytes(kWorkStreamLimit);
    ZorAzaArchive archive(bytes, header);
    ZorAza entry;
    entry.type = ZorAza::kDefinition;
    archive.addEntry(std::move(entry), source, ZorAzaAccess{});
    // Written beside the target and put in place whole, so a failure keeps the old file.
    ulvo::fs::AtomicFile file(path);
    if (!file.write(bytes.data(), static_cast<std::size_t>(bytes.size())) || !file.commit(true))
        throw ulvo::WinApiException(L"Failed to write '" + path + L"'", file.error());
}

} // namespace ulvocom
