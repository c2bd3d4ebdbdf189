#pragma once
// Trimming a log to a time range and a set of its channels: the channel list the dialog marks,
// the options it keeps, and the worker that has the log's data source write the new log.
#include "log_datasource.h"
#include "log_file.h"
#include "views_datarange.h"

#include "ulvo_elementmodel.h"
#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ryn
{

struct TrimLogChannel
{
    bool exported = true;
    ulvo::String name;
};

// One column, "Channel": the name; sorting folds case.
class TrimLogChannelTraits : public ulvo::ModelTraits<TrimLogChannel>
{
public:
    TrimLogChannelTraits();
    ulvo::String getDisplayText(const TrimLogChannel& row, int column) const override;
};

using TrimLogChannelList = ulvo::DequeModel<TrimLogChannel, TrimLogChannelTraits>;

struct TrimLogOptions
{
    TrimLogOptions();

    TrimLogChannelList channels;
    ulvo::String outputPath;
    ulvo::String notesText;
    ulvo::String notesMetadata;
    DataRange rangeSelection;

    // The marked names, in list order, hidden rows included.
    std::vector<ulvo::String> exportedNames() const;
};

// What the worker keeps of the options: the dialog may change them while it runs.
struct TrimLogRun
{
    std::vector<ulvo::String> channelNames;
    ulvo::String outputPath;
    ulvo::String notesText;
    ulvo::String notesMetadata;

    static TrimLogRun of(const TrimLogOptions& options);
};

// Refuses to write over the log it trims or over any log its project holds open, under whatever
// name the output gives it.
class TrimLogThread : public ulvo::Thread
{
public:
    // GUI thread: notes the paths of the logs open in the log file's project.
    TrimLogThread(const TrimLogOptions& options, const LogFilePtr& logFile, TimeValue start, TimeValue end);
    ~TrimLogThread() override;

    // After the thread has been joined.
    bool succeeded() const { return m_succeeded.load() != 0; }
    // Why the writer failed, when it said; read once the run completed.
    ulvo::String errorText() const { return m_error; }
    LogExportRequest request() const;

    // GUI thread only: the fraction done, once per whole percent; then one completion per run.
    ulvo::Signal<double> progress;
    ulvo::Signal<> completed;

    // The writer's callback, on the worker.
    void reportProgress(double fraction);

protected:
    void run() override;

private:
    void onWakeUp();
    void wake();
    // Throws when the output is one of the open logs.
    void refuseOpenLogs() const;

    TrimLogRun m_run;
    std::vector<ulvo::String> m_openLogs;
    ulvo::String m_error;
    LogFilePtr m_logFile;
    TimeValue m_start;
    TimeValue m_end;
    std::atomic<std::int32_t> m_finished{0};
    std::atomic<std::int32_t> m_succeeded{0};
    std::atomic<std::int32_t> m_progressPending{0};
    std::atomic<std::int32_t> m_lastPercent{0};
    ulvo::Signal<> m_wakeUp;
};

} // namespace ryn
