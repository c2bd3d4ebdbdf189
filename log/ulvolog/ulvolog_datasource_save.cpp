/*
 * Writes the selected runs' markers back into their marker items and then saves the session, to
 * the given path or to the session's own. save takes the locks, settles the reads ahead and calls
 * storeMarkers, which shares out a time-sorted copy of the markers among the runs. A failure while
 * storing or saving comes back as false, with a message if the caller passed a place for it.
 */
#include "ulvolog_datasource.h"

#include "log_storagesave.h"

#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <filesystem>

#include <wx/app.h>

namespace ryn
{

namespace
{

// Only picks the message after a failed save, so a target that is missing or cannot be queried
// counts as not read-only. Just the owner's write bit is tested: mode 0444 gives true, 0644 false.
bool ulvoSaveTargetReadOnly(const ulvo::String& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path.ToStdWstring(), error);
    if (error || !std::filesystem::exists(status))
        return false;
    return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

void ulvoSaveWarnOutside(std::size_t count)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Warning,
                      std::to_string(count) + " markers lie outside every log run: kept in the nearest run");
}

// A folder that cannot be made leaves the library its own; the save goes on.
void ulvoSaveUseProgramTempFolder()
{
    try
    {
        setStorageTempFolder();
    }
    catch (const ulvo::Exception& e)
    {
        if (ulvo::logging::Logger* logger = ulvo::logging::logger())
            logger->write(ulvo::logging::Level::Warning, e.message().ToStdString());
    }
}

} // namespace

// Each run takes the markers within its time span; those before the first run or after the
// last go to that run rather than being lost.
void LogDataSourceUlvoLog::storeMarkers()
{
    // With no marker info the list is empty, yet writeMarkers still runs for each run and so
    // clears its old marker items.
    const ulvo::RCPtr<LogDataMarkerInfo> info = getMarkerInfo();
    std::deque<Marker> markers = info ? info->markers : std::deque<Marker>();
    // partition_point below needs the order by time; the stable sort keeps markers of equal time
    // in their given order.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.time < b.time; });
    const auto before = [&markers](std::int64_t time)
    {
        return std::partition_point(markers.begin(), markers.end(),
                                    [time](const Marker& m) { return m.time < time; });
    };
    // The caller must have checked that a run is selected: with none, size() - 1 would wrap.
    const std::size_t last = m_selectedRuns.size() - 1;
    std::size_t outside = 0;
    for (std::size_t k = 0; k <= last; ++k)
    {
        const SelectedRun& selected = m_selectedRuns[k];
        // Spans are half open. With a single run starting at 1000 and lasting 500, a marker at
        // 1499 lies inside, while those at 999 and 1500 are still written to it but counted as
        // outside.
        const std::int64_t end = selected.startOffset + selected.run->durationNs();
        const auto first = k == 0 ? markers.begin() : before(selected.startOffset);
        const auto stop = k == last ? markers.end() : before(end);
        if (k == 0)
            outside += static_cast<std::size_t>(before(selected.startOffset) - markers.begin());
        if (k == last)
            outside += static_cast<std::size_t>(markers.end() - before(end));
        selected.run->writeMarkers(first, stop, m_lapBeacon, selected.startOffset);
    }
    if (outside != 0)
        ulvoSaveWarnOutside(outside);
}

bool LogDataSourceUlvoLog::save(ulvo::String* error, const ulvo::String& path)
{
    if (wxAppConsole::GetInstance())
        ulvoSaveUseProgramTempFolder();
    SourceWriteLock writeGuard(*this);
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    settleReadsAhead();
    const ulvo::String target = path.empty() ? m_session.path() : path;
    if (target.empty())
    {
        if (error)
            *error = ulvo::translate("Invalid filename");
        return false;
    }
    try
    {
        // The markers must be in the session's items before it is saved.
        if (!m_selectedRuns.empty())
            storeMarkers();
        const bool saved = m_session.save(target);
        if (!saved && error)
            *error = ulvoSaveTargetReadOnly(target) ? ulvo::translate("'%0' is read only.").arg(target)
                                                    : ulvo::translate("Failed to save '%0'").arg(target);
        return saved;
    }
    catch (const ulvo::Exception& e)
    {
        if (error)
            *error = e.message();
    }
    catch (const std::exception& e)
    {
        if (error)
            *error = ulvo::String(e.what());
    }
    return false;
}

} // namespace ryn
