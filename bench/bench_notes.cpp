// The notes: a document of 200 fields loaded into the metadata grid and painted, which should take
// no more than one frame (16 ms); and the thumbnail snapshot of a 1920 x 1080 work page of 8 views
// scaled to 1024 pixels wide, beside a plain capture of the same window in the same run. Needs an
// X display (xvfb-run). The page and its views are the workspace tests' own.
#include <benchmark/benchmark.h>

#include "notes_metagrid.h"
#include "workspace_gui_support.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"
#include "workspace_windowbitmap.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <cstdlib>

namespace
{

wxFrame* notesBenchFrame()
{
    static wxFrame* const frame = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_notes";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        auto* top = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1920, 1080));
        top->Show();
        return top;
    }();
    return frame;
}

ulvo::String notesOf200Fields()
{
    ulvo::String xml = L"<notes><main><weather><conditions value=\"Clear\"/></weather><user name=\"User\">";
    for (int i = 0; i < 200 - 36; ++i)
        xml += ulvo::String::Format(L"<f%d name=\"Field %d\" value=\"value %d\"/>", i, i, i);
    return xml + L"</user></main></notes>";
}

void BM_NotesGridLoadAndPaint(benchmark::State& state)
{
    wxFrame* frame = notesBenchFrame();
    auto* grid = new NotesMetaGrid(frame);
    grid->SetSize(frame->GetClientSize());
    const ulvo::String xml = notesOf200Fields();
    for (auto _ : state)
    {
        grid->setNotesXml(xml);
        grid->Refresh();
        grid->Update();
    }
    grid->Destroy();
}
BENCHMARK(BM_NotesGridLoadAndPaint)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 work page holding 8 views in two rows.
WorkPage* pageOf8Views()
{
    static WorkPage* const page = []
    {
        wxFrame* frame = notesBenchFrame();
        wstest::registerTestViews();
        static wstest::FakeFrame services;
        auto* area = new MainDockPanelDocking(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(area, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(wxSize(1920, 1080));
        frame->Layout();
        auto* document = new MainDocumentPanel(area, area);
        document->ensureTab();
        area->layout();
        frame->Layout();
        WorkPage* shown = document->currentWorkPage();
        const wxSize cell(shown->clientWindow()->GetClientSize().x / 4,
                          shown->clientWindow()->GetClientSize().y / 2);
        for (int i = 0; i < 8; ++i)
        {
            auto* view = new wstest::TestView(shown->clientWindow());
            view->SetBackgroundColour(wxColour(30 * i, 200 - 20 * i, 120));
            auto* pane = new DockedWindow(view, L"view");
            shown->add(pane, DockPositionInside);
            pane->setRect((i % 4) * cell.x, (i / 4) * cell.y, cell.x, cell.y, 3);
        }
        shown->layout();
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield();
        return shown;
    }();
    return page;
}

void BM_SnapshotScaled(benchmark::State& state)
{
    WorkPage* page = pageOf8Views();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderWindowToBitmap(page, wxSize(1024, 1)));
}
BENCHMARK(BM_SnapshotScaled)->Unit(benchmark::kMillisecond);

void BM_PlainCapture(benchmark::State& state)
{
    WorkPage* page = pageOf8Views();
    for (auto _ : state)
    {
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(page, bitmap);
        benchmark::DoNotOptimize(bitmap);
    }
}
BENCHMARK(BM_PlainCapture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
