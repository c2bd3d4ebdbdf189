// The pages of a large schema-based setup: 5,000 channels and a CAN bus of 500 messages with
// 4,000 signals. A refresh and the paint after it of the Channels page and of the CAN page,
// against one 16 ms frame (goal: at most 4 frames); reference in the same run: the same page
// repainted without a refresh. The property form showing 1,000 selected channels against the form
// showing one (goal: at most 10 times). The measurements alternate with their references; CPU time
// beside wall time; five fresh processes at the end give the median and the worst. The setup is
// built in memory (no files); needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_kpsitems.h"
#include "bench_manualtime.h"
#include "bench_setuphost.h"
#include "bench_toolkit.h"

#include "kpspages_canpage.h"
#include "kpspages_channelspage.h"
#include "setup_editor.h"
#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "setup_pagetree.h"
#include "setup_propertyform.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_gui_helpids.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

// Measures page refreshes, repaints and property form showings in one set of windows, built once
// per process over a generated setup. Each measurement is a method of Windows that returns the
// time it took; run() passes it to the registered benchmarks, and runFreshRound() calls the same
// methods directly. Switching to a page comes before its timing and stays out of the figures.
// main() first lets a fresh-round process do its work and leave; otherwise it runs the benchmarks
// interleaved, then prints the goals and the report over the fresh processes.
constexpr double kFrameMs = 16.0;
constexpr double kPageGoalFrames = 4.0;
constexpr double kFormGoalRatio = 10.0;
constexpr int kChannels = 5000;
constexpr int kMessages = 500;
constexpr int kSignalsPerMessage = 8;
constexpr int kFormItems = 1000;

using Spent = ryn::bench::Elapsed;
using ryn::bench::timed;

// Lays out two branches: logger to channel, and sources through bus, protocol and message to
// signal. A collection refers to its class by name, often before that class is added. The names
// and item types here must agree with those largeSetup() gives its items, such as 245 with
// kps.message.
void addSchema(BL5_Item root)
{
    BL5_Item schema = Brindle5::Item::appendItem(root, ryn::kps::TID_SCHEMA);
    BL5_Item logger = ryn::bench::addSchemaClass(schema, "kps.logger", ryn::kps::TID_LOGGER, "Logger");
    ryn::bench::addSchemaCollection(logger, "kps.channel");
    BL5_Item channel = ryn::bench::addSchemaClass(schema, "kps.channel", ryn::kps::TID_CHANNEL, "Channel");
    ryn::bench::addSchemaProperty(channel, 1002, "Name");
    ryn::bench::addSchemaProperty(channel, 1004, "Units");
    ryn::bench::addSchemaCollection(
        ryn::bench::addSchemaClass(schema, "kps.sources", ryn::kps::TID_SOURCE, "Sources"), "kps.bus");
    ryn::bench::addSchemaCollection(ryn::bench::addSchemaClass(schema, "kps.bus", 224, "CAN Bus"),
                                    "kps.protocol");
    ryn::bench::addSchemaCollection(ryn::bench::addSchemaClass(schema, "kps.protocol", 265, "Protocol"),
                                    "kps.message");
    ryn::bench::addSchemaCollection(ryn::bench::addSchemaClass(schema, "kps.message", 245, "CAN Message"),
                                    "kps.signal");
    ryn::bench::addSchemaProperty(ryn::bench::addSchemaClass(schema, "kps.signal", 246, "Signal"), 1002,
                                  "Name");
}

std::unique_ptr<ryn::LoggerSetup> largeSetup()
{
    Brindle5::Session document;
    BL5_Item root = BL5_getRoot(document.handle());
    addSchema(root);
    BL5_Item logger = ryn::bench::addItem(root, ryn::kps::TID_LOGGER, "Logger", "kps.logger");
    for (int i = 0; i < kChannels; ++i)
        ryn::bench::addItem(logger, ryn::kps::TID_CHANNEL, "Channel " + std::to_string(i + 1), "kps.channel");
    BL5_Item sources = ryn::bench::addItem(logger, ryn::kps::TID_SOURCE, "Sources", "kps.sources");
    // The inner call runs first and adds the bus, which then becomes the parent of the protocol.
    BL5_Item protocol = ryn::bench::addItem(ryn::bench::addItem(sources, 224, "CAN 1", "kps.bus"), 265, "Raw",
                                            "kps.protocol");
    ryn::bench::setItemValue<std::uint16_t>(protocol, 8052, 1);
    for (int m = 0; m < kMessages; ++m)
    {
        BL5_Item message = ryn::bench::addItem(protocol, 245, "Message " + std::to_string(m), "kps.message");
        // Each message gets a number of its own, from 0x100 for the first to 0x2F3 (755) for the
        // last.
        ryn::bench::setItemValue<std::uint32_t>(message, 10063, static_cast<std::uint32_t>(0x100 + m));
        for (int s = 0; s < kSignalsPerMessage; ++s)
        {
            // Signal numbers run on across messages: signal 3 of message 2 is "Signal 19". The 8
            // has to match kSignalsPerMessage for the numbering to stay unbroken.
            BL5_Item signal =
                ryn::bench::addItem(message, 246, "Signal " + std::to_string(m * 8 + s), "kps.signal");
            ryn::bench::setItemValue<std::uint16_t>(signal, 8054, static_cast<std::uint16_t>(s * 8));
            ryn::bench::setItemValue<std::uint8_t>(signal, 6074, 8);
        }
    }
    // The document is destroyed when this function returns, so the caller gets a clone and not the
    // setup made over its items.
    return ryn::LoggerSetupKps::fromItem(logger)->clone();
}

// The toolkit, the editor with the large setup and its two pages, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_kpspages";
        ryn::bench::startBenchToolkit(name);
        // Makes a loop active without running it, so that wxWidgets code asking for the active
        // event loop finds one.
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        ryn::bench::registerNamePages();
        for (const char* id :
             {"SetupPageKpsChannels/showDiv", "SetupPageKpsChannels/showOutputs",
              "SetupPageKpsChannels/showSources", "SetupPageKpsChannels/showPredefined",
              "SetupPageKpsChannels/channelsDiv", "SetupPageKpsChannels/addButton",
              "SetupPageKpsChannels/removeButton", "SetupPageKpsChannels/grid",
              "SetupPageKpsCan/importButton", "SetupPageKpsCan/editButton", "SetupPageKpsCan/addButton",
              "SetupPageKpsCan/removeButton", "SetupPageKpsCan/tree"})
            ulvo::helpIdData(id);
        frame = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(800, 700));
        frame->Show();
        editor = new ryn::SetupEditor(frame, &host);
        editor->setSetup(largeSetup());
        editor->SetSize(1400, 900);
        editor->Show();
        channels = new ryn::SetupPageKpsChannels(editor);
        channels->SetSize(editor->pagePanel()->GetClientSize());
        can = new ryn::SetupPageKpsCan(editor);
        can->SetSize(editor->pagePanel()->GetClientSize());
        // Both pages fill the same panel; CAN starts hidden, which leaves Channels as the page on
        // display.
        can->Hide();
        // The form has a frame of its own, so showing it leaves the current page as it is.
        formHost = new wxFrame(nullptr, wxID_ANY, "form", wxDefaultPosition, wxSize(600, 700));
        form = new ryn::kps::PropertyForm(formHost);
        formHost->Show();
        // The items come from the setup given to the editor above, so setSetup() has to run first.
        // That setup is not replaced later, and the handle lists go on referring to it.
        const ryn::kps::Logger logger(editor->kpsSetup()->loggerItem());
        const std::vector<ryn::kps::Item> all = logger.channels();
        // The first list takes channels 0 to 999 and the second 1000 to 1999, with none in common.
        // The index is not checked, so kChannels must be at least twice kFormItems.
        for (int i = 0; i < kFormItems; ++i)
        {
            many[0].push_back(all[static_cast<std::size_t>(i)].handle());
            many[1].push_back(all[static_cast<std::size_t>(i + kFormItems)].handle());
        }
        ryn::bench::letToolkitSettle();
    }

    // Returns at once if the page is already up. Otherwise the switch is settled here, before the
    // caller starts its timing.
    void showOnly(wxWindow* page)
    {
        if (page->IsShown())
            return;
        channels->Show(page == channels);
        can->Show(page == can);
        ryn::bench::letToolkitSettle();
    }

    Spent refresh(ryn::SetupPage* page)
    {
        showOnly(page);
        return ryn::bench::refreshAndPaint(page);
    }
    Spent repaint(ryn::SetupPage* page)
    {
        showOnly(page);
        return ryn::bench::repaint(page);
    }
    // Two sets of each size take turns, so that every showing builds the form anew.
    Spent showForm(bool thousand)
    {
        // Both sizes share one counter, which moves on with every showing, so no list is shown
        // twice in a row. Repeated thousands go many[0], many[1], many[0]; alternating sizes go
        // many[0], one[1], many[0].
        const std::vector<BL5_Item>& items = thousand ? many[turn % 2] : one[turn % 2];
        ++turn;
        // The painting is inside the timed work, so the figure runs from the call to show() until
        // the form is drawn.
        return timed(
            [&]
            {
                form->show(items, nullptr);
                ryn::bench::paintNow(form);
            });
    }

    ryn::bench::NoSetupHost host;
    // Plain pointers, since a wxWidgets parent window owns its children and this object is never
    // deleted.
    wxFrame* frame = nullptr;
    ryn::SetupEditor* editor = nullptr;
    ryn::SetupPageKpsChannels* channels = nullptr;
    ryn::SetupPageKpsCan* can = nullptr;
    wxFrame* formHost = nullptr;
    ryn::kps::PropertyForm* form = nullptr;
    std::vector<BL5_Item> many[2];
    // Each holds a null handle until windows() puts a real channel in, so showForm(false) is meant
    // for the object windows() returns.
    std::vector<BL5_Item> one[2] = {{nullptr}, {nullptr}};
    int turn = 0;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = []
    {
        // The single-channel lists can be filled only after the constructor has filled many. Each
        // takes the first channel of its thousand, so the two differ.
        auto* w = new Windows;
        w->one[0] = {w->many[0].front()};
        w->one[1] = {w->many[1].front()};
        return w;
    }();
    return *made;
}

// The measurement reports its own time, which is why the benchmarks below register with
// UseManualTime(). Making the windows on the first call is therefore not counted.
template<class Measure>
void run(benchmark::State& state, Measure measure)
{
    ryn::bench::runManualTime(state, [&] { return measure(windows()); });
}

void BM_ChannelsRefreshAndPaint(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.refresh(w.channels); });
}
BENCHMARK(BM_ChannelsRefreshAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChannelsRepaintReference(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.repaint(w.channels); });
}
BENCHMARK(BM_ChannelsRepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanRefreshAndPaint(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.refresh(w.can); });
}
BENCHMARK(BM_CanRefreshAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanRepaintReference(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.repaint(w.can); });
}
BENCHMARK(BM_CanRepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FormThousandChannels(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.showForm(true); });
}
BENCHMARK(BM_FormThousandChannels)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FormOneChannel(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.showForm(false); });
}
BENCHMARK(BM_FormOneChannel)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    ryn::bench::FreshSeries channels, channelsRef, can, canRef, many, one;
    // From the second pass on, each page is switched in just before its refresh and is already up
    // for its repaint. The order inside a pass matters: swapping the two calls would put the
    // switch ahead of the repaint instead.
    for (int i = 0; i < 7; ++i)
    {
        channels.add(w.refresh(w.channels));
        channelsRef.add(w.repaint(w.channels));
        can.add(w.refresh(w.can));
        canRef.add(w.repaint(w.can));
        many.add(w.showForm(true));
        one.add(w.showForm(false));
    }
    channels.print("channels_refresh", kFrameMs);
    channelsRef.printWall("channels_repaint_reference");
    can.print("can_refresh", kFrameMs);
    canRef.printWall("can_repaint_reference");
    many.printWall("form_1000");
    one.printWall("form_1");
    // A ratio of medians: 50 ms for a thousand channels against 10 ms for one prints 5, to be read
    // against the goal of 10.
    ryn::bench::printFreshFigure("form_ratio", many.wallMedian() / one.wallMedian());
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come first, so that a process started for a fresh round does that round and none of
    // the benchmarks below.
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    // The goals are printed for the reader; the exit code below is 0 whatever the figures are.
    std::printf("\ngoals: refresh and paint at most %.0f frames of %.0f ms; form over %d channels at most "
                "%.0f times the form over one\n",
                kPageGoalFrames, kFrameMs, kFormItems, kFormGoalRatio);
    ryn::bench::printFreshReport("schema-based setup pages", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
