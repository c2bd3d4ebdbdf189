/*
 * Presents the runs of one log document as a single source: the selected runs are laid end to end
 * on one time line, and channels of the same name become one slot with a segment per run. openImpl
 * builds this in a fixed order, since the slots, duration, markers and laps rest on the run list
 * that selectRuns leaves in m_selectedRuns. That list and the slots hold raw pointers into runs
 * the session owns, so they live no longer than the open session. The setters take the source's
 * write lock, then m_ownLock, and settle reads ahead before they touch the session.
 */
#include "ulvolog_datasource.h"

#include "ulvolog_checkedvalues.h"

#include "setup_loggersetupkps.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <filesystem>
#include <map>

namespace ryn
{

namespace
{

constexpr std::uint16_t kVidNotesComment = 1135;
constexpr std::uint16_t kVidNotesXml = 4008;

// Without a logger the warning is dropped, and opening goes on as usual.
void ulvoSourceWarnText(const std::string& text)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Warning, text);
}

// Being noreturn, it lets callers with a bool result end in this call without a return statement.
[[noreturn]] void ulvoSourceNotImplemented()
{
    throw ulvo::Exception(ulvo::translate("Not implemented for this log type"));
}

} // namespace

LogDataSourceUlvoLog::LogDataSourceUlvoLog(LogDataSourceHost* host) : LogDataSource(host) {}

LogDataSourceUlvoLog::~LogDataSourceUlvoLog() = default;

bool LogDataSourceUlvoLog::isStreamed()
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    return m_session.handle() && BL5_isStreamed(m_session.handle()) != 0;
}

void LogDataSourceUlvoLog::getNotesText(ulvo::String& text)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    // Cleared first, so that a document without a notes item gives an empty text and not what the
    // caller passed in.
    text.clear();
    if (const BL5_Item notes = m_session.notesItem())
        Brindle5::Item::readUtf16(notes, kVidNotesComment, text);
}

void LogDataSourceUlvoLog::getNotesXml(ulvo::String& text)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    text.clear();
    if (const BL5_Item notes = m_session.notesItem())
        Brindle5::Item::readUtf16(notes, kVidNotesXml, text);
}

void LogDataSourceUlvoLog::setNotesText(const ulvo::String& text)
{
    // Readers take no lock of their own: the source's keeps them out while the session changes.
    SourceWriteLock writeGuard(*this);
    // Taken after the write lock, in the same order as in the other setters and getLoggerSetup:
    // the opposite order in one of them could deadlock two threads.
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    // Unlike the getters, which accept a document without notes, a write creates the notes item
    // when there is none.
    BL5_setUtf16(m_session.notesItemOrCreate(), kVidNotesComment, Brindle5::toUtf16(text).c_str());
}

void LogDataSourceUlvoLog::setNotesXml(const ulvo::String& text)
{
    // Readers take no lock of their own: the source's keeps them out while the session changes.
    SourceWriteLock writeGuard(*this);
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    BL5_setUtf16(m_session.notesItemOrCreate(), kVidNotesXml, Brindle5::toUtf16(text).c_str());
}

void LogDataSourceUlvoLog::setLoggerVersion(const std::string& version)
{
    // Readers take no lock of their own: the source's keeps them out while the session changes.
    SourceWriteLock writeGuard(*this);
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    m_session.setNotesValue(L"notes/main/logger/version", ulvo::String(version));
}

void LogDataSourceUlvoLog::setLoggerSerial(const std::string& serial)
{
    // Readers take no lock of their own: the source's keeps them out while the session changes.
    SourceWriteLock writeGuard(*this);
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    m_session.setNotesValue(L"notes/main/logger/serial", ulvo::String(serial));
}

void LogDataSourceUlvoLog::updateChannelInfo(LogChannelInfoPtr info)
{
    info.reset();
    ulvoSourceNotImplemented();
}

bool LogDataSourceUlvoLog::getStoredRange(LogChannel&, std::uint64_t*, std::uint64_t*)
{
    // Neither output is written, so a caller must not read them after this false.
    return false;
}

std::int64_t LogDataSourceUlvoLog::getEndTime(LogChannel&)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    // The end of the joined runs, the same for every channel even if its own samples stop earlier.
    return m_duration;
}

bool LogDataSourceUlvoLog::convertToVmf(vmf::File&)
{
    ulvoSourceNotImplemented();
}

std::shared_ptr<LoggerSetup> LogDataSourceUlvoLog::getLoggerSetup()
{
    SourceWriteLock writeGuard(*this);
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    if (m_selectedRuns.empty())
        return nullptr;
    // The first run can stand for all: selectRuns takes more than one only when the runs share a
    // logger.
    return LoggerSetupKps::fromItem(m_selectedRuns.front().run->equipment());
}

bool LogDataSourceUlvoLog::exportRange(const LogExportRequest&, const ProgressReport&,
                                       const std::atomic<bool>&)
{
    ulvoSourceNotImplemented();
}

ulvo::String LogDataSourceUlvoLog::getFileExtension()
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    const std::wstring extension =
        std::filesystem::path(m_session.path().ToStdWstring()).extension().wstring();
    // The extension keeps its dot and is the last one only: "a.b.dat" gives ".dat". A path without
    // one falls back to the default.
    return extension.empty() ? ulvo::String(L".ulvolog") : ulvo::String(extension);
}

bool LogDataSourceUlvoLog::openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state)
{
    if (m_activationEnabled)
        clearActive();
    // The session reads no units; asking the host for them here would take its lock under
    // the source's write lock.
    if (!m_session.open(path))
    {
        error = m_session.errorText();
        return false;
    }
    // Loaded before stream data is read, so that blocks whose saved hash still holds can skip
    // hashing; closeImpl saves the set again.
    UlvoLogCheckedValues::load(path);
    // The steps below need at least one run: selectRuns subtracts one from the count, and the lap
    // beacon comes from the front run.
    if (m_session.runs().empty())
    {
        error = ulvo::translate("File does not contain any log runs.");
        return false;
    }
    if (!selectRuns(error))
        return false;
    buildChannelTable();
    m_duration = durationOfRuns();
    m_lapBeacon = m_selectedRuns.front().run->lapBeacon();
    m_savedLapBeacon = m_lapBeacon;
    loadMarkers();
    buildChannelTables(state);
    rebuildIndexes(state);
    buildLaps();
    return true;
}

bool LogDataSourceUlvoLog::selectRuns(ulvo::String& error)
{
    const auto& runs = m_session.runs();
    const bool all = m_session.runsShareLogger();
    if (!all)
        ulvoSourceWarnText("Log runs use different loggers: showing the first run only, leaving " +
                           std::to_string(runs.size() - 1) + " others");
    const std::size_t count = all ? runs.size() : 1;
    m_selectedRuns.clear();
    std::int64_t start = 0;
    for (std::size_t k = 0; k < count; ++k)
    {
        if (!runs[k])
        {
            error = ulvo::translate("Log run index %0 is not valid").arg(static_cast<unsigned long long>(k));
            return false;
        }
        // Each run starts where the one before ends: durations of 10, 5 and 20 s give starts of 0,
        // 10 and 15 s, held in nanoseconds.
        m_selectedRuns.push_back({runs[k].get(), start});
        start += runs[k]->durationNs();
    }
    return true;
}

std::int64_t LogDataSourceUlvoLog::durationOfRuns() const
{
    std::int64_t total = 0;
    for (const SelectedRun& selected : m_selectedRuns)
        total += selected.run->durationNs();
    return total;
}

// Works in two passes: the first gathers entries by name across the runs, the second numbers the
// samples, which needs every run's count in place.
void LogDataSourceUlvoLog::buildChannelTable()
{
    m_maths.clearChannels();
    m_slots.clear();
    std::map<ulvo::String, std::size_t> names;
    const std::size_t runCount = m_selectedRuns.size();
    for (std::size_t k = 0; k < runCount; ++k)
    {
        for (const auto& entry : m_selectedRuns[k].run->entries())
        {
            const LogChannelInfo::Ptr& definition = entry->info();
            // Maths channels are kept apart in m_maths and get no slot, so slot indexes count
            // stored channels only.
            if (definition->flags.maths)
            {
                m_maths.addChannel(definition);
                continue;
            }
            // The current slot count is the index a new name will get; for a known name emplace
            // changes nothing and returns the index stored earlier.
            const auto [found, added] = names.emplace(definition->name, m_slots.size());
            if (added)
                m_slots.push_back({nullptr, std::vector<UlvoLogSegment>(runCount), 0});
            UlvoLogChannelSlot& slot = m_slots[found->second];
            slot.segments[k].entry = entry.get();
            slot.segments[k].sampleCount = entry->sampleCount();
            slot.totalCount += entry->sampleCount();
        }
    }
    for (UlvoLogChannelSlot& slot : m_slots)
    {
        // Samples are numbered through all runs: counts of 100, 0 and 50 give first indexes 0, 100
        // and 100, and a total of 150. A run without the channel thus takes up no indexes.
        std::uint64_t first = 0;
        for (std::size_t k = 0; k < runCount; ++k)
        {
            slot.segments[k].runStart = m_selectedRuns[k].startOffset;
            slot.segments[k].firstIndex = first;
            first += slot.segments[k].sampleCount;
            // Described by the first run that has the channel, as a clone, because the total count
            // set below must not reach that run's own definition.
            if (!slot.info && slot.segments[k].entry)
                slot.info = LogChannelInfo::cloneWithoutOutputs(*slot.segments[k].entry->info());
        }
        // The info is set by now: a slot is only made for an entry, so at least one segment has
        // one.
        slot.info->setSampleCount(slot.totalCount);
    }
}

void LogDataSourceUlvoLog::loadMarkers()
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    ulvo::RCPtr<LogDataMarkerInfo> markers(new LogDataMarkerInfo());
    for (const SelectedRun& selected : m_selectedRuns)
        selected.run->readMarkers(*markers, selected.startOffset);
    // Markers were appended run by run, so their order over the whole time line is settled here.
    markers->sort();
    // Copied before the publish below, which moves the pointer away.
    m_savedMarkers = markers->markers;
    publishMarkers(std::move(markers));
}

void LogDataSourceUlvoLog::closeImpl()
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    // The slots point into the runs the session deletes: a late read finds no slot rather than
    // freed streams.
    m_slots.clear();
    m_selectedRuns.clear();
    // Taken before the session closes, as the save below still needs it; an empty path means there
    // is nothing to save under.
    const ulvo::String path = m_session.path();
    m_session.close();
    if (!path.empty())
        UlvoLogCheckedValues::save(path);
}

void LogDataSourceUlvoLog::getInfo(LogDataSourceInfo& info)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    info.channelCount = m_slots.size();
    info.mathsCount = m_maths.channelCount();
    info.duration = m_duration;
    info.lapBeacon = m_lapBeacon;
}

LogChannelInfoPtr LogDataSourceUlvoLog::getChannelInfo(std::uint64_t index)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    if (index >= m_slots.size() || !m_slots[index].info)
        return nullptr;
    // The caller gets its own clone, so changing it leaves the slot's info as it is.
    return LogChannelInfo::cloneWithoutOutputs(*m_slots[index].info);
}

LogChannelInfoPtr LogDataSourceUlvoLog::getMathsInfo(std::uint64_t index)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    return m_maths.getChannel(index);
}

void LogDataSourceUlvoLog::onStreamCachingChanged(bool streamCaching)
{
    // Only switching caching off needs work: the open document is then moved to RAM, after the
    // reads ahead have settled.
    if (streamCaching)
        return;
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    if (m_session.handle())
        BL5_moveToRam(m_session.handle());
}

} // namespace ryn
