// Opening the drop-down of a combo box of 10,000 items: the list is sized and shown and its
// window painted. The first opening of a new box measures every item; later ones reuse the size.
// Goal: under 100 ms. Reference in the same run: the same box with 100 items. Needs an X display
// (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_listviewcombopopup.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdlib>
#include <vector>

namespace
{

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        int argc = 1;
        char name[] = "bench_combodropdown";
        char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    if (!started)
        std::abort();
}

std::vector<ulvo::String> channelNames(int count)
{
    std::vector<ulvo::String> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(ulvo::String::Format("Channel %05d engine speed", i));
    return names;
}

// Lets the toolkit map and paint what was shown.
void settle()
{
    for (int i = 0; i < 3; ++i)
        wxYield();
}

void openAndClose(ulvo::gui::wx::ComboBox* box)
{
    box->Popup();
    settle();
    box->GetPopupWindow()->Update();
    if (!box->IsPopupShown())
        std::abort();
    box->Dismiss();
    settle();
}

void BM_ReopenDropDown(benchmark::State& state)
{
    startToolkit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 300));
    frame->Show();
    auto* box = new ulvo::gui::wx::ComboBox(frame, wxCB_READONLY);
    box->Append(channelNames(static_cast<int>(state.range(0))));
    box->SetSize(10, 10, 300, -1);
    settle();
    openAndClose(box);
    for (auto _ : state)
        openAndClose(box);
    frame->Destroy();
    settle();
}

void BM_FirstOpenOfANewBox(benchmark::State& state)
{
    startToolkit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 300));
    frame->Show();
    const std::vector<ulvo::String> names = channelNames(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* box = new ulvo::gui::wx::ComboBox(frame, wxCB_READONLY);
        box->Append(names);
        box->SetSize(10, 10, 300, -1);
        settle();
        state.ResumeTiming();
        openAndClose(box);
        state.PauseTiming();
        box->Destroy();
        settle();
        state.ResumeTiming();
    }
    frame->Destroy();
    settle();
}

} // namespace

BENCHMARK(BM_ReopenDropDown)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenOfANewBox)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
