// The start-up step of the keyboard shortcuts: the user's stored assignment read from its file
// and given to the configurable actions, every one of the 88 rows changed. It runs before the
// first frame is shown, so its budget is one frame (16 ms). Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "bench_tempfolder.h"

#include "shortcuts_actiongroupmodel.h"

#include "ulvo_gui_wx_action.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_shortcuts";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        return true;
    }();
    (void)started;
}

// Every key the categories ask for gets an action, defined without a shortcut.
class BenchActions : public AppActions
{
public:
    ulvo::gui::wx::Action* actionByKey(const ulvo::String& key) override
    {
        std::unique_ptr<ulvo::gui::wx::Action>& slot = m_actions[key];
        if (!slot)
        {
            slot = std::make_unique<ulvo::gui::wx::Action>();
            slot->define(nullptr, L"&" + key);
            slot->setName(key);
        }
        return slot.get();
    }
    const ulvo::String& schemeName() const override { return m_name; }
    void setSchemeName(const ulvo::String& name) override { m_name = name; }

private:
    std::map<ulvo::String, std::unique_ptr<ulvo::gui::wx::Action>> m_actions;
    ulvo::String m_name;
};

void BM_ApplyStoredShortcutsAllChanged(benchmark::State& state)
{
    startToolkit();
    const std::string folder = ryn::bench::makeTempFolder("bench_shortcuts").string();
    setenv("RYN_DATA_DIR", folder.c_str(), 1);
    BenchActions actions;
    int rows = 0;
    {
        ActionGroupModel model(actions);
        const int modifiers[] = {wxACCEL_CTRL, wxACCEL_ALT, wxACCEL_CTRL | wxACCEL_SHIFT,
                                 wxACCEL_ALT | wxACCEL_SHIFT};
        for (int g = 0; g < model.count(); ++g)
            for (int r = 0; r < model.group(g).actions.count(); ++r, ++rows)
                model.group(g).actions.element(r).shortcut =
                    wxAcceleratorEntry(modifiers[rows % 4], 'A' + rows / 4 % 26, -1);
        model.schemeName = L"Everything";
        model.saveUserActions();
    }
    for (auto _ : state)
    {
        applyStoredShortcuts(actions);
        wxTheApp->ProcessPendingEvents();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ApplyStoredShortcutsAllChanged)->Unit(benchmark::kMicrosecond);

} // namespace
