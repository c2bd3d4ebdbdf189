// The setup test dialog under load. Live data: an RK99 setup of 2,000 inputs, every one listened
// to, and an ECU thread that delivers each of them once per 10 ms tick as one block read; a tick
// is timed from the block's dispatch on the ECU thread until the dialog has stored every value
// on the GUI thread and the page has painted, goal one 16 ms frame, against a plain repaint of the
// same page. "Create Log": the processing of the same card files through the dialog's worker,
// progress dialog and posts, against the KPD processor run alone on the calling thread, goal at
// most 1.1 times as long. The measurements alternate with their references; CPU time beside wall
// time; five fresh processes at the end give the median and the worst. The card files are written
// into a private folder under /var/tmp (unless TMPDIR says otherwise, never tmpfs), removed at the
// end. Needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"
#include "bench_toolkit.h"

#include "kps_test_tree.h"

#include "setuptest_dialog.h"
#include "setuptest_kpdlog.h"

#include "setup_loggersetupkps.h"
#include "setup_setupfile.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_guiqueue.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_parameter.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

using Spent = ryn::bench::Elapsed;
using ryn::bench::timed;

constexpr double kFrameMs = 16.0;
constexpr double kProcessGoalRatio = 1.1;
constexpr int kChannels = 2000;
constexpr std::uint32_t kFirstAddress = 0x1000;

void pump()
{
    wxTheApp->Yield(true);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
}

std::unique_ptr<ryn::LoggerSetupKvt> liveSetup()
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(3);
    setup->inputs().clear();
    for (int i = 0; i < kChannels; ++i)
    {
        auto input = ryn::LogChannelInfo::create();
        input->name = ulvo::String::Format(L"Input%04d", i);
        input->setRawType(2);
        input->comcode32 = (kFirstAddress + 2 * static_cast<std::uint32_t>(i)) | (2u << 24);
        setup->inputs().append(input);
    }
    return setup;
}

// A logger of 4096-byte blocks ticking a thousand times a second whose message "S" has two
// 16-bit fields, both logged: a minute of it fills most of the log memory.
std::shared_ptr<ryn::LoggerSetupKps> simulatedSetup()
{
    using ryn::testing::Node;
    ryn::kps::SetupFile file;
    const Node logger(file.createLoggerItem());
    logger.wide(2020, u"ulvo")
        .text(ryn::kps::VID_NAME, "Bench")
        .u16(8038, 0)
        .u64(13514, 1000)
        .u32(10059, 4096);
    logger.add(264).u16(8040, 0).u64(13514, 1);
    const Node message = logger.add(ryn::kps::TID_SOURCE)
                             .add(224)
                             .add(265)
                             .u16(8052, 1)
                             .add(245, "S")
                             .u8(ryn::kps::VID_LOGGING_UNIT, 1)
                             .u16(1044, 4);
    const Node fields[] = {message.add(246, "A").u16(8054, 0).u8(6074, 16).u8(6075, 0),
                           message.add(246, "B").u16(8054, 16).u8(6074, 16).u8(6075, 0)};
    const Node group = logger.add(ryn::kps::TID_LOG_GROUP, "Everything").u16(8057, 0).u64(13514, 1);
    for (const Node& field : fields)
        ryn::kps::Item(group.add(100).item()).setReference(1, ryn::kps::Item(field.item()));
    return ryn::LoggerSetupKps::fromItem(file.loggerItem());
}

// The card files "Create Log" writes and simulates, made once per process.
ryn::logger::ProcessRequest writeCardFiles(ryn::LoggerSetupKps& setup, const std::filesystem::path& folder)
{
    const ryn::SetupTestCardFiles files =
        ryn::SetupTestCardFiles::inFolder(ulvo::fromUtf8(folder.c_str()), ulvo::String());
    ulvo::String error;
    if (!ryn::SetupTestKpdLog::writeCardFiles(setup, files, error))
        std::abort();
    ryn::kps::FakeLogger logger(std::make_shared<ryn::kps::SetupImagePreparer>());
    logger.defaultGenerator = &ryn::SetupTestKpdLog::fillSamples;
    logger.loadSetup(files.setup, ryn::SetupTestKpdLog::memoryConfig(std::nullopt));
    logger.setLogFile(files.logData);
    if (!ryn::SetupTestKpdLog::simulate(logger, ryn::SetupTestKpdLog::simulationTicks(1000u), files,
                                        [](const ulvo::String&, std::uint32_t) { std::abort(); }))
        std::abort();
    ryn::logger::ProcessRequest request;
    request.runFiles = {files.logData};
    request.setupPath = files.setup;
    request.loggerInfoPath = files.info;
    request.descriptorPath = files.descriptor;
    for (const ulvo::String& path : {files.logData, files.setup})
        ryn::bench::settleFile(std::filesystem::path(path.utf8_string()));
    return request;
}

using ryn::SetupTestKpdLog;

// The toolkit, a connected dialog over the live setup, and the card files, made once per process.
class Bench
{
public:
    Bench()
    {
        static char name[] = "bench_setuptest";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 300));
        frame->Show();
        dialog = new ryn::SetupTestDialog(frame);
        dialog->SetSize(wxSize(900, 960));
        setup = liveSetup();
        dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(setup.get()));
        dialog->Show();
        dialog->page()->tabs()->selectIndex(ryn::SetupTestPage::kAllInputs);
        settle();
        connect();
        folder = ryn::bench::makeTempFolder("bench_setuptest");
        kps = simulatedSetup();
        request = writeCardFiles(*kps, folder);
    }

    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            pump();
    }

    void connect()
    {
        dialog->connectLogger();
        definition = ulvocom::OrtPtr(new ulvocom::Ort);
        definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"CSTAT",
                                                                 ulvocom::EcuDataRef{0x700, 1, 0}));
        ecu()->setOrt(definition);
        listenToAll();
    }
    std::size_t channelListeners() const
    {
        std::size_t count = 0;
        for (const auto& entry : ecu()->comms().dataListenerLists().entries())
            for (const ulvocom::DataListenerEntry& listener : entry.group->listeners)
                count += listener.tag < kChannels;
        return count;
    }
    // The dialog listens to its visible rows; the ECU's list then gets the rest in the same form.
    void listenToAll()
    {
        dialog->rebuildDataListeners();
        ulvocom::DataListenerTable& table = ecu()->comms().dataListenerLists();
        ulvocom::DataListenerEntry shown;
        for (const auto& entry : table.entries())
            for (const ulvocom::DataListenerEntry& listener : entry.group->listeners)
                if (listener.tag == 0)
                    shown = listener;
        if (!shown.receiver)
            std::abort();
        for (int i = 0; i < kChannels; ++i)
        {
            ulvocom::DataListenerEntry entry = shown;
            entry.tag = i;
            entry.address = kFirstAddress + 2 * static_cast<std::uint32_t>(i);
            try
            {
                table.add(entry);
            }
            catch (const ulvocom::DuplicateDataListenerException&)
            {
                // The visible rows have theirs already.
            }
        }
    }
    ulvocom::Ecu* ecu() const { return dialog->mediator()->ecu(); }

    // One tick: the ECU thread delivers every channel; done once the last value is stored and the
    // page has painted.
    Spent tick()
    {
        // A rebuild of the dialog's listeners (the page scrolled) drops the others.
        if (channelListeners() < std::size_t{kChannels})
            listenToAll();
        ++m_tick;
        for (int i = 0; i < kChannels; ++i)
        {
            m_block[2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(m_tick);
            m_block[2 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(i);
        }
        // The last channel's activity mark flips with its sample; the rows past the visible ones
        // have no converter of the dialog's own, so their values read 0.
        const ulvo::Uuid last = setup->inputs().element(kChannels - 1)->guid;
        const bool before = dialog->isActive(last);
        return timed(
            [&]
            {
                std::thread comms(
                    [this]
                    {
                        ecu()->comms().dataListenerLists().dispatch(
                            {kFirstAddress, static_cast<std::uint32_t>(m_block.size()), 0}, m_block.data(),
                            nullptr);
                    });
                while (dialog->isActive(last) == before)
                    pump();
                comms.join();
                dialog->page()->Update();
            });
    }
    Spent repaint()
    {
        return timed(
            [&]
            {
                dialog->page()->Refresh();
                dialog->page()->Update();
                pump();
            });
    }
    // The dialog's way: worker thread, progress dialog, posts.
    Spent processThroughDialog()
    {
        return timed(
            [&]
            {
                ryn::KPDProcessor processor;
                ryn::logger::ProcessRequest job = freshOutput();
                if (!SetupTestKpdLog::process(dialog, processor, job))
                    std::abort();
            });
    }
    Spent processAlone()
    {
        return timed(
            [&]
            {
                ryn::KPDProcessor processor;
                if (!processor.process(freshOutput()))
                    std::abort();
            });
    }

    wxFrame* frame = nullptr;
    ryn::SetupTestDialog* dialog = nullptr;
    std::unique_ptr<ryn::LoggerSetupKvt> setup;
    ulvocom::OrtPtr definition;
    std::filesystem::path folder;
    std::shared_ptr<ryn::LoggerSetupKps> kps;
    ryn::logger::ProcessRequest request;

private:
    ryn::logger::ProcessRequest freshOutput()
    {
        ryn::logger::ProcessRequest job = request;
        job.outputPath =
            ulvo::fromUtf8((folder / ("out" + std::to_string(++m_outputs) + ".ulvolog")).c_str());
        std::filesystem::remove(folder / ("out" + std::to_string(m_outputs - 1) + ".ulvolog"));
        return job;
    }

    std::vector<std::uint8_t> m_block = std::vector<std::uint8_t>(2 * kChannels);
    std::uint32_t m_tick = 0;
    int m_outputs = 0;
};

// Never taken down: the toolkit would go first at exit.
Bench& bench()
{
    static Bench* made = new Bench;
    return *made;
}

template<Spent (Bench::*Measure)()>
void measured(benchmark::State& state)
{
    Bench& b = bench();
    double cpu = 0;
    int count = 0;
    for (auto _ : state)
    {
        const Spent spent = (b.*Measure)();
        state.SetIterationTime(spent.wallMs / 1000.0);
        cpu += spent.cpuMs;
        ++count;
    }
    state.counters["cpu_ms"] = count ? cpu / count : 0;
}

void BM_LiveTick2000Channels(benchmark::State& state)
{
    measured<&Bench::tick>(state);
}
BENCHMARK(BM_LiveTick2000Channels)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintReference(benchmark::State& state)
{
    measured<&Bench::repaint>(state);
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CreateLogProcessing(benchmark::State& state)
{
    measured<&Bench::processThroughDialog>(state);
}
BENCHMARK(BM_CreateLogProcessing)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KpdProcessorAloneReference(benchmark::State& state)
{
    measured<&Bench::processAlone>(state);
}
BENCHMARK(BM_KpdProcessorAloneReference)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figures of one process: ticks at 10 ms intervals beside repaints, then the two ways of
// processing in turn.
void runFreshRound()
{
    Bench& b = bench();
    std::vector<double> tickWall, tickCpu, repaintWall;
    for (int i = 0; i < 100; ++i)
    {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        const Spent spent = b.tick();
        tickWall.push_back(spent.wallMs);
        tickCpu.push_back(spent.cpuMs);
        repaintWall.push_back(b.repaint().wallMs);
        std::this_thread::sleep_until(next);
    }
    std::vector<double> wall[2], cpu[2];
    for (int i = 0; i < 5; ++i)
    {
        const Spent ours = b.processThroughDialog();
        const Spent alone = b.processAlone();
        wall[0].push_back(ours.wallMs);
        cpu[0].push_back(ours.cpuMs);
        wall[1].push_back(alone.wallMs);
        cpu[1].push_back(alone.cpuMs);
    }
    ryn::bench::printFreshFigure("tick_wall_ms", median(tickWall));
    ryn::bench::printFreshFigure("tick_cpu_ms", median(tickCpu));
    ryn::bench::printFreshFigure("tick_worst_wall_ms", *std::max_element(tickWall.begin(), tickWall.end()));
    ryn::bench::printFreshFigure("tick_frames", median(tickWall) / kFrameMs);
    ryn::bench::printFreshFigure("repaint_wall_ms", median(repaintWall));
    ryn::bench::printPairedFreshFigures("createlog", "kpdalone", wall, cpu);
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf("\ngoals: a tick of %d channels stored and painted within one %.0f ms frame; Create Log "
                "processing at most %.1fx the KPD processor alone\n",
                kChannels, kFrameMs, kProcessGoalRatio);
    ryn::bench::printFreshReport("Setup test", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
