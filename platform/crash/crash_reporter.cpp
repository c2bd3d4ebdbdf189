/*
 * Leaves a report folder behind when the process dies of a fatal signal or through std::terminate.
 * install creates the parent folder, copies the settings into static buffers and hooks the signals
 * and the terminate handler. The terminate hook records a reason and aborts, so both routes meet
 * in onFatalSignal, which writes report.txt, copies the added files beside it and lets the default
 * action end the process. The signal path works from g_state with raw system calls and fixed
 * buffers, since the crashed code may hold the heap's lock. Each further thread calls
 * installOnCurrentThread to get an alternate stack.
 */
#include "crash/crash_reporter.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform::crash
{
namespace
{

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kMaxFiles = 8;
// The handler's frames must fit in this: three path buffers of just over 4 KB each and 128 frame
// pointers. The 16 KB copy buffer is static and takes no room here.
constexpr std::size_t kAltStackSize = 64 * 1024;

// Both texts are terminated, because addFile refuses a path or name that does not fit.
struct AttachedFile
{
    char path[kPathMax];
    char name[256];
};

// Everything the handler reads is copied here at install time: it may not allocate.
struct ReporterState
{
    char folder[kPathMax];
    char program[512];
    AttachedFile files[kMaxFiles];
    // Slots below this count are complete; the handler reads no others.
    std::atomic<std::size_t> fileCount{0};
    // Stays empty unless onTerminate ran, and writeReport then leaves out the Reason line.
    char reason[1024];
    // Same order as kFatalSignals: entry i is the action that signal i had before install.
    struct sigaction previous[kSignalCount];
    std::terminate_handler previousTerminate = nullptr;
    std::atomic<bool> installed{false};
};

ReporterState g_state;
// Set by the first report and not cleared, so a process writes one report at most. A different
// fatal signal raised while reporting also turns back here instead of recursing.
std::atomic_flag g_reporting = ATOMIC_FLAG_INIT;
// Null while the thread has no alternate stack from installOnCurrentThread.
thread_local void* t_altStack = nullptr;

// Copies the text with its terminator or leaves the target untouched: a 512-byte target takes at
// most 511 characters.
bool copyText(char* target, std::size_t size, const std::string& text)
{
    if (text.size() + 1 > size)
        return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

std::size_t textLength(const char* text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Goes on after short writes and interrupted calls; on another error it drops the rest, as a
// crashing process has nobody to tell.
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, textLength(text));
}

// Decimal digits of `value` into `out`; returns the end.
char* appendNumber(char* out, unsigned long long value)
{
    // Digits come out lowest first and are then reversed: 305 gives 5, 0, 3. The do loop makes 0
    // print as "0", and 24 bytes hold the 20 digits of the largest 64-bit value.
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    *out = '\0';
    return out;
}

char* appendText(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    *out = '\0';
    return out;
}

void writeNumber(int fd, unsigned long long value)
{
    char buffer[24];
    appendNumber(buffer, value);
    writeText(fd, buffer);
}

void writeHex(int fd, unsigned long long value)
{
    char buffer[19] = "0x";
    // Takes four bits at a time from the top, with leading zeros kept: 0x1f becomes
    // 0x000000000000001f.
    for (int i = 0; i < 16; ++i)
        buffer[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    buffer[18] = '\0';
    writeText(fd, buffer);
}

const char* signalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            name = p + 1;
    return name;
}

void copyFileInto(const AttachedFile& file, const char* reportFolder)
{
    // Room for the report folder, a slash and a name of up to 255 characters.
    char target[kPathMax + 300];
    char* end = appendText(target, reportFolder);
    end = appendText(end, "/");
    appendText(end, file.name);
    const int in = ::open(file.path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return;
    // O_EXCL keeps what is already there: of two added files with the same base name, the first is
    // copied and the second skipped.
    const int out = ::open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out >= 0)
    {
        // Static to spare the alternate stack; g_reporting lets a single thread get this far, so
        // it is not shared.
        static char buffer[16384];
        for (;;)
        {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            writeAll(out, buffer, static_cast<std::size_t>(n));
        }
        ::close(out);
    }
    ::close(in);
}

void writeReport(int fd, int signal, const siginfo_t* info, const char* stamp)
{
    writeText(fd, "Crash report\nProgram: ");
    writeText(fd, g_state.program);
    writeText(fd, "\nTime (UTC): ");
    writeText(fd, stamp);
    writeText(fd, "\nProcess: ");
    writeNumber(fd, static_cast<unsigned long long>(::getpid()));
    writeText(fd, "\nThread: ");
    writeNumber(fd, static_cast<unsigned long long>(::syscall(SYS_gettid)));
    writeText(fd, "\nSignal: ");
    writeNumber(fd, static_cast<unsigned long long>(signal));
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\n");
    if (info)
    {
        writeText(fd, "Code: ");
        // Goes through unsigned, so a negative code, which marks a signal sent by a process,
        // prints wrapped: -6 shows as 4294967290.
        writeNumber(fd, static_cast<unsigned long long>(static_cast<unsigned>(info->si_code)));
        writeText(fd, "\nAddress: ");
        writeHex(fd, reinterpret_cast<unsigned long long>(info->si_addr));
        writeText(fd, "\n");
    }
    if (g_state.reason[0])
    {
        writeText(fd, "Reason: ");
        writeText(fd, g_state.reason);
        writeText(fd, "\n");
    }
    writeText(fd, "Backtrace:\n");
    void* frames[128];
    // backtrace_symbols_fd writes straight to the descriptor, where backtrace_symbols would
    // allocate its result.
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
}

void report(int signal, const siginfo_t* info)
{
    if (g_reporting.test_and_set())
        return; // another thread is already writing the report
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char stamp[16];
    formatUtcStamp(now.tv_sec, stamp);
    char folder[kPathMax + 64];
    char* end = appendText(folder, g_state.folder);
    end = appendText(end, "/");
    end = appendText(end, stamp);
    end = appendText(end, "-");
    appendNumber(end, static_cast<unsigned long long>(::getpid()));
    // An existing folder is accepted; without any folder there is nowhere to write, and the signal
    // still ends the process.
    if (::mkdir(folder, 0700) != 0 && errno != EEXIST)
        return;
    char reportPath[kPathMax + 80];
    appendText(appendText(reportPath, folder), "/report.txt");
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
    {
        writeReport(fd, signal, info, stamp);
        ::close(fd);
    }
    // Comes after report.txt is closed, so trouble with an added file cannot cost the report
    // itself.
    const std::size_t files = g_state.fileCount.load();
    for (std::size_t i = 0; i < files; ++i)
        copyFileInto(g_state.files[i], folder);
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    report(signal, info);
    // The default action ends the process with this signal once the handler returns: a fault
    // repeats, a raised signal is pending.
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

void onTerminate()
{
    // Not a signal handler: naming the exception may allocate.
    const char* text = "std::terminate";
    std::string what;
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            what = std::string("std::terminate after an exception: ") + e.what();
        }
        catch (...)
        {
            what = "std::terminate after an unknown exception";
        }
        text = what.c_str();
    }
    // Copies at most 1023 characters; the last byte of the static buffer stays zero and ends a
    // longer text. This must precede abort, whose SIGABRT makes the handler read it.
    std::strncpy(g_state.reason, text, sizeof g_state.reason - 1);
    std::abort();
}

// Takes absolute paths only and creates one level at a time: "/a/b" makes "/a", then "/a/b".
bool makeFolders(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1))
    {
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    struct stat info
    {
    };
    // mkdir answers EEXIST for a plain file too, so the last level is checked to be a directory.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// Writes 15 characters and a terminator, so `out` needs 16 bytes: 0 gives 19700101T000000. The
// division rounds down for times before 1970: -1 is day -1 with 86399 seconds left, 23:59:59 on 31
// December 1969.
void formatUtcStamp(long long seconds, char* out)
{
    // Days to civil date (Howard Hinnant's algorithm), in plain arithmetic.
    long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long rest = seconds - days * 86400;
    // Counts days from 1 March of year 0, which puts the leap day at the end of a year. Day 0
    // becomes 719468: era 4, year 369 of it, day 306.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    // Months count from March, so 10 and 11 are January and February of the next civil year. Day
    // 306 gives month 10, hence January, and the year 369 + 1600 + 1 = 1970.
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const long long fields[] = {year, month, day, rest / 3600, rest / 60 % 60, rest % 60};
    const int widths[] = {4, 2, 2, 2, 2, 2};
    char* p = out;
    for (int i = 0; i < 6; ++i)
    {
        if (i == 3)
            *p++ = 'T';
        long long value = fields[i] < 0 ? 0 : fields[i];
        // Fills each field from its right end, which gives the leading zeros.
        for (int d = widths[i] - 1; d >= 0; --d)
        {
            p[d] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        p += widths[i];
    }
    *p = '\0';
}

bool install(const ReporterSettings& settings, std::string& error)
{
    if (!makeFolders(settings.reportFolder))
    {
        error = "Cannot create the crash report folder " + settings.reportFolder;
        return false;
    }
    const std::string program = settings.appName + " " + settings.appVersion;
    if (!copyText(g_state.folder, sizeof g_state.folder, settings.reportFolder) ||
        !copyText(g_state.program, sizeof g_state.program, program))
    {
        error = "Crash reporter settings are too long";
        return false;
    }
    // The first backtrace loads the unwinder, which allocates: never inside the handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);
    installOnCurrentThread();
    // A repeated call has renewed the folder and program texts by now and stops here; hooking
    // again would save our own handler as the previous one.
    if (g_state.installed.exchange(true))
        return true;
    struct sigaction action
    {
    };
    action.sa_sigaction = onFatalSignal;
    // SA_ONSTACK lets the handler run after a stack overflow, on threads that have an alternate
    // stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i)
    {
        if (::sigaction(kFatalSignals[i], &action, &g_state.previous[i]) != 0)
        {
            error = std::string("Cannot install the handler of ") + signalName(kFatalSignals[i]);
            // Puts back the signals already hooked, so a failed install leaves none of them
            // changed.
            for (std::size_t j = 0; j < i; ++j)
                ::sigaction(kFatalSignals[j], &g_state.previous[j], nullptr);
            g_state.installed = false;
            return false;
        }
    }
    g_state.previousTerminate = std::set_terminate(onTerminate);
    return true;
}

void uninstall()
{
    if (!g_state.installed.exchange(false))
        return;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &g_state.previous[i], nullptr);
    std::set_terminate(g_state.previousTerminate);
}

bool isInstalled()
{
    return g_state.installed;
}

// Notes the path only; the content is read at the time of the crash. Answers false when eight
// files are held or a text is too long. Calls must not overlap, since the slot is chosen before
// the count moves.
bool addFile(const std::string& path, const std::string& description)
{
    const std::size_t index = g_state.fileCount.load();
    if (index >= kMaxFiles)
        return false;
    AttachedFile& file = g_state.files[index];
    if (!copyText(file.path, sizeof file.path, path) ||
        !copyText(file.name, sizeof file.name, baseName(path.c_str())))
        return false;
    // Raised after the slot is filled, so a crash in between does not see a half-written entry.
    g_state.fileCount = index + 1;
    return true;
}

// Does nothing on a thread that already has its stack. On failure the thread goes without one, and
// the handler runs on its normal stack.
void installOnCurrentThread()
{
    if (t_altStack)
        return;
    void* memory = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    if (::sigaltstack(&stack, nullptr) != 0)
    {
        ::munmap(memory, kAltStackSize);
        return;
    }
    t_altStack = memory;
}

// To be called before a thread ends, as nothing else unmaps its stack. The stack is disabled
// before the unmapping, so that no signal is delivered onto memory that is gone.
void uninstallFromCurrentThread()
{
    if (!t_altStack)
        return;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    ::sigaltstack(&disable, nullptr);
    ::munmap(t_altStack, kAltStackSize);
    t_altStack = nullptr;
}

} // namespace platform::crash
