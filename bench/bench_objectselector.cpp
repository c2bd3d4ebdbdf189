// One letter typed into a setup's source selector over 10,000 channels in 8 category lists: the
// lists come back from the setup (the sorted order goes stale), Down steps in sorted order (the
// sort), the letter filters the completions over every channel and the pop-up is painted.
// Goal: one 16 ms frame. Reference in the same run, in turn with ours: a plain loop sorting the
// same names folded to one case and keeping those that begin with the letter. Needs an X display
// (xvfb-run); writes nothing but its settings folder. Five fresh processes at the end give each
// figure's median and worst.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"

#include "setup_sourceselector.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kCategories = 8;
constexpr int kPerCategory = 1250;
constexpr double kFrameMs = 16.0;
constexpr int kRounds = 15;

class SelectorPage
{
public:
    SelectorPage()
    {
        startToolkit();
        const wchar_t* const words[] = {L"Speed", L"Pressure", L"Temp",  L"Rpm",   L"Lambda",
                                        L"Gear",  L"Throttle", L"Brake", L"Steer", L"Volt"};
        std::mt19937 random(42);
        for (int category = 0; category < kCategories; ++category)
        {
            for (int i = 0; i < kPerCategory; ++i)
            {
                auto channel = ryn::LogChannelInfo::create();
                const auto number = static_cast<int>(random() % 100000);
                channel->name = ulvo::String::Format("%s %d %d", words[random() % 10], number, category);
                m_lists[category].append(channel);
                m_names.push_back(channel->name.ToStdWstring());
            }
            m_pages.push_back(&m_lists[category]);
            m_titles.push_back(ulvo::String::Format("Category %d", category + 1));
        }
        m_frame = new wxFrame(nullptr, wxID_ANY, "bench_objectselector", wxPoint(0, 0), wxSize(400, 300));
        m_selector = new ryn::SetupSourceSelector(m_frame, wxBORDER_THEME);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_selector, 0, wxEXPAND | wxALL, 10);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        settle();
        m_selector->edit()->SetFocus();
        settle();
    }

    // What the user waits for, up to the painted pop-up.
    void typeOneLetter()
    {
        m_selector->setModels(m_pages, m_pages, m_titles);
        m_selector->stepSelection(1);
        ulvo::gui::wx::TextEdit* edit = m_selector->edit();
        edit->Remove(0, edit->GetLastPosition());
        edit->WriteText("S");
        if (!m_selector->completion().isPopupShown())
            std::abort();
        // The toolkit maps the pop-up and draws it and the field from its own events.
        wxYield();
        m_selector->completion().popupWindow()->Update();
        m_selector->Update();
    }

    void dismiss()
    {
        m_selector->completion().dismiss();
        settle();
    }

    void plainLoop()
    {
        std::vector<std::wstring> folded = m_names;
        for (std::wstring& name : folded)
            std::transform(name.begin(), name.end(), name.begin(),
                           [](wchar_t c) { return std::towlower(c); });
        std::sort(folded.begin(), folded.end());
        std::vector<const std::wstring*> kept;
        for (const std::wstring& name : folded)
            if (!name.empty() && name.front() == L's')
                kept.push_back(&name);
        benchmark::DoNotOptimize(kept.data());
    }

private:
    static void startToolkit()
    {
        ::setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        wxApp::SetInstance(app);
        static int argc = 1;
        static char name[] = "bench_objectselector";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
        {
            wxYield();
            ulvo::gui::wx::GuiThreadQueue::runPosted();
        }
    }

    ryn::LogChannelList m_lists[kCategories];
    std::vector<ryn::LogChannelList*> m_pages;
    std::vector<ulvo::String> m_titles;
    std::vector<std::wstring> m_names;
    wxFrame* m_frame = nullptr;
    ryn::SetupSourceSelector* m_selector = nullptr;
};

SelectorPage& page()
{
    // Never destroyed: the toolkit goes first at exit.
    static SelectorPage* made = new SelectorPage;
    return *made;
}

void BM_TypeOneLetter(benchmark::State& state)
{
    SelectorPage& shown = page();
    double cpu = 0;
    for (auto _ : state)
    {
        const double before = ryn::bench::cpuMilliseconds();
        shown.typeOneLetter();
        cpu += ryn::bench::cpuMilliseconds() - before;
        state.PauseTiming();
        shown.dismiss();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["frame_ms"] = kFrameMs;
}

void BM_PlainSortAndFilter(benchmark::State& state)
{
    SelectorPage& shown = page();
    for (auto _ : state)
        shown.plainLoop();
}

void runFreshRound()
{
    SelectorPage& shown = page();
    const ryn::bench::PassPair pair = ryn::bench::interleavedPasses(
        [&]
        {
            shown.typeOneLetter();
            shown.dismiss();
        },
        [&] { shown.plainLoop(); }, kRounds, 1e3);
    // The dismissal after each letter is the page's, not the user's wait: timed apart and taken off.
    std::vector<ryn::bench::PassTimes> dismissals;
    for (int round = 0; round < kRounds; ++round)
    {
        shown.typeOneLetter();
        dismissals.push_back(ryn::bench::timedPass([&] { shown.dismiss(); }, 1e3));
    }
    const double wall = ryn::bench::median(pair.ours, false) - ryn::bench::median(dismissals, false);
    const double cpu = ryn::bench::median(pair.ours, true) - ryn::bench::median(dismissals, true);
    ryn::bench::printFreshFigure("letter_wall_ms", wall);
    ryn::bench::printFreshFigure("letter_cpu_ms", cpu);
    ryn::bench::printFreshFigure("letter_frame_ratio", wall / kFrameMs);
    ryn::bench::printFreshFigure("plain_loop_wall_ms", ryn::bench::median(pair.reference, false));
    ryn::bench::printFreshFigure("plain_loop_cpu_ms", ryn::bench::median(pair.reference, true));
}

} // namespace

BENCHMARK(BM_TypeOneLetter)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlainSortAndFilter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-objectselector");
    // Whatever the program would keep in its home stays in the run's folder.
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        std::fflush(stdout);
        std::_Exit(0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport(
        "One letter typed into a source selector over 10,000 channels in 8 lists: sort, "
        "filter and paint (goal: one 16 ms frame)",
        ryn::bench::runFreshProcesses());
    return 0;
}
