// A cell editor at the first key: the Setup Test grids over a setup of 200 inputs and 200 outputs,
// driven by the display's own pointer and keyboard (XTest; the toolkit's input simulator sleeps
// between the events it sends). The user's
// wait from a double-click on an "Input" cell, and from a key typed on a selected one, to the first
// paint of the cell's editor, against one 16 ms frame (goal: within it); reference in the same run:
// a click on a cell that opens nothing, to the grid's paint of the new selection. Each gesture takes
// its turn with the reference; CPU time beside wall time; five fresh processes at the end give the
// median and the worst. Needs an X display without a window manager (Xvfb :N -screen 0
// 1600x1000x24); writes no file.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_manualtime.h"
#include "bench_toolkit.h"

#include "setuptest_page.h"
#include "setuptest_values.h"

#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_guiqueue.h"
#include "vmf_loggersetupkvt.h"

#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

namespace
{

constexpr double kFrameMs = 16.0;
constexpr int kChannels = 200;
constexpr int kRounds = 15;

using Spent = ryn::bench::Elapsed;
using Clock = std::chrono::steady_clock;

// The display's own pointer and keyboard, through XTest: the server makes the events and the
// toolkit reads them as it reads a user's. The X names stay below the includes of the program.
Display* display()
{
    return gdk_x11_get_default_xdisplay();
}

void click()
{
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XFlush(display());
}

void clickTwice()
{
    for (int i = 0; i < 2; ++i)
    {
        XTestFakeButtonEvent(display(), 1, True, CurrentTime);
        XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    }
    XFlush(display());
}

void tapKey(const char* keysym)
{
    const KeyCode code = XKeysymToKeycode(display(), XStringToKeysym(keysym));
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    XFlush(display());
}

class Values : public ryn::ISetupTestValues
{
public:
    ulvocom::Var currentValue(const ulvo::Uuid& channel) const override
    {
        const auto it = m_values.find(channel);
        return it == m_values.end() ? ulvocom::Var() : it->second;
    }
    bool isActive(const ulvo::Uuid&) const override { return false; }
    void setValue(const ulvo::Uuid& channel, const ulvocom::Var& value) override
    {
        m_values[channel] = value;
    }
    bool isConnected() const override { return false; }

private:
    std::map<ulvo::Uuid, ulvocom::Var> m_values;
};

// When a watched widget first drew since the last arming.
struct Drawn
{
    Clock::time_point at;
    bool seen = false;
};

Drawn editorDrawn;
Drawn viewportDrawn;

gboolean onDraw(GtkWidget*, cairo_t*, gpointer record)
{
    auto* drawn = static_cast<Drawn*>(record);
    if (!drawn->seen)
    {
        drawn->at = Clock::now();
        drawn->seen = true;
    }
    return FALSE;
}

// Every entry mapped from now on reports its first paint: that is the cell editor.
gboolean onMap(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    GObject* object = G_OBJECT(g_value_get_object(&values[0]));
    if (GTK_IS_ENTRY(object))
        g_signal_connect(object, "draw", G_CALLBACK(onDraw), &editorDrawn);
    return TRUE;
}

// The toolkit, a shown Setup Test page over the setup, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_setupgrid";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        setup.newSetup(3);
        setup.inputs().clear();
        setup.outputs().clear();
        for (int i = 0; i < kChannels; ++i)
        {
            auto input = ryn::LogChannelInfo::create();
            input->name = L"Input " + ulvo::String::number(i);
            setup.inputs().append(input);
            auto output = ryn::LogChannelInfo::createDerived(input);
            output->name = L"Output " + ulvo::String::number(i);
            setup.outputs().append(output);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "setup test", wxPoint(0, 0), wxSize(700, 600));
        page = new ryn::SetupTestPage(frame, values);
        page->setSetup(&setup);
        frame->Show();
        frame->Raise();
        page->tabs()->selectIndex(ryn::SetupTestPage::kOutputs);
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!gtk_widget_get_mapped(frame->GetHandle()) && Clock::now() < end)
            wxTheApp->Yield(true);
        settle();
        grid = page->grid(ryn::SetupTestPage::kOutputs);
        g_signal_connect(grid->viewport()->GetHandle(), "draw", G_CALLBACK(onDraw), &viewportDrawn);
        g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, nullptr, nullptr);
    }

    static void settle()
    {
        const auto end = Clock::now() + std::chrono::milliseconds(50);
        while (Clock::now() < end)
        {
            wxTheApp->Yield(true);
            ulvo::gui::wx::GuiThreadQueue::runPosted();
        }
    }
    static bool waitFor(const Drawn& drawn)
    {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!drawn.seen && Clock::now() < end)
        {
            wxTheApp->Yield(true);
            ulvo::gui::wx::GuiThreadQueue::runPosted();
        }
        return drawn.seen;
    }
    void pointAt(int row, int column)
    {
        wxRect rect = grid->spanCellRect(row, column);
        rect.Offset(-grid->scrollPosition());
        const wxPoint at = grid->viewport()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
        XTestFakeMotionEvent(display(), -1, at.x, at.y, CurrentTime);
        XFlush(display());
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (wxGetMousePosition() != at && Clock::now() < end)
            wxTheApp->Yield(true);
    }
    void selectOnly(int row, int column)
    {
        grid->closeEditor(ulvo::CloseEditorAction::Cancel);
        pointAt(row, column);
        click();
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!grid->isCellSelected(row, column) && Clock::now() < end)
            wxTheApp->Yield(true);
        settle();
    }
    // The wait from the gesture to the first paint of the widget `drawn` watches.
    template<class Gesture>
    static Spent untilDrawn(Drawn& drawn, Gesture gesture)
    {
        drawn.seen = false;
        const auto start = Clock::now();
        const double cpu = ryn::bench::cpuMilliseconds();
        gesture();
        if (!waitFor(drawn))
            std::abort();
        return {std::chrono::duration<double, std::milli>(drawn.at - start).count(),
                ryn::bench::cpuMilliseconds() - cpu};
    }

    // Rows take turns, so that no two measurements open the same cell.
    int nextRow() { return turn++ % 20; }

    Spent doubleClick()
    {
        const int row = nextRow();
        selectOnly(row, 0);
        pointAt(row, 1);
        settle();
        const Spent spent = untilDrawn(editorDrawn, [] { clickTwice(); });
        if (!grid->editor())
            std::abort();
        return spent;
    }
    Spent typedKey()
    {
        const int row = nextRow();
        selectOnly(row, 1);
        const Spent spent = untilDrawn(editorDrawn, [] { tapKey("5"); });
        if (!grid->editor())
            std::abort();
        return spent;
    }
    // A click that opens nothing: the grid paints the selection it moved to.
    Spent plainClick()
    {
        const int row = nextRow();
        selectOnly(row, 0);
        pointAt(row + 1, 0);
        settle();
        return untilDrawn(viewportDrawn, [] { click(); });
    }

    Values values;
    ryn::LoggerSetupKvt setup;
    wxFrame* frame = nullptr;
    ryn::SetupTestPage* page = nullptr;
    ulvo::gui::wx::ModelGridAuto* grid = nullptr;
    int turn = 0;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = new Windows;
    return *made;
}

template<class Measure>
void run(benchmark::State& state, Measure measure)
{
    ryn::bench::runManualTime(state, [&] { return measure(windows()); });
}

void BM_DoubleClickToEditorPaint(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.doubleClick(); });
}
BENCHMARK(BM_DoubleClickToEditorPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TypedKeyToEditorPaint(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.typedKey(); });
}
BENCHMARK(BM_TypedKeyToEditorPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ClickToSelectionPaintReference(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.plainClick(); });
}
BENCHMARK(BM_ClickToSelectionPaintReference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The figures of one process: each gesture and the reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    std::vector<double> wall[3];
    std::vector<double> cpu[3];
    for (int i = 0; i < kRounds; ++i)
    {
        const Spent spent[3] = {w.doubleClick(), w.plainClick(), w.typedKey()};
        for (int k = 0; k < 3; ++k)
        {
            wall[k].push_back(spent[k].wallMs);
            cpu[k].push_back(spent[k].cpuMs);
        }
    }
    const std::vector<double> doubleClick[2][2] = {{wall[0], wall[1]}, {cpu[0], cpu[1]}};
    const std::vector<double> typed[2][2] = {{wall[2], wall[1]}, {cpu[2], cpu[1]}};
    ryn::bench::printPairedFreshFigures("double_click", "click", doubleClick[0], doubleClick[1]);
    ryn::bench::printPairedFreshFigures("typed_key", "click", typed[0], typed[1]);
    ryn::bench::printFreshFigure("double_click_frames", ryn::bench::median(wall[0]) / kFrameMs);
    ryn::bench::printFreshFigure("typed_key_frames", ryn::bench::median(wall[2]) / kFrameMs);
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf("\ngoal: the cell editor painted within one frame of %.0f ms of the double-click or key\n",
                kFrameMs);
    ryn::bench::printFreshReport("Setup Test grid editors", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
