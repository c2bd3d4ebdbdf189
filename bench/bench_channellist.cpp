// The channel list over three logs of 10,000 channels each, shown in three layers: the rows
// rebuilt in name order (goal 5 ms), the ordering alone beside std::stable_sort of the same row
// array with the same comparison (goal 1.2 times it), and a cursor move that repaints a full
// 1920 x 1080 list beside a plain blit of that area (goal one 16 ms frame). Needs an X display
// (xvfb-run).
#include "channels_view.h"
#include "fake_log_source.h"
#include "theme_settings.h"

#include "log_channelsmodel.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

namespace
{

// Measures sorting and repainting of a large channel list on fixtures that are built once and then
// shared. project() loads fake logs into layers and builds the channels model; shownList() puts a
// real window on top of that same model. The sorting benchmarks need only the first, the repaint
// and blit benchmarks need both. No main event loop runs, so waitFor empties the GUI queue by hand
// while files load and cursor data arrives. After a cursor move that wait comes first, then the
// model takes in the values, then the list is painted.
constexpr int kLayers = 3;
constexpr int kChannels = 10000;
constexpr std::int64_t kSecond = 1000000000;

class BenchContext : public ryn::LogContext
{
public:
    // Handlers are dropped, so no change event reaches the model through this context; the
    // benchmarks call the model themselves and time just that call.
    void addHandler(ulvo::GuardedObject*) override {}
    void removeHandler(ulvo::GuardedObject*) override {}
    ryn::Ranges* getRanges() override { return nullptr; }
    ryn::LogFileModel* getLogFileModel() override { return &model; }
    ryn::ChannelsModel* getChannelsModel() override { return channels; }
    ryn::Palette& getPalette() override { return palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override {}
    void notifyChanged() override {}

    ryn::LogFileModel model;
    ryn::Palette palette;
    ryn::DecimationSettings decimation;
    // Not owned. Stays null until the model exists, because the model's constructor itself takes
    // this context.
    ryn::ChannelsModel* channels = nullptr;
};

// Polls about once a millisecond and runs posted GUI work on the calling thread between checks.
// There is no timeout: a condition that stays false blocks the benchmark for good.
void waitFor(const std::function<bool()>& done)
{
    while (!done())
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Names in no order, in both cases, some equal but for case.
std::vector<ulvo::String> channelNames()
{
    std::vector<ulvo::String> names;
    for (int i = 0; i < kChannels; ++i)
    {
        // 7919 shares no factor with 10000, so each i gets its own number while neighbours land
        // far apart: i = 1 gives chassis_07919, i = 2 gives chassis_05838, and i = 5 gives
        // CHASSIS_09595 after the upper-casing below.
        ulvo::String name =
            ulvo::String::Format(L"%s_%05d", i % 3 == 0 ? L"Engine" : L"chassis", (i * 7919) % kChannels);
        if (i % 5 == 0)
            name.MakeUpper();
        names.push_back(name);
    }
    // The fixed seed gives the same order on each run with the same standard library, so timings
    // stay comparable.
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    return names;
}

struct Project
{
    Project()
    {
        const std::vector<ulvo::String> names = channelNames();
        for (int f = 0; f < kLayers; ++f)
        {
            ryn::LogFilePtr file =
                context.model.createLogFile(ulvo::String::withNumber(L"/bench/run", f) + L".fake");
            // The factory has to be in place before open(). It holds its own copy of the names and
            // ignores the path, so no file on disk is needed.
            file->impl().setSourceFactory(
                [names](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
                {
                    auto* source = new ryn::testing::FakeLogSource(host);
                    for (int i = 0; i < kChannels; ++i)
                        source->addChannelData(ryn::testing::fakeFixedRateChannel(
                            names[static_cast<std::size_t>(i)], kSecond, {1.0 * i, 2.5 * i, 3.25 * i}));
                    source->setDuration(3 * kSecond);
                    return ryn::LogDataSourcePtr(source);
                });
            file->open();
            waitFor([&] { return file->isLoaded(); });
            context.getLayers().addLayer(file.get(), -1);
        }
        channels = ulvo::RCPtr<ryn::ChannelsModel>(new ryn::ChannelsModel(&context));
        context.channels = channels.get();
        // The cursor data must be current before rebuild() so that the first rows are built with
        // values at one second.
        moveCursor(kSecond);
        channels->rebuild();
    }
    // Runs before the members are destroyed, so the files are closed while the model and the
    // context still exist.
    ~Project() { context.model.closeAllLogFiles(); }

    void moveCursor(std::int64_t time)
    {
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(time);
        context.setCursorWithoutFlag(cursor);
        waitFor(
            [&]
            {
                // Each layer's file reports its cursor data separately; one file that lags behind
                // keeps the wait going.
                for (unsigned layer = 0; layer < kLayers; ++layer)
                {
                    if (!context.getLayers().getLayer(layer)->getLogFile()->isCursorDataCurrent())
                        return false;
                }
                return true;
            });
    }

    BenchContext context;
    ulvo::RCPtr<ryn::ChannelsModel> channels;
};

Project& project()
{
    static Project shared;
    return shared;
}

void BM_RebuildSortedRows(benchmark::State& state)
{
    Project& p = project();
    ryn::ChannelViewModel model;
    model.setChannelsModel(p.channels.get());
    model.setSort(1);
    for (auto _ : state)
        model.rebuildRows();
    state.counters["rows"] = static_cast<double>(model.rows().size());
    state.counters["goal_ms"] = 5;
    // Detaches the local view model from the shared channels model before it goes out of scope.
    model.setChannelsModel(nullptr);
}
BENCHMARK(BM_RebuildSortedRows)->Unit(benchmark::kMillisecond);

// The reference of the ordering: the rows of the channels model in its order, sorted.
void BM_StableSortReference(benchmark::State& state)
{
    Project& p = project();
    ryn::ChannelsModel* model = p.channels.get();
    for (auto _ : state)
    {
        // Filled anew in each iteration because the sort works in place; otherwise every pass
        // after the first would get rows already in order. The fill is part of the measured time.
        std::vector<int> rows(static_cast<std::size_t>(model->rowCount()));
        for (int row = 0; row < model->rowCount(); ++row)
            rows[static_cast<std::size_t>(row)] = row;
        std::stable_sort(rows.begin(), rows.end(),
                         [model](int a, int b)
                         { return model->rowName(a).text().CmpNoCase(model->rowName(b).text()) < 0; });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StableSortReference)->Unit(benchmark::kMillisecond);

void startToolkit()
{
    static const bool started = []
    {
        // Set before wxEntryStart, since GTK chooses its display backend while it initialises.
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_channellist";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        return true;
    }();
    (void)started;
}

struct ShownList
{
    ShownList()
    {
        startToolkit();
        // The current application object is remembered and put back after App is constructed, so
        // wxTheApp remains the one that startToolkit initialised.
        wxAppConsole* suite = wxAppConsole::GetInstance();
        app = std::make_unique<ulvo::gui::wx::App>();
        wxAppConsole::SetInstance(suite);
        app->resources().addTable(programImageResources());
        ryn::constructThemes(themes);
        // Hands over a pointer into the member array, which therefore has to live as long as the
        // themes are in use.
        ryn::setInstalledThemes(themes.data());
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1920, 1080));
        view = new ChannelsView(frame);
        view->SetSize(0, 0, 1920, 1080);
        // Calling project() inside this constructor completes that static first, so it is
        // destroyed after the shown list.
        view->model().setChannelsModel(project().channels.get());
        frame->Show();
        // Lets the toolkit show and lay out the window, for at least two seconds of sleep in total
        // (400 x 5 ms). If the viewport is still not tall enough, the run aborts instead of
        // measuring a partial list.
        for (int i = 0; i < 400 && !painted(); ++i)
        {
            wxYield();
            wxMilliSleep(5);
            paint();
        }
        if (!painted())
            std::abort();
    }

    bool painted() const { return view->grid()->viewport()->GetClientSize().y > 1000; }
    void paint()
    {
        // Refresh only marks the area as stale; Update paints it at once, which brings the drawing
        // inside the timed section.
        view->grid()->viewport()->Refresh(false);
        view->grid()->viewport()->Update();
    }

    std::unique_ptr<ulvo::gui::wx::App> app;
    ryn::ThemeArray themes;
    wxFrame* frame = nullptr;
    ChannelsView* view = nullptr;
};

ShownList& shownList()
{
    static ShownList shared;
    return shared;
}

// The channels model takes in the values at the new cursor and the whole list is drawn again.
void BM_CursorMoveRepaint(benchmark::State& state)
{
    ShownList& list = shownList();
    Project& p = project();
    std::int64_t time = kSecond;
    for (auto _ : state)
    {
        // The move and its wait are left out of the timing, as the 1 ms sleeps of the polling
        // would swamp the result. Switching between one and two seconds gives successive
        // iterations different cursor times.
        state.PauseTiming();
        time = time == kSecond ? 2 * kSecond : kSecond;
        p.moveCursor(time);
        state.ResumeTiming();
        p.channels->refreshCursorValues();
        list.paint();
    }
    // An estimate from the text height: 1050 px at 20 px a line would give 52. The max guards
    // against division by zero.
    state.counters["visible_rows"] =
        list.view->grid()->viewport()->GetClientSize().y / std::max(1, list.view->grid()->GetCharHeight());
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_CursorMoveRepaint)->Unit(benchmark::kMillisecond);

// The reference: the same area copied to the screen from a ready bitmap.
void BM_PlainBlitReference(benchmark::State& state)
{
    ShownList& list = shownList();
    wxWindow* target = list.view->grid()->viewport();
    const wxSize size = target->GetClientSize();
    // Sized to the viewport, so the blit covers exactly the area that the repaint benchmark draws.
    wxBitmap source(size);
    {
        // The inner scope releases the bitmap from this DC, because a bitmap may be selected into
        // only one memory DC at a time.
        wxMemoryDC fill(source);
        fill.SetBackground(*wxWHITE_BRUSH);
        fill.Clear();
    }
    for (auto _ : state)
    {
        wxClientDC screen(target);
        wxMemoryDC memory(source);
        screen.Blit(0, 0, size.x, size.y, &memory, 0, 0);
    }
}
BENCHMARK(BM_PlainBlitReference)->Unit(benchmark::kMillisecond);

} // namespace
