#pragma once
// The crash reporter: on a fatal signal or std::terminate it writes a report folder
// "<reports>/<UTC time>-<pid>/" with report.txt (signal, program, backtrace) and copies of the
// attached files, then lets the signal's default action end the process. It sends nothing
// anywhere. The handler is async-signal-safe: it takes no lock and allocates nothing, so a crash
// while another thread holds the logger's lock still leaves a report.
#include <string>

namespace platform::crash
{

struct ReporterSettings
{
    // The folder the report folders go into; made (0700) when missing.
    std::string reportFolder;
    std::string appName;
    std::string appVersion;
};

// Installs the process-wide handlers (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, terminate) and
// the alternate signal stack of the calling thread. Returns false with `error` set when the
// folder cannot be made or a handler cannot be installed. A second call replaces the settings.
bool install(const ReporterSettings& settings, std::string& error);

// Restores the handlers found at install time; the alternate stacks stay until their threads
// remove them.
void uninstall();

bool isInstalled();

// Attaches a file (the program log) whose bytes are copied into every report, at crash time.
// Up to eight files; returns false when the list is full or the path is too long.
bool addFile(const std::string& path, const std::string& description);

// Gives the calling thread an alternate signal stack, so a stack overflow still reports; the
// removal frees it. Threads call these from their start and exit hooks.
void installOnCurrentThread();
void uninstallFromCurrentThread();

// Formats `seconds` since the epoch as "yyyyMMddThhmmss" into `out` (16 bytes with the NUL),
// without the C library's time functions, which are not safe in a signal handler.
void formatUtcStamp(long long seconds, char* out);

} // namespace platform::crash
