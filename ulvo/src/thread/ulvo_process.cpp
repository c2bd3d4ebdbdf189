#include "ulvo_process.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_guiqueue.h"
#include "ulvo_stringarg.h"

#include "os/spawn.h"
#include "os/win32_error.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <utility>

namespace ulvo
{
namespace
{

enum Watched : std::size_t
{
    kStdout,
    kStderr,
    kChild,
    kStop,
};

bool isFinal(ProcessStatus status)
{
    return status >= ProcessStatus::StartFailed;
}

std::vector<std::string> utf8(const String& first, const std::vector<String>& rest)
{
    std::vector<std::string> texts{toUtf8(first)};
    for (const String& text : rest)
        texts.push_back(toUtf8(text));
    return texts;
}

[[noreturn]] void throwStartError(int err)
{
    throw WinApiException("CreateProcess", platform::win32ErrorFromErrno(err));
}

ProcessStatus endStatus(ProcessStatus current, std::uint32_t exitCode)
{
    if (current == ProcessStatus::Terminating)
        return ProcessStatus::Terminated;
    if (current == ProcessStatus::CloseRequested)
        return ProcessStatus::Closed;
    if (exitCode >= 0x80000000u && exitCode <= 0xCFFFFFFFu)
        return ProcessStatus::Crashed;
    return ProcessStatus::Exited;
}

} // namespace

void PipePair::create(platform::PipeDirection direction)
{
    close();
    if (const int err = platform::createPipe(direction, child_, parent_))
        throw WinApiException(translate("CreateNamedPipe"), platform::win32ErrorFromErrno(err));
}

void PipePair::close() noexcept
{
    child_.reset();
    parent_.reset();
}

void ProcessPipeReader::open()
{
    pipe_.create(platform::PipeDirection::ParentReads);
    ended_ = false;
    buffer_.resize(kBufferSize);
}

void ProcessPipeReader::close() noexcept
{
    pipe_.close();
}

std::size_t ProcessPipeReader::collect()
{
    const int fd = watchedEnd();
    if (fd < 0 || buffer_.empty())
        return 0;
    const long count = platform::readPipe(fd, buffer_.data(), buffer_.size());
    if (count == -EAGAIN)
        return 0;
    if (count <= 0)
    {
        // The end of the stream, or a failure after which nothing more will come.
        ended_ = true;
        return 0;
    }
    const bool announce = output_.empty();
    output_.append(buffer_.data(), static_cast<std::size_t>(count));
    // Once per batch: after a consumer took the output, the next data announces itself again.
    if (announce)
        gui::wx::GuiThreadQueue::post(dataAvailable);
    return static_cast<std::size_t>(count);
}

int ProcessPipeReader::watchedEnd() const noexcept
{
    return ended_ ? -1 : pipe_.parentEnd();
}

ProcessMonitorThread::ProcessMonitorThread(Process& process) : process_(process)
{
    if (const int err = stop_.open())
        throw WinApiException("CreateEvent", platform::win32ErrorFromErrno(err));
}

ProcessMonitorThread::~ProcessMonitorThread()
{
    // The base only joins; a run waiting for the child must be woken first.
    requestStop();
    joinAndRelease();
}

void ProcessMonitorThread::start()
{
    stop_.reset();
    Thread::start();
}

void ProcessMonitorThread::run()
{
    std::vector<bool> ready;
    for (;;)
    {
        if (!platform::waitReadable(process_.watchedDescriptors(stop_.fd()), ready))
            continue;
        if (ready[kStop])
            return;
        if (ready[kStdout])
            process_.collect(process_.stdout_);
        if (ready[kStderr])
            process_.collect(process_.stderr_);
        if (ready[kChild])
            break;
    }
    process_.drain(process_.stdout_);
    process_.drain(process_.stderr_);
    gui::wx::GuiThreadQueue::post(finished);
}

void ProcessMonitorThread::onStopRequest()
{
    stop_.set();
}

Process::~Process()
{
    if (monitor_)
    {
        if (processFd_.valid())
        {
            status_ = ProcessStatus::Terminating;
            ::kill(static_cast<pid_t>(processId_), SIGKILL);
        }
        // Its run ends with the child.
        monitor_->joinAndRelease();
        monitor_.reset();
        if (processFd_.valid())
            platform::reapChild(static_cast<pid_t>(processId_));
    }
}

void Process::start(const String& program, const std::vector<String>& arguments)
{
    if (processFd_.valid() && status_ < ProcessStatus::CloseRequested)
        throw Exception(translate("Process already running"));
    if (monitor_)
    {
        // A previous run whose end was not processed yet.
        monitor_->joinAndRelease();
        finish();
    }
    status_ = ProcessStatus::Starting;
    try
    {
        launch(program, arguments);
        status_ = ProcessStatus::Running;
    }
    catch (...)
    {
        status_ = ProcessStatus::StartFailed;
        stdin_.close();
        stdout_.close();
        stderr_.close();
        throw;
    }
}

void Process::launch(const String& program, const std::vector<String>& arguments)
{
    stdin_.create(platform::PipeDirection::ParentWrites);
    stdout_.open();
    // Merged, both streams of the child share the standard-output pipe.
    if (mergeStderr)
        stderr_.close();
    else
        stderr_.open();

    platform::SpawnOptions options;
    options.input = stdin_.childEnd();
    options.output = stdout_.pipe_.childEnd();
    options.error = mergeStderr ? options.output : stderr_.pipe_.childEnd();
    commandLine_ = utf8(program, arguments);
    pid_t pid = 0;
    if (const int err = platform::spawnProgram(commandLine_, options, pid))
        throwStartError(err);
    processId_ = static_cast<std::uint32_t>(pid);
    // Our copies of the child's ends would keep its pipes from ever reporting their end.
    stdin_.closeChildEnd();
    stdout_.pipe_.closeChildEnd();
    stderr_.pipe_.closeChildEnd();
    try
    {
        watch();
    }
    catch (...)
    {
        abandonChild();
        throw;
    }
}

void Process::watch()
{
    if (const int err = platform::openProcessFd(static_cast<pid_t>(processId_), processFd_))
        throwStartError(err);
    auto monitor = std::make_unique<ProcessMonitorThread>(*this);
    monitor->finished.connect(this, [this] { finish(); });
    monitor_ = std::move(monitor);
    monitor_->start();
}

// A child started but not watched must not run on unseen, nor stay a zombie.
void Process::abandonChild() noexcept
{
    ::kill(static_cast<pid_t>(processId_), SIGKILL);
    platform::reapChild(static_cast<pid_t>(processId_));
    processFd_.reset();
}

void Process::finish()
{
    if (isFinal(status_))
        return;
    // A slot may drop the last counted reference; the object lives until the step is done. An
    // object nobody counts is its owner's to delete, and counting it here would delete it.
    const RefCountedGuardedPtr<Process> keep(strongCount() > 0 ? this : nullptr);
    if (processFd_.valid())
    {
        const std::optional<int> waitStatus = platform::reapChild(static_cast<pid_t>(processId_));
        exitCode_ = waitStatus
                        ? platform::exitCodeFromWaitStatus(*waitStatus, status_ == ProcessStatus::Terminating)
                        : 0xFFFFFFFFu;
    }
    status_ = endStatus(status_, exitCode_);
    if (monitor_)
    {
        monitor_->stop();
        monitor_.reset();
        releaseRun();
    }
    statusChanged(static_cast<int>(exitCode_), status_);
}

// The standard input stays open until the next start.
void Process::releaseRun() noexcept
{
    processFd_.reset();
    RecursiveLock::ScopedLock hold(lock_);
    stdout_.close();
    stderr_.close();
}

std::string Process::takeOutput()
{
    return take(stdout_);
}

std::string Process::takeErrorOutput()
{
    return take(stderr_);
}

std::string Process::take(ProcessPipeReader& reader)
{
    RecursiveLock::ScopedLock hold(lock_);
    // What has arrived by now, but not a stream a fast child refills as quickly as it is read.
    for (std::size_t taken = 0; taken < ProcessPipeReader::kBufferSize;)
    {
        const std::size_t count = reader.collect();
        if (count == 0)
            break;
        taken += count;
    }
    return std::exchange(reader.output_, std::string());
}

std::size_t Process::writeInput(std::string_view bytes)
{
    const int fd = stdin_.parentEnd();
    if (fd < 0)
        throw WinApiException(translate("Cannot write to the process input."), platform::kErrorInvalidHandle);
    const long count = platform::writePipe(fd, bytes.data(), bytes.size());
    if (count == -EAGAIN)
        return 0;
    if (count < 0)
        throw WinApiException(translate("Cannot write to the process input."),
                              platform::win32ErrorFromErrno(static_cast<int>(-count)));
    return static_cast<std::size_t>(count);
}

void Process::closeInput() noexcept
{
    stdin_.close();
}

void Process::terminate()
{
    if (!processFd_.valid())
        return;
    status_ = ProcessStatus::Terminating;
    ::kill(static_cast<pid_t>(processId_), SIGKILL);
}

std::size_t Process::collect(ProcessPipeReader& reader)
{
    RecursiveLock::ScopedLock hold(lock_);
    return reader.collect();
}

// After the child ended: what is still in the pipe, but not what a surviving grandchild keeps
// writing into it.
void Process::drain(ProcessPipeReader& reader)
{
    while (collect(reader) == ProcessPipeReader::kBufferSize)
    {
    }
}

std::vector<int> Process::watchedDescriptors(int stopEvent)
{
    RecursiveLock::ScopedLock hold(lock_);
    std::vector<int> fds(4);
    fds[kStdout] = stdout_.watchedEnd();
    fds[kStderr] = stderr_.watchedEnd();
    fds[kChild] = processFd_.get();
    fds[kStop] = stopEvent;
    return fds;
}

void startDetachedProcess(const String& program, const std::vector<String>& arguments)
{
    platform::SpawnOptions options;
    options.error = platform::kNullStream;
    options.newSession = true;
    pid_t pid = 0;
    if (const int err = platform::spawnProgram(utf8(program, arguments), options, pid))
        throwStartError(err);
    platform::reapInBackground(pid);
}

bool runElevated(const String& file, const std::vector<String>& arguments)
{
    std::vector<std::string> rest;
    for (const String& argument : arguments)
        rest.push_back(toUtf8(argument));
    const std::vector<std::string> command =
        platform::elevationCommand(toUtf8(fs::programFolder()), toUtf8(file), rest);
    if (command.empty())
        return false;
    platform::SpawnOptions options;
    options.folder = toUtf8(fs::parentPath(fromUtf8(command[1].c_str())));
    pid_t pid = 0;
    if (platform::spawnProgram(command, options, pid) != 0)
        return false;
    platform::reapInBackground(pid);
    return true;
}

} // namespace ulvo
