#include "log_datasourcekpo.h"

#include "log_kpoexport.h"
#include "log_storagesave.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_brindleitem.h"
#include "ulvo_tempfile.h"

#include <filesystem>

#include "log_datachannel.h"
#include "log_kpocolumns.h"
#include "log_sampleblock.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::int64_t kKpoNanosPerMicro = 1000;
constexpr std::uint64_t kKpoNanosPerMilli = 1000000;
constexpr std::size_t kKpoTaggedChunk = 64;

// A raw value as a typed value of the stream's own type.
PackedVar kpoTaggedValue(std::uint32_t valueType, std::uint64_t word)
{
    const unsigned size = valueType & 0xF;
    if ((valueType & 0x80) != 0 && size < 8)
    {
        const unsigned unused = 64 - 8 * size;
        word = static_cast<std::uint64_t>(static_cast<std::int64_t>(word << unused) >> unused);
    }
    return PackedVar(static_cast<std::uint8_t>(valueType), word);
}

// Values without a raw accessor arrive typed, read in chunks of whole 8-byte words.
std::uint64_t kpoReadTagged(KpoReaderStream& stream, SampleBlock& block, std::uint64_t* times,
                            std::uint64_t count)
{
    std::uint64_t words[kKpoTaggedChunk];
    const std::uint32_t type = stream.header().valueType;
    std::uint64_t done = 0;
    while (done < count)
    {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(kKpoTaggedChunk, count - done));
        const std::size_t got = stream.read64(words, times ? times + done : nullptr, chunk);
        for (std::size_t k = 0; k < got; ++k)
            block.values[done + k] = kpoTaggedValue(type, words[k]);
        done += got;
        if (got < chunk)
            break;
    }
    return done;
}

} // namespace

LogDataSourceKpo::LogDataSourceKpo(LogDataSourceHost* host) : LogDataSource(host) {}

LogDataSourceKpo::~LogDataSourceKpo()
{
    closeThreadFiles();
}

bool LogDataSourceKpo::isStreamed()
{
    return true;
}

void LogDataSourceKpo::getNotesText(ulvo::String& text)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    text = m_reader.file().notes();
}

void LogDataSourceKpo::getNotesXml(ulvo::String& text)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    text = m_reader.file().metaNotes();
}

void LogDataSourceKpo::setNotesText(const ulvo::String& text)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    m_reader.file().setNotes(text);
}

void LogDataSourceKpo::setNotesXml(const ulvo::String& text)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    m_reader.file().setMetaNotes(text);
}

void LogDataSourceKpo::setLoggerVersion(const std::string& version)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    m_loggerVersion = ulvo::fromUtf8(version.c_str());
}

void LogDataSourceKpo::setLoggerSerial(const std::string& serial)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    m_loggerSerial = ulvo::fromUtf8(serial.c_str());
}

bool LogDataSourceKpo::save(ulvo::String* error, const ulvo::String&)
{
    if (error)
        *error = ulvo::translate("Cannot save KPO files yet.");
    return false;
}

void LogDataSourceKpo::updateChannelInfo(LogChannelInfoPtr) {}

KpoReaderStream* LogDataSourceKpo::streamOf(std::uint64_t channelIndex)
{
    return m_readerOpen ? m_reader.streamForChannel(channelIndex) : nullptr;
}

void LogDataSourceKpo::openThreadFiles()
{
    closeThreadFiles();
    const int handle = m_reader.file().handle();
    if (m_readerOpen && handle >= 0)
        m_sameFilePath = "/proc/self/fd/" + std::to_string(handle);
}

void LogDataSourceKpo::closeThreadFiles()
{
    m_threadFiles.clear();
    m_sameFilePath.clear();
    m_threadFilesMade.store(0);
    std::lock_guard<std::mutex> guard(m_mappingLock);
    m_mapping.reset();
}

void LogDataSourceKpo::shareMappingWith(KpoFile& file)
{
    std::lock_guard<std::mutex> guard(m_mappingLock);
    // The open's own mapping where it made one; a file that cannot be mapped is read as before.
    if (!m_mapping)
        m_mapping = m_reader.file().mapping();
    if (!m_mapping)
        m_mapping = KpoFileMapping::of(m_reader.file().handle());
    file.useMapping(m_mapping);
}

std::unique_ptr<KpoFile> LogDataSourceKpo::takeThreadFile()
{
    if (std::unique_ptr<KpoFile> file = m_threadFiles.take())
        return file;
    if (m_sameFilePath.empty())
        return nullptr;
    auto file = std::make_unique<KpoFile>();
    try
    {
        if (file->openStreamsOnly(ulvo::fromUtf8(m_sameFilePath.c_str())) &&
            file->streams().size() == m_reader.file().streams().size())
        {
            adoptChains(*file);
            m_threadFilesMade.fetch_add(1);
            return file;
        }
    }
    catch (const std::exception&)
    {
    }
    return nullptr;
}

void LogDataSourceKpo::adoptChains(KpoFile& file)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    const std::vector<std::unique_ptr<KpoReaderStream>>& shared = m_reader.file().streams();
    for (std::size_t s = 0; s < shared.size() && s < file.streams().size(); ++s)
        file.streams()[s]->adoptChainOf(*shared[s]);
}

template<class Read>
auto LogDataSourceKpo::readChannel(std::uint64_t channelIndex, Read read)
{
    // Given back also when the read ends by an exception.
    struct Lease
    {
        ThreadSlots<KpoFile>& slots;
        std::unique_ptr<KpoFile> file;
        ~Lease()
        {
            if (file)
                slots.giveBack(std::move(file));
        }
    };
    Lease lease{m_threadFiles, m_readerOpen ? takeThreadFile() : nullptr};
    if (lease.file && !lease.file->mappingChosen() && m_threadFilesMade.load(std::memory_order_relaxed) > 0)
        shareMappingWith(*lease.file);
    if (lease.file)
        return read(m_reader.streamForChannel(channelIndex, *lease.file));
    std::lock_guard<std::mutex> guard(m_readerLock);
    return read(streamOf(channelIndex));
}

std::optional<std::uint64_t> LogDataSourceKpo::fixedSampleEnd(std::uint64_t channelIndex)
{
    // The file does not grow while open: its streams' counts are taken once, at open.
    const KpoReaderStream* shared = m_readerOpen ? m_reader.streamForChannel(channelIndex) : nullptr;
    if (!shared)
        return std::nullopt;
    return shared->header().sampleCount;
}

std::uint64_t LogDataSourceKpo::readSamples(std::uint64_t channelIndex, SampleBlock& block,
                                            std::uint64_t* nextIndex)
{
    const std::uint64_t first = block.firstIndex;
    if (nextIndex)
        *nextIndex = first;
    // Past the channel's end there is nothing to read, nor a thread's open to take for it: a
    // reader stepping through channels of other rates asks there for most of its blocks.
    const KpoReaderStream* shared = m_readerOpen ? m_reader.streamForChannel(channelIndex) : nullptr;
    if (shared && first >= shared->header().sampleCount)
        return 0;
    return readChannel(channelIndex,
                       [&](KpoReaderStream* stream) { return readStreamSamples(stream, block, nextIndex); });
}

std::uint64_t LogDataSourceKpo::readStreamSamples(KpoReaderStream* stream, SampleBlock& block,
                                                  std::uint64_t* nextIndex)
{
    const std::uint64_t first = block.firstIndex;
    if (!stream || first == SampleBlock::kNoIndex || block.count == 0)
        return 0;
    const std::uint64_t r = stream->recordSize();
    if (first > std::numeric_limits<std::uint64_t>::max() / r || !stream->seekBytes(first * r))
        return 0;
    std::uint64_t count = block.count;
    // Signed and unsigned 64-bit words may alias: times are read in place, then scaled.
    std::uint64_t* times = nullptr;
    if (!block.times.empty())
    {
        times = reinterpret_cast<std::uint64_t*>(block.times.data());
        count = std::min<std::uint64_t>(count, block.times.size());
    }
    std::uint64_t got = 0;
    if (block.hasAccessor() && !block.rawBytes.empty())
    {
        const std::uint64_t width = block.stride();
        if (width != 0)
            count = std::min<std::uint64_t>(count, block.rawBytes.size() / width);
        got = stream->read(static_cast<unsigned>(width), block.rawBytes.data(), times, count);
    }
    else
    {
        got = kpoReadTagged(*stream, block, times, std::min<std::uint64_t>(count, block.values.size()));
    }
    for (std::uint64_t i = 0; times && i < got; ++i)
        block.times[i] *= kKpoNanosPerMicro;
    if (nextIndex)
        *nextIndex = first + got;
    return got;
}

bool LogDataSourceKpo::readsSensorColumn(std::uint64_t channelIndex, const RawSampleLayout& layout,
                                         const LogSensorInfo& sensor)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    const KpoReaderStream* stream = streamOf(channelIndex);
    KpoColumnDecoder decoder;
    return stream && decoder.plan(stream->header().valueType, layout, sensor);
}

std::uint64_t LogDataSourceKpo::readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                                std::uint64_t count, ColumnReadHelpers)
{
    if (!m_readerOpen)
        return 0;
    std::uint64_t n = count;
    std::vector<bool> done(columns.size(), false);
    std::vector<std::size_t> lanes;
    for (std::size_t k = 0; k < columns.size(); ++k)
    {
        if (done[k])
            continue;
        if (columns[k].channelIndex >= m_reader.channels().size())
            return 0;
        // The outputs of one stream share its read.
        const std::uint32_t number = m_reader.streamNumberOfChannel(columns[k].channelIndex);
        lanes.clear();
        for (std::size_t j = k; j < columns.size(); ++j)
            if (!done[j] && columns[j].channelIndex < m_reader.channels().size() &&
                m_reader.streamNumberOfChannel(columns[j].channelIndex) == number)
            {
                lanes.push_back(j);
                done[j] = true;
            }
        n = std::min(n, readChannel(columns[k].channelIndex, [&](KpoReaderStream* stream)
                                    { return readStreamColumns(stream, columns, lanes, first, count); }));
    }
    return n;
}

std::uint64_t LogDataSourceKpo::readStreamColumns(KpoReaderStream* stream,
                                                  std::span<const RealColumn> columns,
                                                  std::span<const std::size_t> lanes, std::uint64_t first,
                                                  std::uint64_t count)
{
    if (!stream)
        return 0;
    const std::uint64_t held = stream->header().sampleCount;
    const std::uint64_t expected = first < held ? std::min(count, held - first) : 0;
    if (expected == 0)
        return count;
    // Kept between calls: a decoder holds the block its sensor conversions go through.
    thread_local std::vector<KpoColumnDecoder> decoders;
    if (decoders.size() < lanes.size())
        decoders.resize(lanes.size());
    for (std::size_t j = 0; j < lanes.size(); ++j)
    {
        const RealColumn& column = columns[lanes[j]];
        if (!column.sensor || !column.layout ||
            !decoders[j].plan(stream->header().valueType, *column.layout, *column.sensor))
            return 0;
    }
    // Every decoder takes the stream's whole values.
    const std::uint64_t width = decoders.front().width();
    const std::uint64_t r = stream->recordSize();
    if (first > std::numeric_limits<std::uint64_t>::max() / r || !stream->seekBytes(first * r))
        return 0;
    // Records are decoded where the file is mapped, else where the stream holds them; a record
    // read alone comes through a read.
    std::uint64_t got = 0;
    std::uint8_t one[8];
    std::exception_ptr failure;
    const auto decodeRecords = [&](const std::uint8_t* records, std::uint64_t n)
    {
        for (std::size_t j = 0; j < lanes.size(); ++j)
            decoders[j].decodeRecords(records, n, r, columns[lanes[j]].out + got);
    };
    // Inside the guard of the mapped read, which a thrown conversion must not leave unwinding.
    const auto decodeMapped = [&](const std::uint8_t* records, std::uint64_t n)
    {
        try
        {
            decodeRecords(records, n);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    };
    while (got < expected)
    {
        std::uint64_t n = stream->useMappedRecords(expected - got, decodeMapped);
        if (failure)
            std::rethrow_exception(failure);
        if (n == 0)
        {
            if (const std::uint8_t* records = stream->recordsInPlace(expected - got, n))
                decodeRecords(records, n);
            else if ((n = stream->read(static_cast<unsigned>(width), one, nullptr, 1)) != 0)
                for (std::size_t j = 0; j < lanes.size(); ++j)
                    decoders[j].decode(one, n, columns[lanes[j]].out + got);
            else
                break;
        }
        got += n;
    }
    return got == expected ? count : got;
}

bool LogDataSourceKpo::findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index)
{
    return readChannel(channelIndex,
                       [&](KpoReaderStream* stream)
                       {
                           if (!stream)
                               return false;
                           const std::uint64_t micros =
                               static_cast<std::uint64_t>(std::max<std::int64_t>(time, 0)) /
                               kKpoNanosPerMicro;
                           stream->seekTicks(stream->header().lastTickAtOrBefore(micros));
                           if (index)
                               *index = stream->position() / stream->recordSize();
                           return true;
                       });
}

std::int64_t LogDataSourceKpo::getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex)
{
    return readChannel(
        channelIndex,
        [&](KpoReaderStream* stream) -> std::int64_t
        {
            if (!stream || sampleIndex > std::numeric_limits<std::uint64_t>::max() / stream->recordSize() ||
                !stream->seekBytes(sampleIndex * stream->recordSize()))
                return 0;
            std::uint64_t micros = 0;
            if (!stream->readTime(micros))
                return 0;
            return static_cast<std::int64_t>(micros) * kKpoNanosPerMicro;
        });
}

bool LogDataSourceKpo::getStoredRange(LogChannel&, std::uint64_t*, std::uint64_t*)
{
    return false;
}

std::int64_t LogDataSourceKpo::getEndTime(LogChannel& channel)
{
    const auto* data = dynamic_cast<const LogDataChannel*>(&channel);
    if (!data)
        return 0;
    std::lock_guard<std::mutex> guard(m_readerLock);
    KpoReaderStream* stream = streamOf(data->channelIndex());
    return stream ? static_cast<std::int64_t>(stream->endMicroseconds()) * kKpoNanosPerMicro : 0;
}

bool LogDataSourceKpo::convertToVmf(vmf::File& file)
{
    SourceWriteLock lock(*this);
    const ulvo::String path = ulvo::GenerateTemporaryFileName(L"kpo");
    // The temporary document goes on every path, thrown ones included.
    struct RemoveKpoExport
    {
        std::string path;
        ~RemoveKpoExport()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } remove{std::string(path.utf8_str())};
    Brindle5::LegacySession session;
    {
        std::lock_guard<std::mutex> guard(m_readerLock);
        buildKpoExportDocument(m_reader, session);
    }
    const std::u16string target = Brindle5::toUtf16(path);
    const BL5_Options options = storageOptions(false);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(target.c_str());
    location.options = &options;
    if (session.save(location) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(session.handle())));
    if (!file.open(path))
        throw ulvo::Exception(file.lastError());
    return true;
}

std::shared_ptr<LoggerSetup> LogDataSourceKpo::getLoggerSetup()
{
    auto setup = std::make_shared<LoggerSetupKvt>();
    setup->newSetup(6);
    convertToVmf(setup->file());
    setup->rebuildTables();
    setup->refreshLoggedChannels();
    return setup;
}

bool LogDataSourceKpo::exportRange(const LogExportRequest&, const ProgressReport&, const std::atomic<bool>&)
{
    return false;
}

ulvo::String LogDataSourceKpo::getFileExtension()
{
    return ulvo::String(L".kpo");
}

std::optional<Marker> LogDataSourceKpo::markerFromFile(const KpoMarker& entry, std::uint8_t lapBeacon)
{
    if (entry.time > std::uint64_t(std::numeric_limits<std::int64_t>::max()) / kKpoNanosPerMilli)
        return std::nullopt;
    const MarkerType type = entry.code == 0
                                ? MarkerType::Beacon
                                : static_cast<MarkerType>(static_cast<std::int32_t>(entry.code - 1));
    Marker marker(type, static_cast<std::int64_t>(entry.time * kKpoNanosPerMilli));
    marker.message = entry.text;
    if (type == MarkerType::Beacon)
        marker.beacon = lapBeacon;
    return marker;
}

void LogDataSourceKpo::publishFileMarkers()
{
    std::deque<KpoMarker> entries;
    {
        std::lock_guard<std::mutex> guard(m_readerLock);
        entries = m_reader.file().markers();
    }
    ulvo::RCPtr<LogDataMarkerInfo> markers(new LogDataMarkerInfo());
    for (const KpoMarker& entry : entries)
        if (std::optional<Marker> marker = markerFromFile(entry, m_lapBeacon))
            markers->markers.push_back(std::move(*marker));
    markers->sort();
    recomputeMarkerTimes(markers->markers);
    m_savedMarkers = markers->markers;
    publishMarkers(std::move(markers));
}

bool LogDataSourceKpo::openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state)
{
    error.clear();
    bool opened = false;
    {
        std::lock_guard<std::mutex> guard(m_readerLock);
        m_readerOpen = false;
        closeThreadFiles();
        opened = m_reader.open(path);
        m_readerOpen = opened;
        openThreadFiles();
    }
    m_lapBeacon = kLapBeacon;
    m_savedLapBeacon = kLapBeacon;
    publishFileMarkers();
    buildChannelTables(state);
    rebuildIndexes(state);
    buildLaps();
    return opened;
}

void LogDataSourceKpo::closeImpl()
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    m_readerOpen = false;
    closeThreadFiles();
    m_reader.close();
}

void LogDataSourceKpo::getInfo(LogDataSourceInfo& info)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    info.channelCount = m_reader.channels().size();
    info.duration = static_cast<std::int64_t>(m_reader.file().durationMicroseconds()) * kKpoNanosPerMicro;
    info.lapBeacon = m_lapBeacon;
}

LogChannelInfoPtr LogDataSourceKpo::getChannelInfo(std::uint64_t index)
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    const std::vector<LogChannelInfo::Ptr>& channels = m_reader.channels();
    return index < channels.size() ? LogChannelInfo::clone(*channels[index]) : nullptr;
}

LogChannelInfoPtr LogDataSourceKpo::getMathsInfo(std::uint64_t)
{
    return nullptr;
}

bool LogDataSourceKpo::keepsOpenedBytes(ulvo::FileLook look)
{
    // Reads that do not go through the mapping cannot tell so cheaply.
    std::lock_guard<std::mutex> guard(m_mappingLock);
    return m_readerOpen && m_mapping && m_mapping->keepsMappedBytes(look);
}

} // namespace ryn
