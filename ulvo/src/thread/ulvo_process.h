#pragma once
// Child processes whose output is collected while they run and whose end is reported on the GUI
// thread, plus detached and elevated starts.
#include "ulvo_guarded.h"
#include "ulvo_lock.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include "os/process.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo
{

// Values from Starting to Terminating describe a run in progress; StartFailed and above are final.
enum class ProcessStatus : std::int32_t
{
    NotStarted = 0,
    Starting = 1,
    Running = 2,
    CloseRequested = 3,
    Terminating = 4,
    StartFailed = 6,
    Closed = 7,
    Terminated = 8,
    Crashed = 9,
    Exited = 10,
};

// The two ends of one pipe: the child's and the parent's, each -1 when not held.
class PipePair
{
public:
    // A fresh pipe in place of any ends held before. Throws WinApiException on failure.
    void create(platform::PipeDirection direction);
    int childEnd() const noexcept { return child_.get(); }
    int parentEnd() const noexcept { return parent_.get(); }
    void closeChildEnd() noexcept { child_.reset(); }
    void close() noexcept;

private:
    platform::UniqueFd child_;
    platform::UniqueFd parent_;
};

class Process;

// Collects one output stream of the child.
class ProcessPipeReader
{
public:
    static constexpr std::size_t kBufferSize = 1048576;

    // Posted to the GUI thread when output arrives while none is waiting to be taken.
    Signal0 dataAvailable;

private:
    friend class Process;

    void open();
    void close() noexcept;
    // What the pipe holds now, appended to the output; returns the byte count.
    std::size_t collect();
    // The descriptor to watch, -1 once the stream has ended.
    int watchedEnd() const noexcept;

    PipePair pipe_;
    bool ended_ = false;
    std::vector<char> buffer_;
    // The bytes exactly as the child wrote them.
    std::string output_;
};

// Watches one run of a child: collects its output as it arrives and posts `finished` to the GUI
// thread after the child ended.
class ProcessMonitorThread : public Thread
{
public:
    // Throws WinApiException when the stop event cannot be made.
    explicit ProcessMonitorThread(Process& process);
    ~ProcessMonitorThread() override;

    void start() override;

    Signal0 finished;

protected:
    void run() override;
    void onStopRequest() override;

private:
    Process& process_;
    platform::WakeEvent stop_;
};

class Process : public RefCountedGuardedObject
{
public:
    Process() = default;
    // Kills a child that still runs and waits for it; emits no status.
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Set before start: the child's standard error goes into the standard-output pipe.
    bool mergeStderr = false;

    // Emitted on the GUI thread once per finished run, with the exit code and the final status.
    Signal2<int, ProcessStatus> statusChanged;

    // Starts `program` (looked up on PATH unless it holds a slash) with `arguments`, never through
    // a shell; returns once it runs. Throws Exception "Process already running" while a child
    // runs, WinApiException when it cannot be started; the status is then StartFailed.
    void start(const String& program, const std::vector<String>& arguments = {});

    // Returns and clears the standard output collected so far.
    std::string takeOutput();
    // The same for standard error when it is not merged.
    std::string takeErrorOutput();

    // Writes as much of `bytes` to the child's standard input as its pipe takes now, without
    // blocking, and returns that count. Throws WinApiException when the input is closed or the
    // child no longer reads it.
    std::size_t writeInput(std::string_view bytes);
    // Ends the child's standard input.
    void closeInput() noexcept;

    // Kills a running child; its end is reported as Terminated with exit code 64206.
    void terminate();

    ProcessPipeReader& stdoutReader() noexcept { return stdout_; }
    ProcessPipeReader& stderrReader() noexcept { return stderr_; }

    ProcessStatus status() const noexcept { return status_; }
    // Of the last finished run.
    std::uint32_t exitCode() const noexcept { return exitCode_; }
    std::uint32_t processId() const noexcept { return processId_; }

private:
    friend class ProcessMonitorThread;

    void launch(const String& program, const std::vector<String>& arguments);
    void watch();
    void abandonChild() noexcept;
    void finish();
    void releaseRun() noexcept;

    std::size_t collect(ProcessPipeReader& reader);
    void drain(ProcessPipeReader& reader);
    std::string take(ProcessPipeReader& reader);
    std::vector<int> watchedDescriptors(int stopEvent);

    RecursiveLock lock_;
    std::vector<std::string> commandLine_;
    platform::UniqueFd processFd_;
    PipePair stdin_;
    ProcessPipeReader stdout_;
    ProcessPipeReader stderr_;
    std::uint32_t processId_ = 0;
    ProcessStatus status_ = ProcessStatus::NotStarted;
    std::unique_ptr<ProcessMonitorThread> monitor_;
    std::uint32_t exitCode_ = 0;
};

// Starts a program that keeps no connection to the caller: no shared streams, a session of its
// own. Throws WinApiException "CreateProcess" on failure.
void startDetachedProcess(const String& program, const std::vector<String>& arguments = {});

// Starts `file`, a program inside the program folder, with administrator rights through pkexec.
// False, without an exception, when the file is refused or pkexec cannot be started.
bool runElevated(const String& file, const std::vector<String>& arguments = {});

} // namespace ulvo
