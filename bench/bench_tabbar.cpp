// Laying out a tab bar of 200 tabs: one full layout of the shown group (scroll limits, then the
// place and width of every tab); reference in the same run: measuring the 200 titles in the
// bar's font, the text work any layout of those tabs needs at the least. Needs an X display
// (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_tabbar.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <cstdlib>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int kTabs = 200;

wxFrame* benchTopWindow()
{
    static wxFrame* const frame = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_tabbar";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 200));
        frame->Show();
        return frame;
    }();
    return frame;
}

wxString titleOf(int i)
{
    return wxString::Format("Lap %d - channel report", i);
}

struct TabBarFixture
{
    uw::TabBar* bar;
    std::vector<wxWindow*> pages;

    TabBarFixture()
    {
        wxFrame* frame = benchTopWindow();
        bar = new uw::TabBar(frame);
        bar->SetSize(0, 0, 1200, 24);
        for (int i = 0; i < kTabs; ++i)
        {
            pages.push_back(new wxPanel(frame));
            uw::PageInfo info;
            info.title = titleOf(i);
            bar->insertTab(pages.back(), info, -1);
        }
        bar->setCurrentIndex(kTabs / 2);
    }
    ~TabBarFixture() { bar->GetParent()->DestroyChildren(); }
};

void BM_TabBarLayout200(benchmark::State& state)
{
    TabBarFixture fixture;
    for (auto _ : state)
    {
        fixture.bar->updateLayout();
        benchmark::DoNotOptimize(fixture.bar->largestFirstVisible());
    }
}
BENCHMARK(BM_TabBarLayout200);

void BM_MeasureTitles200Reference(benchmark::State& state)
{
    TabBarFixture fixture;
    std::vector<wxString> titles;
    for (int i = 0; i < kTabs; ++i)
        titles.push_back(titleOf(i));
    for (auto _ : state)
    {
        int sum = 0;
        for (const wxString& title : titles)
            sum += fixture.bar->GetTextExtent(title).x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MeasureTitles200Reference);

} // namespace
