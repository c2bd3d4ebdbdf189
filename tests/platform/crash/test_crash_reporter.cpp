#include "crash/crash_reporter.h"

#include "ulvo_logging.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A logger output that never returns from a write: the logger's lock stays held.
class StuckPolicy : public ulvo::logging::LoggerPolicy
{
public:
    void write(const std::string&) override
    {
        for (;;)
            ::pause();
    }
    void flush() override {}
};

enum class Crash
{
    WorkerNullPointer,
    Abort,
    DivideByZero,
    LoggerLockHeld,
    WorkerStackOverflow,
    UncaughtException,
};

volatile int g_zero = 0;
volatile int g_seven = 7;

// Real faults, not UBSan's report of them: the reporter's signal handler is what is tested.
// The null comes through a volatile pointer: a known null store is UB the compiler may turn into
// a trap of another signal.
__attribute__((no_sanitize("undefined"))) void writeThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

__attribute__((no_sanitize("undefined"))) void divideByZero()
{
    g_zero = g_seven / g_zero;
}

int overflow(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) // never: the stack ends first
        return 0;
    return overflow(depth + 1) + frame[0];
}

[[noreturn]] void crash(Crash kind)
{
    switch (kind)
    {
    case Crash::WorkerNullPointer:
        std::thread(
            []
            {
                platform::crash::installOnCurrentThread();
                writeThroughNull();
            })
            .join();
        break;
    case Crash::Abort:
        std::abort();
    case Crash::DivideByZero:
        divideByZero();
        break;
    case Crash::LoggerLockHeld:
    {
        ulvo::logging::installLogger(
            std::make_unique<ulvo::logging::Logger>(std::make_unique<StuckPolicy>()));
        std::thread([] { ulvo::logging::logger()->info("stuck"); }).detach();
        ::usleep(100000);
        writeThroughNull();
        break;
    }
    case Crash::WorkerStackOverflow:
        std::thread(
            []
            {
                platform::crash::installOnCurrentThread();
                overflow(0);
            })
            .join();
        break;
    case Crash::UncaughtException:
        // Thrown on a worker, where the test framework's own catch does not reach.
        std::thread([] { throw std::runtime_error("nobody caught this"); }).join();
        break;
    }
    ::_exit(3);
}

struct CrashCase
{
    Crash kind;
    int signal;
    const char* reportLine;
};

class CrashReporterTest : public ::testing::TestWithParam<CrashCase>
{
protected:
    CrashReporterTest()
    {
        std::string pattern = (fs::temp_directory_path() / "ryn-crash-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        logPath_ = folder_ / "20261219T101500-77.log";
        std::ofstream(logPath_, std::ios::binary) << "1 records of the run\r\n2 <Error> last words\r\n";
    }
    ~CrashReporterTest() override { fs::remove_all(folder_); }

    // Runs the crash in a child; returns the signal that ended it.
    int crashInChild(Crash kind)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::string error;
            if (!platform::crash::install({(folder_ / "crash").string(), "RYN", "4.2.38.1946"}, error) ||
                !platform::crash::addFile(logPath_.string(), "Log File"))
                ::_exit(2);
            crash(kind);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        childPid_ = child;
        return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
    }

    fs::path reportFolder() const
    {
        for (const auto& entry : fs::directory_iterator(folder_ / "crash"))
            if (entry.path().filename().string().ends_with("-" + std::to_string(childPid_)))
                return entry.path();
        return {};
    }

    fs::path folder_;
    fs::path logPath_;
    pid_t childPid_ = 0;
};

TEST_P(CrashReporterTest, WritesAReportAndTheLogThenDiesOfTheSignal)
{
    const CrashCase& c = GetParam();
    EXPECT_EQ(crashInChild(c.kind), c.signal);
    const fs::path report = reportFolder();
    ASSERT_FALSE(report.empty()) << "no report folder";
    EXPECT_EQ(report.filename().string().size(),
              std::string("20261219T101500-").size() + std::to_string(childPid_).size());
    const std::string text = fileText(report / "report.txt");
    EXPECT_NE(text.find("Program: RYN 4.2.38.1946\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reportLine), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:\n"), std::string::npos);
    EXPECT_EQ(fileText(report / logPath_.filename()), fileText(logPath_));
    EXPECT_EQ(fs::status(report).permissions() & fs::perms::all, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashReporterTest,
    ::testing::Values(CrashCase{Crash::WorkerNullPointer, SIGSEGV, "Signal: 11 (SIGSEGV)"},
                      CrashCase{Crash::Abort, SIGABRT, "Signal: 6 (SIGABRT)"},
                      CrashCase{Crash::DivideByZero, SIGFPE, "Signal: 8 (SIGFPE)"},
                      CrashCase{Crash::LoggerLockHeld, SIGSEGV, "Signal: 11 (SIGSEGV)"},
                      CrashCase{Crash::WorkerStackOverflow, SIGSEGV, "Signal: 11 (SIGSEGV)"},
                      CrashCase{Crash::UncaughtException, SIGABRT,
                                "Reason: std::terminate after an exception: nobody caught this"}));

TEST(CrashReporterStamp, FormatsUtcWithoutTheCLibrary)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "19700101T000000"},          {951782400, "20000229T000000"}, {4102444799, "20991231T235959"},
        {1797681599, "20261219T115959"}, {-1, "19691231T235959"},
    };
    for (const auto& [seconds, expected] : cases)
    {
        char stamp[16];
        platform::crash::formatUtcStamp(seconds, stamp);
        EXPECT_STREQ(stamp, expected) << seconds;
    }
}

TEST(CrashReporterInstall, RefusesAFolderItCannotMake)
{
    std::string error;
    EXPECT_FALSE(platform::crash::install({"/proc/no-such/crash", "RYN", "1"}, error));
    EXPECT_NE(error.find("/proc/no-such/crash"), std::string::npos);
    EXPECT_FALSE(platform::crash::isInstalled());
}

} // namespace
