#include "log_datasourcevmf.h"

#include "vmf_loggersetupkvt.h"

#include "log_sampleblock.h"
#include "log_storagesave.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace ryn
{

namespace
{

std::mutex vmfBudgetLock;
std::uint64_t vmfBudgetUsed = 0;
std::atomic<std::uint64_t> vmfBudgetLimit{LogDataSourceVmf::kMemoryBudget};

constexpr std::int32_t kRawDouble = 0x48;

template<std::size_t N>
void vmfReverseSamples(const std::uint8_t* from, std::uint8_t* to, std::uint64_t n)
{
    for (std::uint64_t k = 0; k < n; ++k, from += N, to += N)
        for (std::size_t b = 0; b < N; ++b)
            to[b] = from[N - 1 - b];
}

void vmfReverse(std::uint32_t size, const std::uint8_t* from, std::uint8_t* to, std::uint64_t n)
{
    switch (size)
    {
    case 1:
        std::memcpy(to, from, n);
        return;
    case 2:
        return vmfReverseSamples<2>(from, to, n);
    case 3:
        return vmfReverseSamples<3>(from, to, n);
    case 4:
        return vmfReverseSamples<4>(from, to, n);
    case 5:
        return vmfReverseSamples<5>(from, to, n);
    case 6:
        return vmfReverseSamples<6>(from, to, n);
    case 7:
        return vmfReverseSamples<7>(from, to, n);
    default:
        return vmfReverseSamples<8>(from, to, n);
    }
}

// Start times are ticks of any length: truncated to whole nanoseconds.
std::int64_t vmfStartNs(const ulvo::Rational& start)
{
    if (start.denominator() == 0)
        return 0;
    return static_cast<std::int64_t>(static_cast<__int128>(start.numerator()) * 1000000000 /
                                     start.denominator());
}

} // namespace

// One sample operation's view of a channel: where its bytes are and how to reach them.
class VmfChannelReader
{
public:
    VmfChannelReader(LogDataSourceVmf& source, std::uint64_t index) : m_source(source)
    {
        if (index < source.m_file.outputCount())
        {
            m_output = source.m_file.outputAt(index).get();
            m_data = m_output->dataSource();
        }
    }
    ~VmfChannelReader()
    {
        if (m_handle)
            m_source.returnHandle(m_handle);
    }
    VmfChannelReader(const VmfChannelReader&) = delete;
    VmfChannelReader& operator=(const VmfChannelReader&) = delete;

    vmf::Source* data() const { return m_data; }
    bool open();
    // The bytes [start, end) of the samples, valid until the next read.
    const std::uint8_t* read(std::uint64_t start, std::uint64_t end);
    BL5_Stream stream() const { return m_stream; }

private:
    bool createStream();

    LogDataSourceVmf& m_source;
    vmf::Output* m_output = nullptr;
    vmf::Source* m_data = nullptr;
    LogDataSourceVmf::ReaderHandle* m_handle = nullptr;
    BL5_Stream m_stream = nullptr;
    const std::uint8_t* m_memory = nullptr;
};

bool VmfChannelReader::open()
{
    if (!m_data)
        return false;
    if (m_data->data)
    {
        m_memory = m_data->data;
        return true;
    }
    if (!m_source.m_file.isStreamed())
        return false;
    m_handle = m_source.borrowHandle();
    if (!m_handle)
        throw std::logic_error("VmfChannelReader: Invalid reader handle.");
    if (!m_handle->stream)
        return createStream();
    m_stream = m_handle->stream;
    return true;
}

// Callers hold the source's read lock, so streams are made one at a time under the pool's lock.
bool VmfChannelReader::createStream()
{
    std::lock_guard guard(m_source.m_poolLock);
    if (m_source.m_file.isStreamed() && m_source.m_streamsAllowed.load())
    {
        m_handle->stream = m_source.m_file.createStream();
        if (!m_handle->stream)
            m_source.m_streamsAllowed.store(false);
    }
    m_stream = m_handle->stream;
    return true;
}

const std::uint8_t* VmfChannelReader::read(std::uint64_t start, std::uint64_t end)
{
    if (m_memory)
        return m_memory + start;
    if (!m_handle)
        throw std::logic_error("VmfChannelReader: Invalid reader handle.");
    m_handle->buffer.resize(static_cast<std::size_t>(end - start));
    if (m_stream)
        m_data->readBytes(m_stream, start, m_handle->buffer.data(), m_handle->buffer.size());
    else
    {
        // Reads through the document share its one read position.
        std::lock_guard guard(m_source.m_documentLock);
        m_data->readBytes(nullptr, start, m_handle->buffer.data(), m_handle->buffer.size());
    }
    return m_handle->buffer.data();
}

LogDataSourceVmf::LogDataSourceVmf(LogDataSourceHost* host) : LogDataSource(host)
{
    m_freeHandles.emplace_back();
    // The log file opens definitions on the main thread; without one the program-wide loader.
    m_file.setZorAzainitionResolver([host](const ulvocom::EcuIdentity& identity)
                                    { return host ? host->openOrt(identity) : ulvocom::loadOrt(identity); });
}

LogDataSourceVmf::~LogDataSourceVmf()
{
    activate(false);
}

std::uint64_t LogDataSourceVmf::memoryInUse()
{
    std::lock_guard guard(vmfBudgetLock);
    return vmfBudgetUsed;
}

void LogDataSourceVmf::setMemoryBudget(std::uint64_t bytes)
{
    vmfBudgetLimit.store(bytes);
}

LogDataSourceVmf::ReaderHandle* LogDataSourceVmf::borrowHandle()
{
    std::lock_guard guard(m_poolLock);
    if (m_freeHandles.empty())
        m_freeHandles.emplace_back();
    m_usedHandles.splice(m_usedHandles.begin(), m_freeHandles, m_freeHandles.begin());
    return &m_usedHandles.front();
}

void LogDataSourceVmf::returnHandle(ReaderHandle* handle)
{
    std::lock_guard guard(m_poolLock);
    for (auto it = m_usedHandles.begin(); it != m_usedHandles.end(); ++it)
        if (&*it == handle)
        {
            m_freeHandles.splice(m_freeHandles.end(), m_usedHandles, it);
            return;
        }
}

void LogDataSourceVmf::releaseFreeHandles()
{
    std::list<ReaderHandle> released;
    {
        std::lock_guard guard(m_poolLock);
        released.swap(m_freeHandles);
    }
    for (ReaderHandle& handle : released)
        m_file.destroyStream(handle.stream);
}

bool LogDataSourceVmf::isStreamed()
{
    SourceReadLock lock(*this);
    return m_file.isStreamed();
}

void LogDataSourceVmf::getNotesText(ulvo::String& text)
{
    SourceReadLock lock(*this);
    text = m_file.description();
}

void LogDataSourceVmf::getNotesXml(ulvo::String& text)
{
    SourceReadLock lock(*this);
    text = m_file.notesXml();
}

void LogDataSourceVmf::setNotesText(const ulvo::String& text)
{
    SourceWriteLock lock(*this);
    m_file.setDescription(text);
}

void LogDataSourceVmf::setNotesXml(const ulvo::String& text)
{
    SourceWriteLock lock(*this);
    m_file.setNotesXml(text);
}

void LogDataSourceVmf::setLoggerVersion(const std::string& version)
{
    SourceWriteLock lock(*this);
    m_file.setLoggerVersion(ulvo::String::FromUTF8(version.c_str()));
}

void LogDataSourceVmf::setLoggerSerial(const std::string& serial)
{
    SourceWriteLock lock(*this);
    m_file.setLoggerSerial(ulvo::String::FromUTF8(serial.c_str()));
}

bool LogDataSourceVmf::save(ulvo::String* error, const ulvo::String& path)
{
    setStorageTempFolder();
    SourceWriteLock lock(*this);
    const ulvo::String target = path.empty() ? m_file.path() : path;
    if (target.empty())
    {
        if (error)
            *error = ulvo::translate("Invalid filename");
        return false;
    }
    try
    {
        const ulvo::RCPtr<LogDataMarkerInfo> markers = getMarkerInfo();
        std::vector<Marker> list;
        if (markers)
            list.assign(markers->markers.begin(), markers->markers.end());
        m_file.writeMarkers(m_lapBeacon, list);
        if (m_file.saveAs(target))
            return true;
        if (error)
        {
            error->clear();
            const std::string narrow(target.utf8_str());
            if (std::filesystem::exists(narrow) && ::access(narrow.c_str(), W_OK) != 0)
                *error = ulvo::translate("'%0' is read only.").arg(target);
            if (error->empty())
                *error = ulvo::translate("Failed to save '%0'").arg(target);
        }
    }
    catch (const ulvo::Exception& e)
    {
        if (error)
            *error = e.message();
    }
    catch (const std::exception& e)
    {
        if (error)
            *error = ulvo::String::FromUTF8(e.what());
    }
    return false;
}

void LogDataSourceVmf::updateChannelInfo(LogChannelInfoPtr info)
{
    SourceWriteLock lock(*this);
    m_file.addMathChannel(LogChannelInfo::clone(*info));
    m_file.commit();
}

std::uint64_t LogDataSourceVmf::readSamples(std::uint64_t channelIndex, SampleBlock& block,
                                            std::uint64_t* nextIndex)
{
    if (nextIndex)
        *nextIndex = block.firstIndex;
    if (!m_open)
        return 0;
    VmfChannelReader reader(*this, channelIndex);
    if (nextIndex)
        *nextIndex = block.firstIndex;
    vmf::Source* data = reader.data();
    if (!data || block.firstIndex == SampleBlock::kNoIndex)
        return 0;
    const std::uint32_t size = data->sampleSize();
    if (size < 1 || size > 8)
        throw ulvo::Exception(ulvo::translate("Invalid sample size"));
    if (block.firstIndex > data->length / size)
        return 0;
    const std::uint64_t start = block.firstIndex * size;
    if (start >= data->length || !reader.open())
        return 0;
    const bool typed = data->info->rawType() == kRawDouble;
    std::uint64_t capacity = block.count;
    if (!block.times.empty())
        capacity = std::min<std::uint64_t>(capacity, block.times.size());
    if (typed)
        capacity = std::min<std::uint64_t>(capacity, block.values.size());
    else if (!block.rawBytes.empty())
    {
        if (block.stride() != size)
            throw ulvo::Exception(ulvo::translate("BufferCpy: raw size mismatch"));
        capacity = std::min<std::uint64_t>(capacity, block.rawBytes.size() / size);
    }
    const std::uint64_t end = std::min(start + capacity * size, data->length);
    const std::uint64_t n = (end - start) / size;
    if (n == 0)
        return 0;
    const std::uint8_t* bytes = reader.read(start, start + n * size);
    const LogRate rate = data->info->logRate;
    const std::int64_t period = rate.kind() == LogRate::Kind::Fixed ? rate.periodNs() : 0;
    if (!block.times.empty())
    {
        const auto t0 = static_cast<std::int64_t>(block.firstIndex) * period;
        for (std::uint64_t k = 0; k < n; ++k)
            block.times[k] = t0 + static_cast<std::int64_t>(k) * period;
        if (data->timeSource)
            data->timeSource->readTimes(reader.stream(), block.firstIndex, n, block.times.data());
    }
    if (typed)
        for (std::uint64_t k = 0; k < n; ++k)
        {
            block.values[k].type = kRawDouble;
            std::memcpy(block.values[k].bytes, bytes + k * 8, 8);
        }
    else if (!block.rawBytes.empty())
    {
        if (data->info->flags.bigEndianSource)
            vmfReverse(size, bytes, block.rawBytes.data(), n);
        else
            std::memcpy(block.rawBytes.data(), bytes, static_cast<std::size_t>(n * size));
    }
    if (nextIndex)
        *nextIndex += n;
    return n;
}

bool LogDataSourceVmf::findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index)
{
    if (!m_open)
        return false;
    VmfChannelReader reader(*this, channelIndex);
    vmf::Source* data = reader.data();
    if (!data)
        return false;
    const LogRate rate = data->info->logRate;
    if (rate.kind() == LogRate::Kind::Variable)
    {
        std::uint64_t found = 0;
        if (!reader.open() || !data->timeSource ||
            !data->timeSource->indexOfTime(reader.stream(), time, found))
            return false;
        if (index)
            *index = found;
        return true;
    }
    const std::int64_t start = vmfStartNs(data->startTime);
    const std::int64_t period = rate.periodNs();
    if (time < start || period <= 0)
        return false;
    if (index)
        *index = static_cast<std::uint64_t>((time - start) / period);
    return true;
}

std::int64_t LogDataSourceVmf::getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex)
{
    if (!m_open)
        return 0;
    VmfChannelReader reader(*this, channelIndex);
    vmf::Source* data = reader.data();
    if (!data)
        return 0;
    const LogRate rate = data->info->logRate;
    if (rate.kind() == LogRate::Kind::Variable)
        return reader.open() && data->timeSource ? data->timeSource->timeOfIndex(reader.stream(), sampleIndex)
                                                 : 0;
    return static_cast<std::int64_t>(sampleIndex) * rate.periodNs() + vmfStartNs(data->startTime);
}

bool LogDataSourceVmf::getStoredRange(LogChannel&, std::uint64_t*, std::uint64_t*)
{
    return false;
}

std::int64_t LogDataSourceVmf::getEndTime(LogChannel&)
{
    return m_open ? m_file.runTime() : 0;
}

bool LogDataSourceVmf::convertToVmf(vmf::File& file)
{
    SourceWriteLock lock(*this);
    return m_file.extractSetup(file);
}

std::shared_ptr<LoggerSetup> LogDataSourceVmf::getLoggerSetup()
{
    auto setup = std::make_shared<LoggerSetupKvt>();
    setup->newSetup(m_file.loggerType());
    if (!convertToVmf(setup->file()))
        return nullptr;
    setup->rebuildTables();
    setup->refreshLoggedChannels();
    return setup;
}

bool LogDataSourceVmf::exportRange(const LogExportRequest& request, const ProgressReport& progress,
                                   const std::atomic<bool>& keepGoing)
{
    SourceWriteLock lock(*this);
    vmf::TrimRequest trim;
    trim.keep = request.channelNames;
    trim.start = request.startTime;
    trim.end = request.endTime;
    trim.path = request.outputPath;
    trim.description = request.firstText;
    trim.notesXml = request.secondText;
    const auto report = [&progress](double fraction)
    {
        if (progress.report)
            progress.report(progress.userData, fraction);
    };
    return m_file.trimTo(trim, report, keepGoing);
}

ulvo::String LogDataSourceVmf::getFileExtension()
{
    const std::wstring extension = std::filesystem::path(m_file.path().ToStdWstring()).extension().wstring();
    return extension.empty() ? ulvo::String(L".vmf") : ulvo::String(extension);
}

bool LogDataSourceVmf::isEcuLog()
{
    SourceReadLock lock(*this);
    return m_file.isEcuLog();
}

bool LogDataSourceVmf::acceptsCalibration()
{
    return isEcuLog();
}

bool LogDataSourceVmf::hasZorAzainition()
{
    SourceReadLock lock(*this);
    return m_file.hasZorAzainition();
}

bool LogDataSourceVmf::hasCalibration()
{
    return false;
}

bool LogDataSourceVmf::loadCalibration(const ulvo::String&, ulvo::String* error)
{
    SourceWriteLock lock(*this);
    return m_file.checkCalibration(error);
}

bool LogDataSourceVmf::saveAs(const ulvo::String& path, ulvo::String* error)
{
    SourceReadLock lock(*this);
    return m_file.saveCopy(path, error);
}

SetupAclInterface* LogDataSourceVmf::getAccessControl()
{
    return &m_file;
}

ulvocom::EcuIdentity LogDataSourceVmf::getEcuIdentity()
{
    SourceReadLock lock(*this);
    return m_file.ecuIdentity();
}

bool LogDataSourceVmf::openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state)
{
    m_streamsAllowed.store(true);
    if (m_activationEnabled)
        clearActive();
    m_file.setUnitsSystem(getUnitSystem());
    const bool opened = m_streamCaching ? m_file.openStreamed(path) : m_file.open(path);
    if (!opened)
    {
        error = m_file.lastError();
        return false;
    }
    m_open = true;
    m_lapBeacon = m_file.defaultBeaconCode();
    m_savedLapBeacon = m_lapBeacon;
    buildMarkers();
    buildChannelTables(state);
    rebuildIndexes(state);
    buildLaps();
    return true;
}

void LogDataSourceVmf::buildMarkers()
{
    ulvo::RCPtr<LogDataMarkerInfo> markers(new LogDataMarkerInfo());
    for (const vmf::MarkerRecord& record : m_file.markers())
    {
        Marker marker;
        if (record.type >= 0)
            marker.type = static_cast<MarkerType>(record.type);
        else
            marker.type =
                record.beaconCode <= 3 ? static_cast<MarkerType>(record.beaconCode) : MarkerType::Beacon;
        marker.time = static_cast<std::int64_t>(record.time) * 1000000;
        marker.identifier = record.identifier;
        marker.beacon = record.beaconCode;
        marker.enabledLap = record.lapEnabled != 0;
        marker.visible = record.visible != 0;
        marker.isSplit = record.split != 0;
        marker.title = record.title;
        marker.message = record.message;
        const std::int64_t ofDay =
            ((static_cast<std::int64_t>(record.hours) * 60 + record.minutes) * 60 + record.seconds) *
                1000000000LL +
            static_cast<std::int64_t>(record.milliseconds) * 1000000;
        int year = record.year;
        year = year < 80 ? 2000 + year : year < 100 ? 1900 + year : year;
        marker.rtcTimeOfDay = ofDay;
        if (record.month >= 1 && record.month <= 12 && record.day >= 1 && record.day <= 31)
            try
            {
                const ulvo::DateTime date =
                    ulvo::DateTime::fromFields(year, record.month, record.day, 0, 0, 0, 0);
                marker.rtcDate = date.julianDay;
            }
            catch (const std::exception&)
            {
                marker.rtcDate = 0;
            }
        markers->markers.push_back(marker);
    }
    markers->sort();
    m_savedMarkers = markers->markers;
    publishMarkers(std::move(markers));
}

void LogDataSourceVmf::closeImpl()
{
    m_open = false;
    releaseFreeHandles();
    activate(false);
    m_file.close();
}

void LogDataSourceVmf::getInfo(LogDataSourceInfo& info)
{
    info.channelCount = m_file.outputCount();
    info.mathsCount = m_file.mathChannelCount();
    info.duration = m_file.runTime();
    info.lapBeacon = m_lapBeacon;
    info.mathsAllowed = true;
}

LogChannelInfoPtr LogDataSourceVmf::getChannelInfo(std::uint64_t index)
{
    if (index >= m_file.outputCount())
        return nullptr;
    const vmf::OutputPtr& output = m_file.outputAt(index);
    LogChannelInfoPtr copy = LogChannelInfo::cloneWithoutOutputs(*output->info);
    if (vmf::Source* data = output->dataSource())
    {
        copy->logRate = data->info->logRate;
        const std::uint32_t size = data->info->rawSize();
        copy->setSampleCount(size ? static_cast<std::uint32_t>(data->length / size) : 0);
    }
    return copy;
}

LogChannelInfoPtr LogDataSourceVmf::getMathsInfo(std::uint64_t index)
{
    return m_file.mathChannelAt(index);
}

void LogDataSourceVmf::onActiveChanged(bool active)
{
    SourceWriteLock lock(*this);
    activate(active);
}

void LogDataSourceVmf::activate(bool active)
{
    for (std::size_t i = 0; i < m_file.sourceCount(); ++i)
    {
        vmf::Source& source = *m_file.sourceAt(i);
        if (active && m_file.session())
        {
            if (!source.handle || !source.buffer.empty() || source.length == 0 || source.data)
                continue;
            {
                std::lock_guard guard(vmfBudgetLock);
                if (vmfBudgetUsed + source.length > vmfBudgetLimit.load())
                    continue;
                vmfBudgetUsed += source.length;
            }
            if (!source.loadData())
            {
                std::lock_guard guard(vmfBudgetLock);
                vmfBudgetUsed -= source.length;
            }
        }
        else if (!source.buffer.empty())
        {
            {
                std::lock_guard guard(vmfBudgetLock);
                vmfBudgetUsed -= std::min<std::uint64_t>(vmfBudgetUsed, source.buffer.size());
            }
            source.releaseData();
        }
    }
}

void LogDataSourceVmf::onStreamCachingChanged(bool streamCaching)
{
    if (streamCaching)
        return;
    releaseFreeHandles();
    activate(false);
    m_file.moveToMemory();
}

void LogDataSourceVmf::setLapBeacon(std::uint8_t beacon)
{
    SourceWriteLock lock(*this);
    m_lapBeacon = beacon;
}

} // namespace ryn
