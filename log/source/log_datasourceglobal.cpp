/*
 * Implements a data source without a file behind it: queries give empty results, setters do
 * nothing and saving is refused. Opening still goes through the base class, whose table building
 * sees zero channels and zero maths and so creates just the internal time and lap channels.
 */
#include "log_datasourceglobal.h"

#include "ulvo_stringarg.h"

namespace ryn
{

LogDataSourceGlobal::LogDataSourceGlobal(LogDataSourceHost* host) : LogDataSource(host)
{
    m_global = true;
}

LogDataSourceGlobal::~LogDataSourceGlobal() = default;

bool LogDataSourceGlobal::isStreamed()
{
    return false;
}

void LogDataSourceGlobal::getNotesText(ulvo::String& text)
{
    text.clear();
}

void LogDataSourceGlobal::getNotesXml(ulvo::String& text)
{
    text.clear();
}

void LogDataSourceGlobal::setNotesText(const ulvo::String&) {}

void LogDataSourceGlobal::setNotesXml(const ulvo::String&) {}

bool LogDataSourceGlobal::keepsNotes()
{
    return false;
}

void LogDataSourceGlobal::setLoggerVersion(const std::string&) {}

void LogDataSourceGlobal::setLoggerSerial(const std::string&) {}

bool LogDataSourceGlobal::save(ulvo::String* error, const ulvo::String&)
{
    if (error)
        *error = ulvo::translate("Cannot save global maths data source");
    return false;
}

void LogDataSourceGlobal::updateChannelInfo(LogChannelInfoPtr) {}

// Returns no samples and resets the next index to 0 whatever index was asked for, so the caller's
// variable is never left unset.
std::uint64_t LogDataSourceGlobal::readSamples(std::uint64_t, SampleBlock&, std::uint64_t* nextIndex)
{
    if (nextIndex)
        *nextIndex = 0;
    return 0;
}

// The index is written as 0 even though the result is false; only the return value tells that
// nothing was found.
bool LogDataSourceGlobal::findSampleIndex(std::uint64_t, std::int64_t, std::uint64_t* index)
{
    if (index)
        *index = 0;
    return false;
}

std::int64_t LogDataSourceGlobal::getSampleTime(std::uint64_t, std::uint64_t)
{
    return 0;
}

bool LogDataSourceGlobal::getStoredRange(LogChannel&, std::uint64_t*, std::uint64_t*)
{
    return false;
}

std::int64_t LogDataSourceGlobal::getEndTime(LogChannel&)
{
    return 0;
}

bool LogDataSourceGlobal::convertToVmf(vmf::File&)
{
    return false;
}

std::shared_ptr<LoggerSetup> LogDataSourceGlobal::getLoggerSetup()
{
    return nullptr;
}

bool LogDataSourceGlobal::exportRange(const LogExportRequest&, const ProgressReport&,
                                      const std::atomic<bool>&)
{
    return false;
}

ulvo::String LogDataSourceGlobal::getFileExtension()
{
    return ulvo::String();
}

// Runs on the unpublished copy, under the write lock that openLocked holds. The path is ignored.
bool LogDataSourceGlobal::openImpl(const ulvo::String&, ulvo::String& error, ChannelsStateImpl& state)
{
    error.clear();
    ulvo::RCPtr<LogDataMarkerInfo> markers(new LogDataMarkerInfo());
    // Copied before the move below, which gives the marker object away.
    m_savedMarkers = markers->markers;
    publishMarkers(std::move(markers));
    buildChannelTables(state);
    // Must follow the table building, which empties the name and identity maps but leaves the
    // project's maths lists for this call to index.
    rebuildIndexes(state);
    buildLaps();
    return true;
}

void LogDataSourceGlobal::closeImpl() {}

// These zeros keep both loops in buildChannelTables from running, so the null definitions returned
// below are not requested there.
void LogDataSourceGlobal::getInfo(LogDataSourceInfo& info)
{
    info.channelCount = 0;
    info.mathsCount = 0;
    info.duration = 0;
}

LogChannelInfoPtr LogDataSourceGlobal::getChannelInfo(std::uint64_t)
{
    return nullptr;
}

LogChannelInfoPtr LogDataSourceGlobal::getMathsInfo(std::uint64_t)
{
    return nullptr;
}

void LogDataSourceGlobal::onActiveChanged(bool) {}

void LogDataSourceGlobal::setLapBeacon(std::uint8_t) {}

} // namespace ryn
