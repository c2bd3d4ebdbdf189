#include "log_datasourcewnlog.h"

#include "log_channelinfo.h"
#include "log_sampleblock.h"

#include "ulvo_fs_path.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <stdexcept>

namespace ryn
{

namespace
{

constexpr std::uint8_t kWnlogLapBeacon = 32;

// The reader's texts name no file; several logs may be loading at once.
ulvo::String openErrorText(const ulvo::String& path, const ulvo::String& reason)
{
    if (reason.find(path) != ulvo::String::npos)
        return reason;
    return ulvo::String(ulvo::translate(L"Cannot open '%0': %1")).arg(path).arg(reason).toString();
}

} // namespace

LogDataSourceWNLog::LogDataSourceWNLog(LogDataSourceHost* host) : LogDataSource(host) {}

LogDataSourceWNLog::~LogDataSourceWNLog()
{
    // Views go before the file that made them.
    m_pool.clear();
}

bool LogDataSourceWNLog::isStreamed()
{
    return true;
}

void LogDataSourceWNLog::getNotesText(ulvo::String& text)
{
    text.clear();
}

void LogDataSourceWNLog::getNotesXml(ulvo::String& text)
{
    text.clear();
}

void LogDataSourceWNLog::setNotesText(const ulvo::String&) {}

void LogDataSourceWNLog::setNotesXml(const ulvo::String&) {}

bool LogDataSourceWNLog::keepsNotes()
{
    return false;
}

void LogDataSourceWNLog::setLoggerVersion(const std::string&) {}

void LogDataSourceWNLog::setLoggerSerial(const std::string&) {}

bool LogDataSourceWNLog::save(ulvo::String* error, const ulvo::String&)
{
    if (error)
        *error = ulvo::translate("Cannot save WNLog files.");
    return false;
}

void LogDataSourceWNLog::updateChannelInfo(LogChannelInfoPtr) {}

std::uint64_t LogDataSourceWNLog::readSamples(std::uint64_t channelIndex, SampleBlock& block,
                                              std::uint64_t* nextIndex)
{
    if (nextIndex)
        *nextIndex = block.firstIndex;
    if (!m_file.isOpen())
        return 0;
    WnlogCursorLease cursor(m_pool);
    cursor->bind(m_file);
    cursor->standAt(block.firstIndex);
    const std::uint64_t n = cursor->readSamples(channelIndex, block);
    if (nextIndex)
        *nextIndex = cursor->index();
    return n;
}

bool LogDataSourceWNLog::readsRealColumn(std::uint64_t channelIndex, const RawSampleLayout& layout)
{
    // As readSamples: a layout without a raw type to decode reads the words as floats; plain
    // unsigned words decode to themselves.
    return m_file.isOpen() && channelIndex < m_file.channelCount() &&
           (layout.decodeRawType == 0 || decodesToPlainWords32(layout));
}

std::uint64_t LogDataSourceWNLog::readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                                  std::uint64_t count, ColumnReadHelpers helpers)
{
    if (!m_file.isOpen())
        return 0;
    WnlogCursorLease cursor(m_pool);
    cursor->bind(m_file);
    cursor->standAt(first);
    return cursor->readColumns(columns, count, helpers);
}

bool LogDataSourceWNLog::findSampleIndex(std::uint64_t, std::int64_t time, std::uint64_t* index)
{
    if (!m_file.isOpen())
        return false;
    WnlogCursorLease cursor(m_pool);
    cursor->bind(m_file);
    cursor->findTime(std::max<std::int64_t>(time, 0));
    // Past the end is no sample: a time after the last record finds the last record.
    if (index)
        *index = std::min(cursor->index(), m_file.recordCount() - 1);
    return true;
}

std::int64_t LogDataSourceWNLog::getSampleTime(std::uint64_t, std::uint64_t sampleIndex)
{
    if (!m_file.isOpen())
        return 0;
    WnlogCursorLease cursor(m_pool);
    cursor->bind(m_file);
    cursor->seek(sampleIndex);
    return cursor->time();
}

bool LogDataSourceWNLog::getStoredRange(LogChannel&, std::uint64_t*, std::uint64_t*)
{
    return false;
}

std::int64_t LogDataSourceWNLog::getEndTime(LogChannel&)
{
    SourceReadLock guard(*this);
    return m_file.isOpen() ? m_file.endTime() : 0;
}

bool LogDataSourceWNLog::convertToVmf(vmf::File&)
{
    return false;
}

std::shared_ptr<LoggerSetup> LogDataSourceWNLog::getLoggerSetup()
{
    throw ulvo::Exception(ulvo::translate("Not supported for this log file type."));
}

bool LogDataSourceWNLog::exportRange(const LogExportRequest& request, const ProgressReport& progress,
                                     const std::atomic<bool>& keepGoing)
{
    SourceWriteLock guard(*this);
    return m_file.exportRange(request, progress, keepGoing);
}

ulvo::String LogDataSourceWNLog::getFileExtension()
{
    SourceReadLock guard(*this);
    return m_file.isOpen() ? ulvo::fs::extension(m_file.path()) : ulvo::String(".wnlog");
}

bool LogDataSourceWNLog::openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state)
{
    m_pool.clear();
    ulvo::RCPtr<LogDataMarkerInfo> markers(new LogDataMarkerInfo());
    m_file.setUnitSystem(getUnitSystem());
    try
    {
        m_file.open(path);
    }
    catch (const std::exception& e)
    {
        m_file.close();
        const auto* ours = dynamic_cast<const ulvo::Exception*>(&e);
        error = openErrorText(path, ours ? ours->message() : ulvo::String(e.what()));
        return false;
    }
    reportCutRecord(path);
    m_savedMarkers.clear();
    publishMarkers(std::move(markers));
    buildChannelTables(state);
    rebuildIndexes(state);
    buildLaps();
    m_lapBeacon = kWnlogLapBeacon;
    m_savedLapBeacon = kWnlogLapBeacon;
    return true;
}

void LogDataSourceWNLog::reportCutRecord(const ulvo::String& path)
{
    // A logger that stopped mid-write leaves part of a record: the whole records still load.
    const std::uint64_t kept = m_file.dataStart() + m_file.recordCount() * m_file.recordSize();
    if (kept >= m_file.fileSize())
        return;
    const ulvo::String warning =
        ulvo::String(ulvo::translate(L"'%0' ends inside a record: read %1 records (%2 of %3 bytes)"))
            .arg(path)
            .arg(std::to_wstring(m_file.recordCount()))
            .arg(std::to_wstring(kept))
            .arg(std::to_wstring(m_file.fileSize()))
            .toString();
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, warning);
    setOpenWarning(warning);
}

void LogDataSourceWNLog::closeImpl()
{
    m_pool.clear();
    m_file.close();
}

void LogDataSourceWNLog::getInfo(LogDataSourceInfo& info)
{
    info.channelCount = m_file.channelCount();
    info.duration = m_file.endTime();
    info.lapBeacon = m_lapBeacon;
}

LogChannelInfoPtr LogDataSourceWNLog::getChannelInfo(std::uint64_t index)
{
    return index < m_file.channelCount() ? LogChannelInfo::clone(*m_file.channelInfo(index)) : nullptr;
}

LogChannelInfoPtr LogDataSourceWNLog::getMathsInfo(std::uint64_t)
{
    return nullptr;
}

bool LogDataSourceWNLog::keepsOpenedBytes(ulvo::FileLook look)
{
    return m_file.keepsOpenedBytes(look);
}

bool LogDataSourceWNLog::isTimeChannel(const LogChannelInfo& definition)
{
    const WnlogHeader& header = m_file.header();
    return m_file.isOpen() && (definition.channelIndex == header.timeHighIndex ||
                               definition.channelIndex == header.timeLowIndex);
}

} // namespace ryn
