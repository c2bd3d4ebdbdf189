// An 8 MiB download from the simulated RK1 (tests/fixtures/logger/rk1_sim.py) over a
// pseudo-terminal through the whole RK1 link operation (open, identify, blocks, processing
// attempt, close), against a plain read loop that pulls the same bytes through the same line
// with the same requests. Rounds alternate which goes first; then the same from fresh processes.
#include "bench_freshprocesses.h"
#include "bench_pairedrounds.h"
#include "bench_paths.h"
#include "bench_tempfolder.h"

#include "logger_rk1comms.h"

#include "ulvo_serialport.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{

using ryn::bench::BenchTimes;

constexpr std::uint32_t kDownloadBytes = 8u << 20;
// The largest piece asked for at once. 8,388,608 bytes take 146 full blocks and a last one of
// 16,384.
constexpr std::uint32_t kBlock = 57344;

// The simulated logger, started once over a memory folder on the disk.
struct Simulator
{
    Simulator()
    {
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("rk1bench");
        memory = folder / "memory";
        std::filesystem::create_directories(memory);
        ::setenv("RYN_DATA_DIR", (folder / "data").c_str(), 1);
        const std::string fixtures = benchBesideProgram(RYN_FIXTURES_DIR);
        // Waits for the script to end, so the memory folder is filled before the simulator is
        // started on it.
        run({"/usr/bin/python3", fixtures + "/make_legacy.py", "rk1", memory.string()}, false);
        run({"/usr/bin/python3", fixtures + "/logger/rk1_sim.py", memory.string(), "--setup-size",
             std::to_string(kDownloadBytes)},
            true);
    }
    ~Simulator()
    {
        // The check matters: with a pid of 0, kill would signal this program's whole process
        // group. Waiting afterwards collects the ended child.
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Starts a program with its standard output on a pipe. With serve false it returns once the
    // program has ended; with serve true it returns after the first output line, which names the
    // terminal to connect to, and leaves the program running.
    void run(std::vector<std::string> words, bool serve)
    {
        // The pointers refer to the strings in words, a copy owned by this call, so they stay
        // valid through the spawn. The list must end with a null pointer.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        pid_t child = 0;
        // posix_spawn does not search PATH, so the first word has to be a full path. The child
        // inherits the environment, including the data folder set above.
        if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("python3 did not start");
        // This process then closes its own writing end; while that is open, a read would not see
        // the end of the stream if the child quit.
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (!serve)
        {
            ::close(ends[0]);
            ::waitpid(child, nullptr, 0);
            return;
        }
        // Recorded only for the serving child, the one the destructor has to stop.
        pid = child;
        char c;
        // Blocks until the simulator has printed its line, so no one opens the terminal before it
        // is announced. The newline is left out of the path.
        while (::read(ends[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(ends[0]);
    }

    std::filesystem::path memory;
    std::string line;
    pid_t pid = 0;
};

// Declared early for the warm-up below. It takes the simulator as a parameter because a call of
// simulator() from inside that warm-up would enter a static that is still being initialised.
void plainDownloadFrom(const Simulator& sim);

// The simulator's own first transfer (its pages, its buffers) is paid before any timing.
Simulator& simulator()
{
    static Simulator sim;
    static const bool warmed = (plainDownloadFrom(sim), true);
    (void)warmed;
    return sim;
}

// The serial port on the simulator's line, as the program's adapter would be.
class PtyDevice : public ryn::IRK1Device
{
public:
    explicit PtyDevice(std::string path) : path_(std::move(path)) {}
    ulvo::SerialPortBase& port() override { return port_; }
    void setLine(std::uint32_t baudRate, std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override
    {
        ryn::setSerialLine(port_, baudRate, readTimeoutMs, writeTimeoutMs);
    }
    // The device number is ignored: there is one line, the path given at construction.
    ulvo::CommsErrors open(int) override { return port_.open(path_); }
    void close() override { port_.close(); }
    std::uint16_t productId() override { return 4; }
    // A pseudo-terminal has no USB transfers to size.
    void setUsbTransferSizes(std::uint32_t, std::uint32_t) override {}

private:
    ulvo::SerialPort port_;
    std::string path_;
};

// Needs the application object, so wxInitialize must have succeeded before the first call. The
// same loop then serves all the rounds.
wxEventLoopBase& guiLoop()
{
    static wxEventLoopBase* const loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    return *loop;
}

// The user's wait: request, start, and the result on the GUI thread.
void linkDownload()
{
    ryn::RK1Comms comms(nullptr, std::make_unique<PtyDevice>(simulator().line));
    int code = -1;
    bool received = false;
    // Stays true once a log line begins with this text; rfind from position 0 matches at the start
    // only.
    comms.logSignal.connect(
        [&received](const ulvo::String& line, ulvo::logging::Level)
        { received = received || ulvo::toUtf8(line).rfind("Received Setup File: ", 0) == 0; });
    comms.resultSignal.connect(
        [&code](const ryn::LoggerResult& result)
        {
            code = result.code();
            guiLoop().Exit();
        });
    comms.setDevice(0);
    comms.downloadSetup(ulvo::fromUtf8((simulator().memory.parent_path() / "setup.vmf").c_str()));
    comms.start();
    // The result handler sets the code and leaves the loop. If Run returns for another reason
    // while the code is still -1, the wait goes on.
    while (code < 0)
        guiLoop().Run();
    // The bytes are no setup, so the processing refuses them; the transfer itself must be whole.
    if (!received)
        throw std::runtime_error("the download did not arrive");
}

// A terminal may deliver fewer bytes than asked for, so one block can take many reads. End of
// stream and errors both throw, so a short transfer cannot pass for a fast one.
void readExactly(int fd, std::uint8_t* buffer, std::size_t count)
{
    for (std::size_t got = 0; got < count;)
    {
        const ssize_t n = ::read(fd, buffer + got, count - got);
        if (n <= 0)
            throw std::runtime_error("the line closed");
        got += static_cast<std::size_t>(n);
    }
}

void writeByte(int fd, std::uint8_t byte)
{
    if (::write(fd, &byte, 1) != 1)
        throw std::runtime_error("the line closed");
}

// The same requests and bytes over a raw descriptor.
void plainDownloadFrom(const Simulator& sim)
{
    // O_NOCTTY keeps the line from becoming this process's controlling terminal.
    const int fd = ::open(sim.line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("the line does not open");
    // Raw mode passes the bytes through untouched; the usual line handling would wait for newlines
    // and translate some characters.
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    // Large enough for the biggest read below, a full block of 57,344 bytes.
    std::vector<std::uint8_t> buffer(65535);
    writeByte(fd, 0x07);
    readExactly(fd, buffer.data(), 16);
    writeByte(fd, 0x03);
    readExactly(fd, buffer.data(), 5);
    // The length follows the first byte, highest byte first: 00 80 00 00 gives 8,388,608. Widening
    // to 32 unsigned bits before the shift keeps a high first byte from overflowing an int.
    const std::uint32_t length = std::uint32_t{buffer[1]} << 24 | std::uint32_t{buffer[2]} << 16 |
                                 std::uint32_t{buffer[3]} << 8 | buffer[4];
    std::vector<std::uint8_t> file;
    // Reserved up front, so that growing the vector adds no copying to the reference time.
    file.reserve(length);
    for (std::uint32_t left = length; left > 0;)
    {
        const std::uint32_t step = left >= kBlock ? kBlock : left;
        writeByte(fd, 0x10);
        readExactly(fd, buffer.data(), step);
        file.insert(file.end(), buffer.begin(), buffer.begin() + step);
        left -= step;
    }
    ::close(fd);
    benchmark::DoNotOptimize(file.data());
}

void plainDownload()
{
    plainDownloadFrom(simulator());
}

void downloadRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst)
{
    ryn::bench::timePair(linkDownload, plainDownload, ours, reference, oursFirst);
}

void BM_Rk1Download(benchmark::State& state)
{
    ryn::bench::runPairedRounds(state, downloadRound);
}
// A fixed count, since one iteration already holds a whole download by each side.
BENCHMARK(BM_Rk1Download)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the simulator creates its folder. A TMPDIR given by the user is kept.
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    if (!wxInitialize())
        return 1;
    // Created here so that the first timed download does not pay for it.
    guiLoop();
    // The simulator starts before any timing.
    simulator();
    // A fresh process has its own simulator, warmed up above, and leaves after one paired round
    // without running the benchmark library.
    if (ryn::bench::isFreshRound(argc, argv))
    {
        ryn::bench::printFreshPairedRound(downloadRound);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("8 MiB RK1 download, link / plain read loop (goal ratio <= 1.25)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
