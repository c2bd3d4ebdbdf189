// One idle state pass of the action handler over 500 actions shown in 11 menus of a menu bar and
// a tool bar: one action changes its enabled state, the next turn of the event loop brings every
// menu item and tool up to date. Reference in the same run: the toolkit's own update-UI pass over
// the same menus and tool bar, with one handler per command setting its enabled state. Needs an X
// display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_menu.h"

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int actionCount = 500;
constexpr int menuCount = 11;
constexpr int toolCount = 40;

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_actions";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        return true;
    }();
    (void)started;
}

void runPending()
{
    wxTheApp->ProcessPendingEvents();
}

// A frame with its menu bar and tool bar built from the actions.
struct ActionFrame
{
    ActionFrame()
    {
        startToolkit();
        frame = new wxFrame(nullptr, wxID_ANY, "actions");
        wxTheApp->SetTopWindow(frame);
        auto* bar = new uw::MenuBar();
        std::vector<uw::MenuPopup*> menus;
        for (int m = 0; m < menuCount; ++m)
        {
            menus.push_back(new uw::MenuPopup());
            bar->Append(menus.back(), wxString::Format("Menu &%d", m));
        }
        frame->SetMenuBar(bar);
        tools = new wxAuiToolBar(frame, wxID_ANY);
        const uw::Icon icon = uw::IconFromSvgPath("M 2,2 14,2 14,14 2,14 Z");
        for (int i = 0; i < actionCount; ++i)
        {
            actions.push_back(std::make_unique<uw::Action>());
            uw::Action& action = *actions.back();
            action.define(frame, wxString::Format("Command &%d", i), "A command of the benchmark", icon);
            if (i % 7 == 0)
                action.setCheckable();
            action.addToMenu(*menus[i % menuCount]);
            if (i < toolCount)
                action.addToToolBar(*tools);
        }
        uw::ActionHandler::instance().registerWindow(frame);
        runPending();
        frame->Show();
    }
    ~ActionFrame()
    {
        uw::ActionHandler::instance().unregisterWindow(frame);
        wxMenuBar* bar = frame->GetMenuBar();
        for (std::size_t m = 0; m < bar->GetMenuCount(); ++m)
            uw::ActionHandler::instance().unregisterMenu(bar->GetMenu(m));
        uw::ActionHandler::instance().unregisterToolBar(tools);
        actions.clear();
        frame->Destroy();
        runPending();
    }

    wxFrame* frame = nullptr;
    wxAuiToolBar* tools = nullptr;
    std::vector<std::unique_ptr<uw::Action>> actions;
};

void BM_ActionStatePass(benchmark::State& state)
{
    ActionFrame built;
    bool enabled = false;
    int next = 0;
    for (auto _ : state)
    {
        built.actions[next]->setEnabled(enabled);
        runPending();
        next = (next + 1) % actionCount;
        if (next == 0)
            enabled = !enabled;
    }
}
BENCHMARK(BM_ActionStatePass)->Unit(benchmark::kMicrosecond);

void BM_ToolkitUpdateUiPass(benchmark::State& state)
{
    ActionFrame built;
    std::vector<bool> enabled(actionCount, true);
    for (int i = 0; i < actionCount; ++i)
    {
        const int id = built.actions[i]->id();
        const auto update = [&enabled, i](wxUpdateUIEvent& event) { event.Enable(enabled[i]); };
        built.frame->Bind(wxEVT_UPDATE_UI, update, id);
        built.tools->Bind(wxEVT_UPDATE_UI, update, id);
    }
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_ALL);
    int next = 0;
    for (auto _ : state)
    {
        enabled[next] = !enabled[next];
        built.frame->GetMenuBar()->UpdateMenus();
        built.tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
        next = (next + 1) % actionCount;
    }
}
BENCHMARK(BM_ToolkitUpdateUiPass)->Unit(benchmark::kMicrosecond);

} // namespace
