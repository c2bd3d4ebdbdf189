// A placed page of 50 panes: one motion event of a pane drag (snapping against all others and the
// page, fractions, layout) and one stretch of the whole page; argument 1 uses real panes with
// windows, 0 fakes without. References in the same run: moving
// one child window, and setting the rectangles of 50 child windows, which is the least a drag
// step and a stretch cost on screen. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "dock_dockedwindow.h"
#include "dock_placedpanel.h"
#include "dock_test_support.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr int kPanes = 50;

wxFrame* benchFrame()
{
    static wxFrame* const frame = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        // Real panes read the program's pictures through its application object.
        auto* app = new ulvo::gui::wx::App();
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_dockplaced";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        docktest::registerTestPane();
        auto* top = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1600, 1000));
        top->Show();
        return top;
    }();
    return frame;
}

class OnePane : public IDragDockSource
{
public:
    explicit OnePane(DockComponentRef pane) : m_pane(std::move(pane)) {}
    void dragDone(bool) override {}
    void draggedComponents(DockComponent*, int, DockComponentList& list) override { list.push_back(m_pane); }
    DragFrame* beginDrag() override { return nullptr; }
    DockGeometry dragGeometry() override { return {}; }

private:
    DockComponentRef m_pane;
};

// 50 panes of 150 x 100 in ten columns: fakes without windows, or real panes with a view each.
MainDockPanelPlaced* pageOfPanes(bool withWindows = false)
{
    wxFrame* frame = benchFrame();
    auto* page = new MainDockPanelPlaced(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    for (int i = 0; i < kPanes; ++i)
    {
        const wxPoint at(i % 10 * 155, i / 10 * 105);
        DockComponentRef pane =
            withWindows ? DockComponentRef(new DockedWindow(new wxPanel(page->clientWindow()), L"pane"))
                        : DockComponentRef(new docktest::TestPane());
        page->setDropPosition(page->clientWindow()->ClientToScreen(at));
        OnePane source(pane);
        page->dock(&source, nullptr, DockPositionInside);
        pane->setRect(at.x, at.y, 150, 100, 3);
    }
    return page;
}

void BM_PlacedDragMove(benchmark::State& state)
{
    MainDockPanelPlaced* page = pageOfPanes(state.range(0) != 0);
    OnePane source(page->components()[25]);
    ulvo::gui::wx::DragInfo info;
    info.source = &source;
    info.start = wxPoint(500, 500);
    info.current = info.start;
    page->dragStarted(info);
    int step = 0;
    for (auto _ : state)
    {
        info.current = info.start + wxPoint(step % 40, step % 30);
        page->dragMoved(info);
        ++step;
    }
    page->drop(true, info);
    page->Destroy();
}
BENCHMARK(BM_PlacedDragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReferenceMoveOneWindow(benchmark::State& state)
{
    auto* window = new wxWindow(benchFrame(), wxID_ANY, wxPoint(0, 0), wxSize(150, 100));
    int step = 0;
    for (auto _ : state)
        window->Move(step++ % 40, 0);
    window->Destroy();
}
BENCHMARK(BM_ReferenceMoveOneWindow)->Unit(benchmark::kMicrosecond);

void BM_PlacedStretchLayout(benchmark::State& state)
{
    MainDockPanelPlaced* page = pageOfPanes(state.range(0) != 0);
    for (auto _ : state)
        page->stretchLayout();
    page->Destroy();
}
BENCHMARK(BM_PlacedStretchLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReferenceSizeFiftyWindows(benchmark::State& state)
{
    std::vector<wxWindow*> windows;
    for (int i = 0; i < kPanes; ++i)
        windows.push_back(
            new wxWindow(benchFrame(), wxID_ANY, wxPoint(i % 10 * 155, i / 10 * 105), wxSize(150, 100)));
    int step = 0;
    for (auto _ : state)
    {
        const int grow = step++ % 2;
        for (int i = 0; i < kPanes; ++i)
            windows[i]->SetSize(i % 10 * 155, i / 10 * 105, 150 + grow, 100 + grow);
    }
    for (wxWindow* window : windows)
        window->Destroy();
}
BENCHMARK(BM_ReferenceSizeFiftyWindows)->Unit(benchmark::kMicrosecond);

} // namespace
