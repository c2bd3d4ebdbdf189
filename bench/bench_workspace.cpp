// The workspace of ten pages of five views each, read from its saved XML, against the same 50
// views built in code, which is the least a load can cost; argument 1 reads unshown pages lazily.
// The save, with its 1024-pixel thumbnail of the current page, is measured apart. Needs an X
// display (xvfb-run).
#include <benchmark/benchmark.h>

#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "settings_usersettings.h"
#include "workspace_apppanel.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <cstdlib>

namespace
{

// Drives one hidden-state-free scenario through a single main document panel that is created on
// first use and shared by all the benchmarks. The same routine builds the pages for the direct
// measurement, for the XML text to be loaded and for the save, so the three work on equal content.
// Since the panel keeps its pages between runs, each benchmark closes the tabs before it fills the
// panel, and the loops that build or load do so with the timer paused.
constexpr int kPages = 10;
constexpr int kViews = 5;

// A view with a text and an integer property, as the workspace tests use.
class BenchView : public AppPanel
{
public:
    // The default number allows a view to be made from its parent alone; code that builds pages
    // passes a number of its own.
    explicit BenchView(wxWindow* parent, int number = 0) : AppPanel(parent), m_number(number) {}
    void defineProperties(ulvo::PropertyModel& model) override
    {
        AppPanel::defineProperties(model);
        ulvo::PropertyCategory* data = model.category(L"data", L"Data");
        // The property is bound to the address of the member, so the model works on this view's
        // own field and must not be used after the view is gone.
        model.add(ulvo::makeFieldProperty(ulvo::makePropertyDescription(L"text", L"Text"), &m_text,
                                          ulvo::StringPropertyPolicy()),
                  data);
        model.add(ulvo::makeFieldProperty(ulvo::makePropertyDescription(L"number", L"Number"), &m_number,
                                          ulvo::SignedIntPolicy()),
                  data);
    }
    void serialize(ulvo::Archive& archive) override { serializeCommon(archive); }

private:
    ulvo::String m_text = L"view";
    int m_number;
};

MainDocumentPanel* benchPanel()
{
    static MainDocumentPanel* const panel = []
    {
        // Has to precede wxEntryStart, since GTK picks its backend while starting. The final 1
        // replaces a value already in the environment.
        setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        // Installed before wxEntryStart so that wxWidgets uses this object instead of creating an
        // application itself.
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_workspace";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        registerDockComponentTypes();
        registerWorkspaceWindowTypes();
        // The window types are registered before a workspace is loaded; the saved text identifies
        // views by type name.
        registerWindowType<BenchView>(L"BenchView");
        UserSettings::instance().loadingLayerEnabled = false;
        auto* top = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1600, 1000));
        auto* area = new MainDockPanelDocking(top);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(area, 1, wxEXPAND);
        top->SetSizer(sizer);
        top->Show();
        auto* document = new MainDocumentPanel(area, area);
        area->layout();
        top->Layout();
        // Handles the events raised by showing and laying out the frame here, so they do not fall
        // into the first measurement.
        wxTheApp->Yield();
        return document;
    }();
    return panel;
}

void buildInCode(MainDocumentPanel& panel)
{
    for (int p = 0; p < kPages; ++p)
    {
        WorkPage* page = panel.createWorkPageTab(L"Page", {}, p == 0, false);
        for (int v = 0; v < kViews; ++v)
        {
            // Numbers are unique while a page has at most ten views: page 3, view 2 gets 32.
            auto* pane = new DockedWindow(new BenchView(page->clientWindow(), p * 10 + v), L"View");
            page->add(pane, DockPositionInside);
            // Places the views in a row with gaps of 10: view 1 starts at 120, where view 0 ends
            // at 110, and view 4 starts at 480.
            pane->setRect(v * 120, 0, 110, 80, 3);
        }
        // Called once per page, after its five panes have been added and placed.
        page->finishLayout();
    }
}

ulvo::String savedWorkspace(MainDocumentPanel& panel)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    {
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"layout");
        panel.saveTabs(out);
    }
    ulvo::String text;
    out.toString(text, false);
    return text;
}

void loadWorkspace(MainDocumentPanel& panel, const ulvo::String& text)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    ulvo::Archive::LeaveChildGuard leave(in);
    // Text without a layout element loads nothing and reports no error. The name must match the
    // one savedWorkspace writes.
    if (in.enterChild(L"layout"))
        panel.loadTabs(in);
}

// Made once and kept. The first call empties the shared panel and leaves the ten built pages in
// it, so it must not happen inside a timed section.
const ulvo::String& workspaceText()
{
    static const ulvo::String text = []
    {
        MainDocumentPanel& panel = *benchPanel();
        panel.closeAllTabs();
        buildInCode(panel);
        return savedWorkspace(panel);
    }();
    return text;
}

void BM_WorkspaceBuiltInCode(benchmark::State& state)
{
    MainDocumentPanel& panel = *benchPanel();
    for (auto _ : state)
    {
        state.PauseTiming();
        panel.closeAllTabs();
        // Handles what closing the tabs has queued while the clock is stopped; otherwise the
        // cleanup of one iteration would count towards the next build.
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
        buildInCode(panel);
    }
}
BENCHMARK(BM_WorkspaceBuiltInCode)->Unit(benchmark::kMillisecond);

void BM_WorkspaceLoadedFromXml(benchmark::State& state)
{
    MainDocumentPanel& panel = *benchPanel();
    // Fetched before the loop, because the first call builds and saves a whole workspace. The
    // pages it leaves behind are closed by the first iteration.
    const ulvo::String& text = workspaceText();
    UserSettings::instance().lazyTabLoading = state.range(0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        panel.closeAllTabs();
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
        loadWorkspace(panel, text);
    }
    // The settings object is shared by the whole process, so the run with argument 0 must not
    // leave lazy loading off for later benchmarks.
    UserSettings::instance().lazyTabLoading = true;
}
BENCHMARK(BM_WorkspaceLoadedFromXml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WorkspaceSavedWithThumbnail(benchmark::State& state)
{
    MainDocumentPanel& panel = *benchPanel();
    panel.closeAllTabs();
    // Built once outside the loop: iterations save the same unchanged pages to a string in memory,
    // with no file written.
    buildInCode(panel);
    for (auto _ : state)
        benchmark::DoNotOptimize(savedWorkspace(panel));
}
BENCHMARK(BM_WorkspaceSavedWithThumbnail)->Unit(benchmark::kMillisecond);

} // namespace
