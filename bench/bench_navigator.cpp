// The Ctrl-Tab navigator over 50 pages of 20 windows and 10 tool windows: opening it (its two
// models, its grids and the shown frame, stepping once) and building its two models alone,
// beside walking the same docking trees and sorting the windows by recency, which is all the
// navigator has to learn from the workspace. Needs an X display (xvfb-run). The pages and their
// views are the workspace tests' own.
#include <benchmark/benchmark.h>

#include "tools_navigationframe.h"
#include "tools_navigationmodel.h"
#include "workspace_gui_support.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>

namespace
{

// Together 50 x 20 = 1,000 views on the pages, with the 10 tool windows beside them.
constexpr int kNavigatorBenchPages = 50;
constexpr int kNavigatorBenchViews = 20;
constexpr int kNavigatorBenchTools = 10;

struct NavigatorBenchWorkspace
{
    wxFrame* frame = nullptr;
    MainDockPanelDocking* area = nullptr;
    MainDocumentPanel* document = nullptr;
    wxWindow* focused = nullptr;
};

// Built on the first call and shared by the benchmarks below, which fetch it before their loops so
// that the setup is not timed. Whichever benchmark runs first builds it, so running just one of
// them works too.
NavigatorBenchWorkspace& navigatorBenchWorkspace()
{
    static NavigatorBenchWorkspace workspace = []
    {
        // GTK reads this while it starts, so it has to be set before wxEntryStart.
        setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        // Installed before wxEntryStart so that the toolkit starts with this application object.
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_navigator";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        NavigatorBenchWorkspace made;
        made.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1600, 1000));
        made.frame->Show();
        wstest::registerTestViews();
        // Static, so that it lives on after this lambda returns, as the windows do.
        static wstest::FakeFrame services;
        made.area = new MainDockPanelDocking(made.frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(made.area, 1, wxEXPAND);
        made.frame->SetSizer(sizer);
        made.frame->Layout();
        made.document = new MainDocumentPanel(made.area, made.area);
        made.document->ensureTab();
        for (int t = 0; t < kNavigatorBenchTools; ++t)
        {
            auto* tool = new DockedWindow(new wstest::TestView(made.area->clientWindow()),
                                          ulvo::String::Format(L"tool %d", t));
            // Even tools go left and odd ones right, five on each side. Each is touched in turn,
            // which sets their recency.
            made.area->add(tool, t % 2 == 0 ? DockPositionLeft : DockPositionRight);
            tool->infos().active()->touch();
        }
        // The tab from ensureTab() is kept until the bench pages exist, then closed so that only
        // those remain.
        WorkPage* initial = made.document->currentWorkPage();
        for (int p = 0; p < kNavigatorBenchPages; ++p)
        {
            WorkPage* page =
                made.document->createWorkPageTab(ulvo::String::Format(L"Page %d", p), {}, p == 0, false);
            page->setStretchMode(false);
            // The touch condition repeats every four views, so it picks five of the 20 on each
            // page, 250 in all. On page 0 these are views 0, 4, 8, 12 and 16.
            for (int v = 0; v < kNavigatorBenchViews; ++v)
            {
                auto* view = new wstest::TestView(page->clientWindow());
                auto* pane = new DockedWindow(view, ulvo::String::Format(L"view %d.%d", p, v));
                page->add(pane, DockPositionInside);
                // Five columns by four rows with gaps of 10 between panes: view 7 sits at x = 240,
                // y = 90.
                pane->setRect((v % 5) * 120, (v / 5) * 90, 110, 80, 3);
                // A scattered recency across the pages.
                if ((p * 7 + v * 3) % 4 == 0)
                    pane->infos().active()->touch();
            }
            page->finishLayout();
            if (p == 0)
                made.focused = page->components()[0]->asDockedWindow()->infos().active()->window();
        }
        made.document->closeTab(initial);
        made.area->layout();
        // No event loop runs here, so pending window events are worked off by hand before anything
        // is measured.
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield();
        return made;
    }();
    return workspace;
}

// What the navigator needs to know, walked and sorted by hand.
std::size_t walkDockingTreesAndRecency(NavigatorBenchWorkspace& workspace)
{
    // Only gives the walk a result that depends on all its work, so that it cannot be optimized
    // away.
    std::size_t seen = 0;
    std::vector<DockedWindowInfo*> tools;
    DockComponentList all;
    workspace.area->collectDescendants(all);
    for (const DockComponentRef& component : all)
        if (DockedWindow* docked = component->asDockedWindow())
            for (const DockedWindowInfoRef& info : docked->infos().infos())
                tools.push_back(info.get());
    // Lowest index first; windows with equal indexes keep the order in which the tree gave them.
    std::stable_sort(tools.begin(), tools.end(),
                     [](const DockedWindowInfo* a, const DockedWindowInfo* b)
                     { return a->mruIndex() < b->mruIndex(); });
    seen += tools.size();
    for (int p = 0; p < workspace.document->pageCount(); ++p)
    {
        auto* page = dynamic_cast<WorkPage*>(workspace.document->pageAt(p));
        std::vector<DockedWindowInfo*> windows;
        for (DockedWindow* docked : workPageDockedWindows(*page))
            for (const DockedWindowInfoRef& info : docked->infos().infos())
                windows.push_back(info.get());
        std::stable_sort(windows.begin(), windows.end(),
                         [](const DockedWindowInfo* a, const DockedWindowInfo* b)
                         { return a->mruIndex() < b->mruIndex(); });
        // Adding the title length forces the title to be read. It makes the sum a mixed figure: 20
        // windows under "Page 7" add 26.
        seen += windows.size() + workspace.document->tabTitle(page).length();
    }
    return seen;
}

void BM_WalkDockingTreesAndRecency(benchmark::State& state)
{
    NavigatorBenchWorkspace& workspace = navigatorBenchWorkspace();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkDockingTreesAndRecency(workspace));
}
BENCHMARK(BM_WalkDockingTreesAndRecency)->Unit(benchmark::kMicrosecond);

// Both models live inside the loop body, so their destruction is timed along with their
// construction and one lookup of the focused window.
void BM_NavigatorModels(benchmark::State& state)
{
    NavigatorBenchWorkspace& workspace = navigatorBenchWorkspace();
    for (auto _ : state)
    {
        NavigationToolModel tools(workspace.area);
        NavigationModel pages(*workspace.document);
        benchmark::DoNotOptimize(pages.indexOfWindow(workspace.focused));
    }
}
BENCHMARK(BM_NavigatorModels)->Unit(benchmark::kMicrosecond);

void BM_NavigatorOpen(benchmark::State& state)
{
    NavigatorBenchWorkspace& workspace = navigatorBenchWorkspace();
    for (auto _ : state)
    {
        // Created on the heap because a wx top-level window is released through Destroy(), not by
        // leaving a scope.
        auto* navigator =
            new NavigationFrame(workspace.frame, workspace.focused, workspace.document, workspace.area);
        navigator->Show();
        navigator->step(1);
        // Closing is not part of opening, so the clock stops before the frame is taken down.
        state.PauseTiming();
        navigator->Destroy();
        // Destroy() on a top-level window only queues it; the idle pass deletes it. Without this,
        // frames would pile up from one iteration to the next and weigh on later ones.
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavigatorOpen)->Unit(benchmark::kMicrosecond);

} // namespace

// The main function starts no toolkit itself; that happens when a benchmark first asks for the
// workspace.
BENCHMARK_MAIN();
