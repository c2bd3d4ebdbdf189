#include "track_trimlog.h"

#include "log_fileaccessexception.h"
#include "log_logfilesource.h"

#include "ulvo_exception.h"
#include "ulvo_fs_query.h"
#include "ulvo_guiqueue.h"
#include "ulvo_logging.h"

namespace ryn
{

namespace
{

// The log's own path, then those of every log its project lists.
std::vector<ulvo::String> openLogPaths(const LogFile* logFile)
{
    std::vector<ulvo::String> paths;
    if (!logFile)
        return paths;
    paths.push_back(logFile->getFileName());
    if (auto* project = dynamic_cast<LogFileSource*>(logFile->getProvider()))
        for (std::uint64_t i = 0; i < project->getLogFileCount(); ++i)
            if (const LogFile* open = project->getLogFile(static_cast<unsigned>(i)))
                paths.push_back(open->getFileName());
    return paths;
}

} // namespace

TrimLogChannelTraits::TrimLogChannelTraits()
{
    addColumn(ulvo::translate(L"Channel")).textFunction = [](const TrimLogChannel& row) { return row.name; };
}

ulvo::String TrimLogChannelTraits::getDisplayText(const TrimLogChannel& row, int column) const
{
    return column == 0 ? row.name : ulvo::String();
}

TrimLogOptions::TrimLogOptions()
{
    rangeSelection.mode = DataRangeMode::Selection;
}

std::vector<ulvo::String> TrimLogOptions::exportedNames() const
{
    std::vector<ulvo::String> names;
    for (const TrimLogChannel& row : channels.elements())
        if (row.exported)
            names.push_back(row.name);
    return names;
}

TrimLogRun TrimLogRun::of(const TrimLogOptions& options)
{
    return {options.exportedNames(), options.outputPath, options.notesText, options.notesMetadata};
}

TrimLogThread::TrimLogThread(const TrimLogOptions& options, const LogFilePtr& logFile, TimeValue start,
                             TimeValue end)
    : m_run(TrimLogRun::of(options)), m_openLogs(openLogPaths(logFile.get())), m_logFile(logFile),
      m_start(start), m_end(end)
{
    m_wakeUp.connect(this, [this] { onWakeUp(); });
}

TrimLogThread::~TrimLogThread()
{
    stop();
}

LogExportRequest TrimLogThread::request() const
{
    LogExportRequest request;
    request.channelNames = m_run.channelNames;
    request.startTime = m_start.count();
    request.endTime = m_end.count();
    request.outputPath = m_run.outputPath;
    request.firstText = m_run.notesText;
    request.secondText = m_run.notesMetadata;
    return request;
}

void TrimLogThread::run()
{
    setName(L"TrimLog");
    m_succeeded = 0;
    try
    {
        if (const LogDataSourcePtr source = m_logFile ? m_logFile->getDataSource() : nullptr)
        {
            refuseOpenLogs();
            ProgressReport report{this, [](void* self, double fraction)
                                  { static_cast<TrimLogThread*>(self)->reportProgress(fraction); }};
            if (source->exportRange(request(), report, runningFlag()))
                m_succeeded = 1;
        }
    }
    catch (const LogFileAccessException&)
    {
    }
    catch (const std::exception& error)
    {
        m_error = ulvo::String::FromUTF8(error.what());
        // Any other failure of the writer ends the run as failed, and completion still comes.
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Error, "trim log failed", error.what());
    }
    m_finished = 1;
    wake();
}

void TrimLogThread::refuseOpenLogs() const
{
    // The file's identity, not its name: a hard link, a symbolic link or "dir/./log" is the log.
    const ulvo::fs::SameFileAs output(m_run.outputPath);
    if (!output.exists())
        return;
    for (const ulvo::String& path : m_openLogs)
        if (output(path))
            throw ulvo::Exception(ulvo::translate("Cannot overwrite a log file that is open."));
}

void TrimLogThread::reportProgress(double fraction)
{
    const auto percent = static_cast<std::int32_t>(fraction * 100.0);
    if (m_lastPercent.exchange(percent) == percent)
        return;
    if (m_progressPending.exchange(1) != 0)
        return;
    wake();
}

void TrimLogThread::wake()
{
    // One wake-up waiting is enough: it reads the newest percent and the end.
    ulvo::gui::wx::GuiThreadQueue::postOnce(m_wakeUp);
}

void TrimLogThread::onWakeUp()
{
    if (m_progressPending.exchange(0) != 0)
        progress(m_lastPercent.load() / 100.0);
    // A wake-up posted while an earlier one runs sees the same end: take it once.
    if (m_finished.exchange(0) != 0)
        completed();
}

} // namespace ryn
