// The logger links' worker services and the drive loggers' run list.
//
// BM_CommsStatusCalls: 10^6 status texts and progress values set from a worker while the GUI
// thread drains its queue every 1,000 calls, against the same count of string assignments under
// a std::mutex. Goals: deliveries at most one per drain plus one, cost per call within 2x.
// BM_DriveRunList: the run list of a 200-run KPD drive, from the request to the result on the GUI
// thread, against a plain readdir + stat loop over the same folder. Goal: within 2x. The same
// over an Orin drive, which has no clock file to write after the operation.
// Both end with the same figures over fresh processes: median and worst, CPU beside wall time.
#include "bench_freshprocesses.h"
#include "bench_pairedrounds.h"
#include "bench_tempfolder.h"

#include "logger_kpdcomms.h"
#include "setup_loggersetup.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace
{

using ryn::bench::BenchTimes;

constexpr int kCalls = 1000000;
constexpr int kCallsPerDrain = 1000;
constexpr int kRuns = 200;

// A link whose worker services the benchmark calls itself.
class StatusComms : public ryn::LoggerComms
{
public:
    StatusComms() : LoggerComms(33, nullptr) {}
    ~StatusComms() override { endWorker(); }
    std::unique_ptr<ryn::LoggerSetup> takeSetup() override { return nullptr; }

    using LoggerComms::setMessage;
    using LoggerComms::setProgress;

protected:
    void run() override {}
};

// The worker stops after each batch until the GUI thread has drained its queue.
class DrainHandshake
{
public:
    void batchDone()
    {
        std::unique_lock lock(mutex_);
        ++batches_;
        wake_.notify_all();
        wake_.wait(lock, [this] { return drained_ == batches_; });
    }
    // On the GUI thread: drains after every batch until `count` batches are done.
    template<class Drain>
    void serve(int count, Drain drain)
    {
        for (int served = 0; served < count; ++served)
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return batches_ > served; });
            drain();
            ++drained_;
            wake_.notify_all();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int batches_ = 0;
    int drained_ = 0;
};

double threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

double wallNs()
{
    return ryn::bench::benchNow(CLOCK_MONOTONIC);
}

// Runs `call(i)` kCalls times on a worker in batches, draining between them on this thread; the
// worker's time in its calls alone goes into `times`.
template<class Call, class Drain>
void timeBatches(Call call, Drain drain, BenchTimes& times)
{
    DrainHandshake handshake;
    double wall = 0;
    double cpu = 0;
    std::thread worker(
        [&]
        {
            for (int batch = 0; batch < kCalls / kCallsPerDrain; ++batch)
            {
                const double wallStart = wallNs();
                const double cpuStart = threadCpuNs();
                for (int i = 0; i < kCallsPerDrain; ++i)
                    call(batch * kCallsPerDrain + i);
                cpu += threadCpuNs() - cpuStart;
                wall += wallNs() - wallStart;
                handshake.batchDone();
            }
        });
    handshake.serve(kCalls / kCallsPerDrain, drain);
    worker.join();
    times.wall += wall;
    times.cpu += cpu;
}

struct StatusFigures
{
    int deliveries = 0;
    int drains = 0;
};

void statusRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst, StatusFigures& figures)
{
    const ulvo::String text(L"Downloading run 12 of 200");
    StatusComms comms;
    comms.progressSignal.connect([&figures](double) { ++figures.deliveries; });
    const auto runOurs = [&]
    {
        timeBatches(
            [&](int i)
            {
                if (i % 2)
                    comms.setProgress(i / double(kCalls));
                else
                    comms.setMessage(text);
            },
            [&]
            {
                ulvo::gui::wx::GuiThreadQueue::runPosted();
                ++figures.drains;
            },
            ours);
    };
    std::mutex mutex;
    ulvo::String guarded;
    const auto runReference = [&]
    {
        timeBatches(
            [&](int)
            {
                std::lock_guard lock(mutex);
                guarded = text;
            },
            [] {}, reference);
    };
    if (oursFirst)
    {
        runOurs();
        runReference();
    }
    else
    {
        runReference();
        runOurs();
    }
    ulvo::gui::wx::GuiThreadQueue::runPosted();
}

void BM_CommsStatusCalls(benchmark::State& state)
{
    StatusFigures figures;
    ryn::bench::runPairedRounds(state, [&](BenchTimes& ours, BenchTimes& reference, bool oursFirst)
                                { statusRound(ours, reference, oursFirst, figures); });
    state.counters["deliveries_per_drain"] = double(figures.deliveries) / double(figures.drains + 1);
    if (figures.deliveries > figures.drains + static_cast<int>(state.iterations()))
        state.SkipWithError("more deliveries than drains");
}
BENCHMARK(BM_CommsStatusCalls)->Unit(benchmark::kMillisecond)->Iterations(6);

// A KPD drive of 200 runs: information file, run list file, numbered logs of one page each.
struct RunListDrive
{
    explicit RunListDrive(const ryn::MassStorageLoggerComms& model)
    {
        const auto name = [&model](const ulvo::String& text) { return ulvo::toUtf8(text); };
        folder = ryn::bench::makeTempFolder("ryn-bench-drive");
        std::ofstream(folder / name(model.infoFileName()))
            << "KPD Logger\r\nSerial Number: 4711\r\nKPR: 1\r\n";
        writeRunList(folder / name(model.runListFileName()));
        const std::string page(2048, '\x5A');
        for (int run = 1; run <= kRuns; ++run)
            std::ofstream(folder / (name(model.logFilePrefix()) + std::to_string(run) + "." +
                                    name(model.logFileExtension())),
                          std::ios::binary)
                << page;
        ryn::bench::settleFile(folder / name(model.runListFileName()));
    }

    // The storage document the loggers write: one run list item, one item per run.
    static void writeRunList(const std::filesystem::path& path)
    {
        Brindle5::Session document;
        document.create();
        const BL5_Item list = Brindle5::Item::appendItem(BL5_getRoot(document.handle()), 272);
        for (int run = 1; run <= kRuns; ++run)
        {
            const BL5_Item item = Brindle5::Item::appendItem(list, 110);
            const std::uint16_t number = static_cast<std::uint16_t>(run);
            const std::int64_t ticks = 1000 * run;
            const std::int64_t rate = 1000;
            const std::uint16_t year = 2024;
            const std::uint8_t month = 5;
            const std::uint8_t day = 1 + run % 28;
            BL5_setValue(item, 1041, &number, sizeof number);
            BL5_setValue(item, 13524, &ticks, sizeof ticks);
            BL5_setValue(item, 13514, &rate, sizeof rate);
            BL5_setValue(item, 1073, &year, sizeof year);
            BL5_setValue(item, 1072, &month, sizeof month);
            BL5_setValue(item, 1071, &day, sizeof day);
        }
        const std::string text = path.string();
        const std::u16string wide(text.begin(), text.end());
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        if (document.save(location) != BL5_OK)
            throw std::runtime_error("the run list was not saved");
    }

    std::filesystem::path folder;
};

// The KPD drive writes the logger's clock after the operation, durably; the Orin drive has no
// clock and shows the run list alone.
std::unique_ptr<ryn::MassStorageLoggerComms> driveComms(bool orin)
{
    if (orin)
        return std::make_unique<ryn::OrinMassStorageLoggerComms>();
    return std::make_unique<ryn::KpdMassStorageLoggerComms>();
}

RunListDrive& runListDrive(bool orin)
{
    static RunListDrive kpd(*driveComms(false));
    static RunListDrive orinDrive(*driveComms(true));
    return orin ? orinDrive : kpd;
}

wxEventLoopBase& guiLoop()
{
    static wxEventLoopBase* const loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    return *loop;
}

std::size_t commsRunList(bool orin)
{
    const std::unique_ptr<ryn::MassStorageLoggerComms> made = driveComms(orin);
    ryn::MassStorageLoggerComms& comms = *made;
    const std::filesystem::path& folder = runListDrive(orin).folder;
    comms.setDrive(ulvo::fromUtf8(folder.c_str()));
    int code = -1;
    comms.resultSignal.connect(
        [&code](const ryn::LoggerResult& result)
        {
            code = result.code();
            guiLoop().Exit();
        });
    comms.readLogRunList();
    comms.start();
    while (code < 0)
        guiLoop().Run();
    if (code != 0)
        throw std::runtime_error("the run list was not read");
    return comms.logRunList().runs.size();
}

std::size_t statLoop(const std::filesystem::path& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    std::size_t files = 0;
    const int descriptor = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing))
    {
        struct stat st;
        if (::fstatat(descriptor, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            ++files;
    }
    ::closedir(listing);
    return files;
}

void runListRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst, bool orin)
{
    const std::filesystem::path& folder = runListDrive(orin).folder;
    ryn::bench::timePair([&] { benchmark::DoNotOptimize(commsRunList(orin)); },
                         [&] { benchmark::DoNotOptimize(statLoop(folder)); }, ours, reference, oursFirst);
}

void BM_DriveRunList(benchmark::State& state)
{
    const bool orin = state.range(0) == 1;
    if (commsRunList(orin) != kRuns)
        state.SkipWithError("the run list misses runs");
    ryn::bench::runPairedRounds(state, [orin](BenchTimes& ours, BenchTimes& reference, bool oursFirst)
                                { runListRound(ours, reference, oursFirst, orin); });
}
// 0: KPD, 1: Orin.
BENCHMARK(BM_DriveRunList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

void freshRound()
{
    StatusFigures figures;
    BenchTimes ours;
    BenchTimes reference;
    statusRound(ours, reference, true, figures);
    ryn::bench::printFreshFigure("status_ours_ms", ours.wall / 1e6);
    ryn::bench::printFreshFigure("status_ref_ms", reference.wall / 1e6);
    ryn::bench::printFreshFigure("status_ratio", ours.wall / reference.wall);
    ryn::bench::printFreshFigure("status_cpu_ratio", ours.cpu / reference.cpu);
    ryn::bench::printFreshFigure("status_deliveries_per_drain",
                                 double(figures.deliveries) / (figures.drains + 1));
    for (const bool orin : {false, true})
    {
        BenchTimes listOurs;
        BenchTimes listReference;
        runListRound(listOurs, listReference, true, orin);
        const std::string prefix = orin ? "runlist_orin_" : "runlist_kpd_";
        ryn::bench::printFreshFigure((prefix + "ours_ms").c_str(), listOurs.wall / 1e6);
        ryn::bench::printFreshFigure((prefix + "ref_ms").c_str(), listReference.wall / 1e6);
        ryn::bench::printFreshFigure((prefix + "ratio").c_str(), listOurs.wall / listReference.wall);
        ryn::bench::printFreshFigure((prefix + "cpu_ratio").c_str(), listOurs.cpu / listReference.cpu);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    if (!wxInitialize())
        return 1;
    guiLoop();
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport(
        "first round: status calls (goal ratio <= 2), drive run list (goal ratio <= 2)",
        ryn::bench::runFreshProcesses());
    return 0;
}
