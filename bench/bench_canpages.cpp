// The CAN pages of a KVT setup taking a large setup: the bridge page of 10,000 bridge entries and
// the CAN inputs page of 4,000 inputs, each re-read from the setup and painted, against one 16 ms
// frame (goal: at most 4 frames); reference in the same run: the same page repainted. Also the
// bridge entries' values read through the row type against a plain loop of the same BL5_getValue
// calls (goal: at most 2x). Measurements alternate with their references; CPU time beside wall
// time; five fresh processes at the end give the median and the worst. Writes no files; needs an
// X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_manualtime.h"
#include "bench_setuphost.h"
#include "bench_toolkit.h"

#include "canpages_bridgepage.h"
#include "canpages_caninputrules.h"
#include "canpages_caninputspage.h"
#include "canpages_registration.h"

#include "setup_canbridgeitem.h"
#include "setup_editor.h"
#include "setup_pagetree.h"
#include "vmf_loggersetupkvt.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>

namespace
{

using Clock = std::chrono::steady_clock;

// The goals are only printed at the end: four frames of 16 ms allow 64 ms for a refresh, and a
// figure beyond its goal does not change the exit code.
constexpr double kFrameMs = 16.0;
constexpr double kRefreshGoalFrames = 4.0;
constexpr double kReadGoalRatio = 2.0;
constexpr int kBridgeEntries = 10000;
// Blocks, not inputs: the number passed to makeCanInputBlock steps by 4, so 1,000 blocks stand for
// 4,000 inputs.
constexpr int kCanInputBlocks = 1000;

using Spent = ryn::bench::Elapsed;

using ryn::bench::timed;

using NoHost = ryn::bench::NoSetupHost;

// Fills the setup by two routes: the inputs go in through the setup object, the bridge entries are
// appended to the logger item in one call and then filled by index. The caller owns the result.
std::unique_ptr<ryn::LoggerSetupKvt> largeSetup()
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(30);
    // Block n passes 4n + 1 and 0x100 + n, so the last block, 999, passes 3997 and 0x4E7 and no
    // two blocks share either number.
    for (int block = 0; block < kCanInputBlocks; ++block)
        for (const auto& input :
             ryn::makeCanInputBlock(0, 4 * block + 1, 0x100 + static_cast<unsigned>(block), 30))
            setup->addInput(input);
    // The inputs are written back before the logger item is fetched. The bridge entries then go
    // straight into that item, and nothing later in this function writes the setup back again.
    setup->writeBack();
    BL5_Item logger = setup->file().loggerItem();
    BL5_appendItems(logger, ryn::CanBridgeItem::kTid, kBridgeEntries);
    for (int i = 0; i < kBridgeEntries; ++i)
    {
        ryn::CanBridgeItem entry(BL5_getItem(logger, ryn::CanBridgeItem::kTid, i));
        entry.writeDefaults(ulvo::String::Format(L"CAN1 Bridge %d", i + 1), 0, 0x700, 1);
        // Each entry gets an address of its own, from 0x10000 to 0x1270F, while the extension
        // cycles through 0, 1 and 2: i = 4 gives 0x10004 and 1.
        entry.setAddress({static_cast<std::uint32_t>(0x10000 + i), static_cast<std::uint32_t>(i % 3)});
        entry.setOutputScale({0.1, -40.0});
    }
    return setup;
}

// The toolkit and an editor showing the setup, made once per process.
class Windows
{
public:
    // The order matters: the toolkit starts before the first window is made, the pages are
    // registered before the editor exists, and the editor has its setup before the two pages read
    // from it.
    Windows()
    {
        // Static and writable, so a pointer to the name stays valid for the rest of the process.
        static char name[] = "bench_canpages";
        ryn::bench::startBenchToolkit(name);
        // This program never runs an event loop of its own, so one is made active by hand for
        // toolkit code that asks for the current loop. It stays allocated until the process ends.
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        ryn::registerCanSetupPages();
        frame = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(1200, 900));
        frame->Show();
        editor = new ryn::SetupEditor(frame, &host);
        editor->SetSize(wxSize(1400, 950));
        auto made = largeSetup();
        // Taken before the move below, which leaves the pointer valid but hands over ownership. It
        // must not be deleted here, and it serves only while the editor keeps this setup.
        setup = made.get();
        editor->setSetup(std::move(made));
        editor->Show();
        ryn::bench::letToolkitSettle();
        bridge = new ryn::SetupCanBridgePage(editor, 0);
        inputs = new ryn::SetupCANInputsPage(editor, 0);
        // Both pages are sized and filled once here, so the first fill of an empty page does not
        // land in a measured refresh.
        for (ryn::SetupPage* page :
             {static_cast<ryn::SetupPage*>(bridge), static_cast<ryn::SetupPage*>(inputs)})
        {
            page->SetSize(wxSize(1200, 850));
            page->updateFromSetup();
        }
        // Leaves the bridge page as the only one shown, which show() relies on when it returns
        // early for a page that is already visible.
        inputs->Hide();
        ryn::bench::letToolkitSettle();
        BL5_Item logger = setup->file().loggerItem();
        // The items are looked up once and kept, so both read measurements walk the same 10,000
        // handles and neither one pays for finding an entry by its index.
        for (int i = 0; i < kBridgeEntries; ++i)
            items.emplace_back(BL5_getItem(logger, ryn::CanBridgeItem::kTid, i));
    }

    // Only the page measured is shown, as in the editor.
    Spent refresh(ryn::SetupPage* page)
    {
        // Changing pages and letting the toolkit settle happen before the helper that returns the
        // time, so a switch is not charged to the page.
        show(page);
        return ryn::bench::refreshAndPaint(page);
    }
    Spent repaint(ryn::SetupPage* page)
    {
        show(page);
        return ryn::bench::repaint(page);
    }
    // Keeps exactly one of the two pages visible. It does nothing when the page is already shown,
    // so repeated passes over one page skip the settling.
    void show(ryn::SetupPage* page)
    {
        if (page->IsShown())
            return;
        bridge->Show(page == bridge);
        inputs->Show(page == inputs);
        ryn::bench::letToolkitSettle();
    }

    // Every value of every entry, through the row type and as plain reads.
    Spent readRows()
    {
        return timed(
            [&]
            {
                double sum = 0;
                for (const ryn::CanBridgeItem& entry : items)
                {
                    // Each scale is fetched once per entry and yields a gain and an offset. The
                    // two calls stand against four 8-byte reads in readPlain().
                    const ulvocom::LinearScale output = entry.outputScale();
                    const ulvocom::LinearScale source = entry.sourceScale();
                    sum += static_cast<double>(entry.name().size()) + entry.port() + entry.protocol() +
                           entry.ctoId() + entry.slaveCanId() + entry.station() + entry.address() +
                           entry.extension() + entry.length() + output.gain + output.offset + source.gain +
                           source.offset + entry.byteOrder();
                }
                benchmark::DoNotOptimize(sum);
            });
    }
    // Reads the same fourteen values per entry as readRows(), with fixed ids and local variables.
    // A value added to one loop has to be added to the other, or the ratio compares unequal work.
    Spent readPlain()
    {
        return timed(
            [&]
            {
                double sum = 0;
                char16_t name[64];
                for (const ryn::CanBridgeItem& entry : items)
                {
                    BL5_Item item = entry.item();
                    // The size given to each read below is the width in bytes of its variable, so
                    // a changed type needs its size changed too.
                    std::uint8_t port = 0, length = 0, order = 0;
                    std::uint16_t protocol = 0, station = 0;
                    std::uint32_t cto = 0, slave = 0, address = 0, extension = 0;
                    double gains[4] = {};
                    BL5_getUtf16(item, 1002, name, 64);
                    BL5_getValue(item, 6065, &port, 1);
                    BL5_getValue(item, 1040, &protocol, 2);
                    BL5_getValue(item, 1143, &cto, 4);
                    BL5_getValue(item, 1144, &slave, 4);
                    BL5_getValue(item, 1029, &station, 2);
                    BL5_getValue(item, 10043, &address, 4);
                    BL5_getValue(item, 10053, &extension, 4);
                    BL5_getValue(item, 6105, &length, 1);
                    BL5_getValue(item, 1011, &gains[0], 8);
                    BL5_getValue(item, 1012, &gains[1], 8);
                    BL5_getValue(item, 1118, &gains[2], 8);
                    BL5_getValue(item, 1119, &gains[3], 8);
                    BL5_getValue(item, 6055, &order, 1);
                    // The sum only keeps the reads from being dropped. It takes the first
                    // character of the name where readRows() takes the length, so the two sums are
                    // not meant to agree.
                    sum += name[0] + port + protocol + cto + slave + station + address + extension + length +
                           gains[0] + gains[1] + gains[2] + gains[3] + order;
                }
                benchmark::DoNotOptimize(sum);
            });
    }

    NoHost host;
    wxFrame* frame = nullptr;
    ryn::SetupEditor* editor = nullptr;
    ryn::LoggerSetupKvt* setup = nullptr;
    ryn::SetupCanBridgePage* bridge = nullptr;
    ryn::SetupCANInputsPage* inputs = nullptr;
    std::vector<ryn::CanBridgeItem> items;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    // Built on the first call. The static holds only a pointer, so no destructor of Windows is run
    // at exit.
    static Windows* made = new Windows;
    return *made;
}

// The work returns the time it took itself, and that is what a manual-time benchmark reports.
// Building the windows on the first call therefore stays out of the figures.
template<class Work>
void measured(benchmark::State& state, Work work)
{
    ryn::bench::runManualTime(state, [&] { return work(windows()); });
}

void BM_BridgePage10000Refresh(benchmark::State& state)
{
    measured(state, [](Windows& w) { return w.refresh(w.bridge); });
}
BENCHMARK(BM_BridgePage10000Refresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BridgePageRepaintReference(benchmark::State& state)
{
    measured(state, [](Windows& w) { return w.repaint(w.bridge); });
}
BENCHMARK(BM_BridgePageRepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanInputsPage4000Refresh(benchmark::State& state)
{
    measured(state, [](Windows& w) { return w.refresh(w.inputs); });
}
BENCHMARK(BM_CanInputsPage4000Refresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanInputsPageRepaintReference(benchmark::State& state)
{
    measured(state, [](Windows& w) { return w.repaint(w.inputs); });
}
BENCHMARK(BM_CanInputsPageRepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BridgeRead10000Rows(benchmark::State& state)
{
    measured(state, [](Windows& w) { return w.readRows(); });
}
BENCHMARK(BM_BridgeRead10000Rows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BridgeReadPlainReference(benchmark::State& state)
{
    measured(state, [](Windows& w) { return w.readPlain(); });
}
BENCHMARK(BM_BridgeReadPlainReference)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    // Made before the loop, so the start of the toolkit and the building of the setup precede the
    // first measurement.
    Windows& w = windows();
    ryn::bench::FreshSeries bridge, bridgeRef, inputs, inputsRef, rows, plain;
    for (int i = 0; i < 11; ++i)
    {
        bridge.add(w.refresh(w.bridge));
        bridgeRef.add(w.repaint(w.bridge));
        inputs.add(w.refresh(w.inputs));
        inputsRef.add(w.repaint(w.inputs));
        rows.add(w.readRows());
        plain.add(w.readPlain());
    }
    bridge.print("bridge_refresh", kFrameMs);
    bridgeRef.printWall("bridge_repaint_reference");
    inputs.print("inputs_refresh", kFrameMs);
    inputsRef.printWall("inputs_repaint_reference");
    rows.print("bridge_read_rows");
    plain.print("bridge_read_plain");
    // A ratio of two medians, not a median of ratios: 6 ms for the rows and 4 ms for the plain
    // reads would print 1.5.
    ryn::bench::printFreshFigure("bridge_read_ratio_wall", rows.wallMedian() / plain.wallMedian());
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first so that a process started for a fresh round gives only its own figures and does
    // not go on to start further processes below.
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf("\ngoals: refresh and first paint at most %.0f frames of %.0f ms; bridge read at most %.0fx "
                "the plain reads\n",
                kRefreshGoalFrames, kFrameMs, kReadGoalRatio);
    ryn::bench::printFreshReport("CAN pages", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
