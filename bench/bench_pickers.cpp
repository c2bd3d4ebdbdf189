// Choosing among 20,000 channel names: opening the channel selection dialog with its sorted grid
// against the library's grid showing the same sorted names alone, and one typed character in the
// channel picker against the library's completion handler over the same sorted names.
// Needs an X display (xvfb-run).
#include "views_channelnamesort.h"
#include "views_channelpicker.h"
#include "views_channelselectiondialog.h"

#include "fake_log_source.h"
#include "log_channelsmodel.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_guiqueue.h"
#include "ulvo_modelproxycolumns.h"
#include "ulvo_modelproxysort.h"

#include "bench_logcontext.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

constexpr int kNames = 20000;
constexpr std::int64_t kBenchSecond = 1000000000;

// No event loop runs in this program, so the wait itself has to run posted calls and pending
// events; a load that reports back through them would otherwise never be seen to finish. There is
// no time limit, so `done` must become true at some point.
void pickerWaitFor(const std::function<bool()>& done)
{
    while (!done())
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The toolkit, a frame and a loaded log, shared by the four benchmarks. The steps of the
// constructor depend on each other: the toolkit starts before the first window, the log is loaded
// before it becomes a layer, and the channel model is rebuilt once the layer is there.
struct PickerBench
{
    PickerBench()
    {
        // Has to be set before wxEntryStart, because GTK chooses its backend when it is
        // initialised.
        setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        // The instance is set before wxEntryStart so that the toolkit starts with this application
        // object.
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_pickers";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
        frame->Show();

        ryn::LogFilePtr file = context.model.createLogFile(L"/bench/names.fake");
        // The factory is in place before open(), so the channels come from the fake source and the
        // path needs no real file behind it.
        file->impl().setSourceFactory(
            [](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ryn::testing::FakeLogSource(host);
                // 7919 and 20,000 have no common factor, so each number from 0 to 19,999 turns up
                // exactly once: i = 0, 1, 2, 3 give 0, 7919, 15838, 3757. The largest product,
                // about 158 million, still fits an int.
                for (int i = 0; i < kNames; ++i)
                    // Scrambled so that sorting has work to do.
                    source->addChannelData(ryn::testing::fakeFixedRateChannel(
                        ulvo::String::withNumber(L"Channel ", (i * 7919) % kNames), kBenchSecond, {1.0}));
                source->setDuration(kBenchSecond);
                return ryn::LogDataSourcePtr(source);
            });
        file->open();
        pickerWaitFor([&] { return file->isLoaded(); });
        context.getLayers().addLayer(file.get(), -1);
        context.channels = std::make_unique<ryn::ChannelsModel>(&context);
        context.channels->rebuild();
        settleLoadNotifications();
    }

    // The loader posts its notifications after it reports the file loaded; they rebuild the
    // channels and belong to the load, not to whichever benchmark runs first.
    static void settleLoadNotifications()
    {
        // The condition is nothing but the clock: it keeps the wait running posted calls for half
        // a second, whether or not any arrive.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        pickerWaitFor([end] { return std::chrono::steady_clock::now() >= end; });
    }

    BenchLogContext context;
    wxFrame* frame = nullptr;
};

// Made on the first call, which each benchmark makes ahead of its timed loop. The object is never
// deleted, so its windows and models are not torn down during static destruction at exit.
PickerBench& pickerBench()
{
    static PickerBench* const bench = new PickerBench();
    return *bench;
}

// Yield(true) returns quietly if a yield is already under way, where a plain Yield would raise an
// assertion.
void settleWindows()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

// GTK paints on its frame clock, not on Update(): a grid destroyed before its first paint was
// never shown, so both sides wait until the grid has painted.
class GridPaintWatch : public wxEventFilter
{
public:
    // An event filter sees the events of the whole application, so the watch must be registered
    // before the grid can paint and removed when it goes out of scope.
    explicit GridPaintWatch(wxWindow* grid) : m_grid(grid) { wxEvtHandler::AddFilter(this); }
    ~GridPaintWatch() override { wxEvtHandler::RemoveFilter(this); }

    // A grid may paint through child windows, so the search climbs from the painted window through
    // its parents until it meets the grid. Event_Skip lets the event go on to its normal handlers.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            for (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow); window;
                 window = window->GetParent())
                if (window == m_grid)
                    m_painted = true;
        return Event_Skip;
    }

    // FilterEvent sets the flag while settleWindows delivers events. After two seconds the wait
    // gives up and returns false, so a grid that is never painted cannot hang the run. The short
    // sleep sets how finely the moment of painting is noticed.
    bool waitUntilPainted()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_painted && std::chrono::steady_clock::now() < end)
        {
            settleWindows();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return m_painted;
    }

private:
    // Compared as an address and never dereferenced, so the watch may outlive the grid, as it does
    // at the end of each benchmark iteration.
    wxWindow* m_grid;
    bool m_painted = false;
};

void BM_SelectionDialogOpen(benchmark::State& state)
{
    PickerBench& bench = pickerBench();
    for (auto _ : state)
    {
        auto* dialog = new ryn::ChannelSelectionDialog(bench.frame, &bench.context, 0);
        // The watch starts before Show(), so the first paint cannot be missed.
        GridPaintWatch painted(&dialog->grid());
        dialog->Show();
        dialog->Update();
        settleWindows();
        // SkipWithError does not leave the loop body, so the dialog is still destroyed below.
        if (!painted.waitUntilPainted())
            state.SkipWithError("the dialog's grid was never painted");
        // Destroy() on a top-level window only schedules the deletion; settling the windows
        // carries it out. Closing is thus part of the measured time, as removing the grid is in
        // BM_SortedGridAlone.
        dialog->Destroy();
        settleWindows();
    }
    state.counters["names"] = bench.context.channels->rowCount();
}
BENCHMARK(BM_SelectionDialogOpen)->Unit(benchmark::kMillisecond);

void BM_SortedGridAlone(benchmark::State& state)
{
    PickerBench& bench = pickerBench();
    for (auto _ : state)
    {
        // The proxies are built inside the loop so that sorting the names is timed along with the
        // grid. The chain runs from the channels through the columns and the sort to the grid.
        // Locals are destroyed in reverse order, so the policy and the columns outlive the sort
        // that points at them.
        ulvo::ModelProxyColumns columns;
        columns.setSourceModel(bench.context.channels.get());
        ryn::ChannelNameSortPolicy policy;
        ulvo::ModelProxySort sorted;
        sorted.setSourceModel(&columns);
        sorted.setSortPolicy(&policy);
        sorted.setSort(0, ulvo::ModelSortMode::Ascending);
        auto* grid = new ulvo::gui::wx::ModelGridAuto(bench.frame);
        GridPaintWatch painted(grid);
        grid->setModel(&sorted);
        grid->SetSize(bench.frame->GetClientSize());
        grid->Refresh();
        grid->Update();
        settleWindows();
        if (!painted.waitUntilPainted())
            state.SkipWithError("the grid was never painted");
        // The model is a local of this iteration, so the grid has to let go of it first.
        grid->setModel(nullptr);
        grid->Destroy();
        settleWindows();
    }
}
BENCHMARK(BM_SortedGridAlone)->Unit(benchmark::kMillisecond);

// Alternating texts, so that every step filters the names again.
const ulvo::String& typedText(int step)
{
    static const ulvo::String texts[] = {L"Channel 1", L"Channel 12"};
    return texts[step % 2];
}

void BM_PickerTypedCharacter(benchmark::State& state)
{
    PickerBench& bench = pickerBench();
    auto* picker = new ryn::ChannelPicker(bench.frame, 0);
    picker->SetSize(0, 0, 300, 30);
    picker->setSource(&bench.context);
    int step = 0;
    for (auto _ : state)
    {
        // The text goes straight to textEdited, without key events, so the toolkit's own input
        // handling is not in the figure. Dismissing the list makes the next step open it again.
        picker->textBox().textEdited(typedText(step++));
        picker->completion().dismiss();
    }
    picker->Destroy();
    settleWindows();
}
BENCHMARK(BM_PickerTypedCharacter)->Unit(benchmark::kMillisecond);

void BM_CompletionHandlerAlone(benchmark::State& state)
{
    PickerBench& bench = pickerBench();
    auto* edit = new ulvo::gui::wx::TextEdit(bench.frame, ulvo::String());
    edit->SetSize(0, 0, 300, 30);
    ryn::ChannelNameSortPolicy policy;
    ulvo::ModelProxySort sorted;
    // The sort sits directly on the channel model here, without the column proxy of the grid
    // benchmark. It is set up once, outside the loop, so the steps time completion and not
    // sorting.
    sorted.setSourceModel(bench.context.channels.get());
    sorted.setSortPolicy(&policy);
    sorted.setSort(0, ulvo::ModelSortMode::Ascending);
    ulvo::gui::wx::AutoCompleteHandler handler(edit, bench.frame);
    handler.setModel(&sorted);
    handler.setMatchMode(ulvo::CompletionList::kContainingOrAll);
    int step = 0;
    for (auto _ : state)
    {
        // The list is placed by the edit's screen rectangle, read anew at each step, and dismissed
        // afterwards as in the picker benchmark.
        handler.showCompletions(typedText(step++), edit->GetScreenRect(), edit);
        handler.dismiss();
    }
    handler.setModel(nullptr);
    edit->Destroy();
    settleWindows();
}
BENCHMARK(BM_CompletionHandlerAlone)->Unit(benchmark::kMillisecond);

} // namespace
