#include "log_kpofile.h"

#include "ulvo_brindleitem.h"
#include "ulvo_compoundstreamreader.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "ulvo_wildcard.h"

#include <algorithm>
#include <cstring>

namespace ryn
{

namespace
{

// The header and text streams are read whole and given back at once.
class KpoOpenedStream
{
public:
    KpoOpenedStream(ulvo::CompoundFile& file, const std::string& name)
        : m_file(file), m_stream(file.openStream(name)), m_reader(m_stream)
    {
    }
    ~KpoOpenedStream()
    {
        if (m_stream)
            m_file.closeStream(m_stream);
    }
    KpoOpenedStream(const KpoOpenedStream&) = delete;
    KpoOpenedStream& operator=(const KpoOpenedStream&) = delete;

    explicit operator bool() const { return m_stream != nullptr; }
    ulvo::CompoundStreamReader& reader() { return m_reader; }

    template<class T>
    bool readLittleEndian(T& value)
    {
        std::uint8_t bytes[sizeof(T)];
        if (!m_reader.read(bytes, sizeof(T)))
            return false;
        value = 0;
        for (std::size_t b = 0; b < sizeof(T); ++b)
            value |= static_cast<T>(static_cast<T>(bytes[b]) << (8 * b));
        return true;
    }

private:
    ulvo::CompoundFile& m_file;
    ulvo::CompoundFileStream* m_stream;
    ulvo::CompoundStreamReader m_reader;
};

bool kpoReadPositionRecord(KpoOpenedStream& stream, KpoPositionRecord& record)
{
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::int16_t c = 0;
    std::int16_t d = 0;
    if (!stream.readLittleEndian(record.time) || !stream.readLittleEndian(record.position) ||
        !stream.readLittleEndian(a) || !stream.readLittleEndian(b) || !stream.readLittleEndian(c) ||
        !stream.readLittleEndian(d))
        return false;
    record.reservedA = a;
    record.reservedB = b;
    record.reservedC = c;
    record.reservedD = d;
    return true;
}

constexpr std::uint64_t kKpoPositionRecordSize = 24;
constexpr std::uint64_t kKpoRecordsPerRead = 2730;

template<class T>
T kpoLittleEndianAt(const std::uint8_t* bytes)
{
    T value = 0;
    for (std::size_t b = 0; b < sizeof(T); ++b)
        value |= static_cast<T>(static_cast<T>(bytes[b]) << (8 * b));
    return value;
}

// The position records to the end of the stream, many to a read; where such a read fails the
// records go one at a time from its start, so that those before the fault are kept.
void kpoReadPositionRecords(KpoOpenedStream& stream, std::vector<KpoPositionRecord>& records)
{
    ulvo::CompoundStreamReader& reader = stream.reader();
    std::vector<std::uint8_t> bytes;
    while (reader.position() < reader.streamSize())
    {
        const std::uint64_t start = reader.position();
        const std::uint64_t whole = (reader.streamSize() - start) / kKpoPositionRecordSize;
        const std::uint64_t n = std::min(whole, kKpoRecordsPerRead);
        bytes.resize(n * kKpoPositionRecordSize);
        if (n == 0 || !reader.read(bytes.data(), bytes.size()))
        {
            if (n != 0 && !reader.seek(start))
                return;
            KpoPositionRecord record;
            while (reader.position() < reader.streamSize() && kpoReadPositionRecord(stream, record))
                records.push_back(record);
            return;
        }
        for (std::uint64_t k = 0; k < n; ++k)
        {
            const std::uint8_t* at = bytes.data() + k * kKpoPositionRecordSize;
            KpoPositionRecord& record = records.emplace_back();
            record.time = kpoLittleEndianAt<std::uint64_t>(at);
            record.position = kpoLittleEndianAt<std::uint64_t>(at + 8);
            record.reservedA = kpoLittleEndianAt<std::uint16_t>(at + 16);
            record.reservedB = kpoLittleEndianAt<std::uint16_t>(at + 18);
            record.reservedC = static_cast<std::int16_t>(kpoLittleEndianAt<std::uint16_t>(at + 20));
            record.reservedD = static_cast<std::int16_t>(kpoLittleEndianAt<std::uint16_t>(at + 22));
        }
    }
}

constexpr std::uint32_t kKpoMaxFormatSize = 36;
constexpr std::uint32_t kKpoShortFormatSize = 20;

} // namespace

KpoFile::~KpoFile()
{
    close();
}

bool KpoFile::readCountedString(ulvo::CompoundStreamReader& reader, ulvo::String& text)
{
    std::uint8_t countBytes[4];
    if (!reader.read(countBytes, 4))
        return false;
    const std::uint64_t count = std::uint64_t(countBytes[0]) | std::uint64_t(countBytes[1]) << 8 |
                                std::uint64_t(countBytes[2]) << 16 | std::uint64_t(countBytes[3]) << 24;
    // The count is checked against the bytes left before anything is allocated for it.
    const std::uint64_t size = reader.streamSize();
    if (reader.position() > size || 2 * count > size - reader.position())
        return false;
    std::vector<std::uint8_t> bytes(2 * count);
    if (!reader.read(bytes.data(), bytes.size()))
        return false;
    std::u16string units(count, u'\0');
    for (std::uint64_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    text = Brindle5::fromUtf16(units);
    return true;
}

std::string KpoFile::dataStreamName(const std::string& headerName)
{
    const std::size_t separator = headerName.find_last_of("/\\");
    std::string stem = separator == std::string::npos ? headerName : headerName.substr(separator + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return stem + ".ucd";
}

bool KpoFile::open(const ulvo::String& path)
{
    close();
    if (!ulvo::CompoundFile::open(path))
        return false;
    readTexts("ecu_info", {&m_ecuType, &m_ecuVersion});
    if (!openStreams())
    {
        close();
        return false;
    }
    readMarkers();
    readTexts("notes", {&m_notes});
    readTexts("meta_notes", {&m_metaNotes});
    // Finding the duration reads the link of every block of the longest chains: from the
    // mapping, which the source's readers then share, rather than a system call each.
    m_mapping = KpoFileMapping::of(handle());
    useMapping(m_mapping);
    m_duration = duration();
    return true;
}

bool KpoFile::openStreamsOnly(const ulvo::String& path)
{
    close();
    if (!ulvo::CompoundFile::open(path))
        return false;
    if (!openStreams())
    {
        close();
        return false;
    }
    return true;
}

bool KpoFile::openStreams()
{
    // Copied: opening streams must not be able to disturb the walk over the directory.
    const std::vector<ulvo::CompoundFileEntry> entries = this->entries();
    for (const ulvo::CompoundFileEntry& entry : entries)
    {
        if (!ulvo::wildcardMatch(ulvo::fromUtf8(entry.name.c_str()), ulvo::String(L"*.ucf")))
            continue;
        std::unique_ptr<KpoReaderStream> stream =
            createStream(static_cast<std::uint32_t>(m_streams.size()), entry.name);
        if (!stream)
            return false;
        // A header without position records has no data; the next stream takes its number.
        if (stream->header().records.empty())
            continue;
        if (!stream->openData(*this, dataStreamName(entry.name)))
            return false;
        m_streams.push_back(std::move(stream));
    }
    return true;
}

void KpoFile::readTexts(const std::string& name, std::initializer_list<ulvo::String*> texts)
{
    KpoOpenedStream stream(*this, name);
    if (!stream)
        return;
    for (ulvo::String* text : texts)
        if (!readCountedString(stream.reader(), *text))
            return;
}

void KpoFile::useMapping(const std::shared_ptr<const KpoFileMapping>& mapping)
{
    m_mappingChosen = true;
    for (const std::unique_ptr<KpoReaderStream>& stream : m_streams)
        stream->useMapping(mapping);
}

void KpoFile::close()
{
    m_mappingChosen = false;
    m_streams.clear();
    m_mapping.reset();
    m_markers.clear();
    m_notes.clear();
    m_metaNotes.clear();
    ulvo::CompoundFile::close();
    m_ecuType.clear();
    m_ecuVersion.clear();
    m_duration = 0;
}

std::unique_ptr<KpoReaderStream> KpoFile::createStream(std::uint32_t number, const std::string& headerName)
{
    auto header = std::make_unique<KpoStreamHeader>();
    header->streamNumber = number;
    if (!readHeader(*header, headerName))
        return nullptr;
    return makeKpoReaderStream(std::move(header));
}

bool KpoFile::readHeader(KpoStreamHeader& header, const std::string& headerName)
{
    KpoOpenedStream stream(*this, headerName);
    if (!stream)
        return false;
    char magic[kMagicSize];
    if (!stream.reader().read(magic, kMagicSize) || std::memcmp(magic, kMagic, kMagicSize) != 0)
        return false;
    std::uint32_t version = 0;
    if (!stream.readLittleEndian(version))
        return false;
    if (version > 2)
        throw ulvo::Exception(
            ulvo::translate("KPO version not supported by this application (version=%1).").arg(version));
    if (!readCountedString(stream.reader(), header.description))
        return false;
    std::uint32_t valueType = 0;
    std::uint32_t formatSize = 0;
    std::uint32_t tickRate = 0;
    std::uint32_t offsetSize = 0;
    std::uint32_t valueSize = 0;
    if (!stream.readLittleEndian(valueType) || !stream.readLittleEndian(formatSize) ||
        !stream.readLittleEndian(tickRate) || !stream.readLittleEndian(offsetSize) ||
        !stream.readLittleEndian(valueSize))
        return false;
    if (formatSize > kKpoMaxFormatSize)
        throw ulvo::Exception(ulvo::translate("Unsupported record format structure size"));
    std::uint64_t tickNumerator = 0;
    std::uint64_t tickDenominator = 0;
    if (formatSize > kKpoShortFormatSize &&
        (!stream.readLittleEndian(tickNumerator) || !stream.readLittleEndian(tickDenominator)))
        return false;
    header.offsetSize = static_cast<std::uint8_t>(offsetSize);
    if (tickDenominator != 0)
    {
        header.tickNumerator = tickNumerator;
        header.tickDenominator = tickDenominator;
    }
    else
    {
        header.tickNumerator = 1;
        header.tickDenominator = tickRate != 0 ? tickRate : 1000;
    }
    // A tick of no duration would put every sample at time 0 and divide by zero in look-ups.
    if (header.tickNumerator == 0)
        throw ulvo::Exception(ulvo::translate("Unsupported tick duration"));
    header.valueSize = valueSize;
    header.valueType = valueType != 0 ? valueType : (valueSize & 0xF);
    if (valueSize != (header.valueType & 0xF))
        throw ulvo::Exception(ulvo::translate("Data field size mismatch with value type size"));
    std::uint32_t positionVersion = 0;
    if (!stream.readLittleEndian(positionVersion))
        return false;
    if (positionVersion != 0)
        throw ulvo::Exception(
            ulvo::translate("Unsupported 'Position Record' version: %1").arg(positionVersion));
    header.records.clear();
    kpoReadPositionRecords(stream, header.records);
    header.indexRecords();
    return true;
}

void KpoFile::readMarkers()
{
    m_markers.clear();
    KpoOpenedStream stream(*this, "markers.kpm");
    std::uint32_t version = 0;
    if (!stream || !stream.reader().seek(24) || !stream.readLittleEndian(version) || version != 0)
        return;
    while (stream.reader().position() < stream.reader().streamSize())
    {
        KpoMarker marker;
        if (!stream.readLittleEndian(marker.time) || !stream.readLittleEndian(marker.code) ||
            !stream.readLittleEndian(marker.reserved) || !readCountedString(stream.reader(), marker.text))
            break;
        m_markers.push_back(std::move(marker));
    }
}

std::uint64_t KpoFile::duration()
{
    KpoLinkHelpers helpers;
    // Taken back before the helpers go, also when a read throws.
    struct Lend
    {
        const std::vector<std::unique_ptr<KpoReaderStream>>& streams;
        ~Lend()
        {
            for (const std::unique_ptr<KpoReaderStream>& stream : streams)
                stream->useLinkHelpers(nullptr);
        }
    } lend{m_streams};
    std::uint64_t longest = 0;
    for (const std::unique_ptr<KpoReaderStream>& stream : m_streams)
    {
        stream->useLinkHelpers(&helpers);
        longest = std::max(longest, stream->endMicroseconds());
    }
    return longest;
}

} // namespace ryn
