// The property grid at scale: building a property model of 5,000 properties in 50 categories,
// binding it to a shown property grid and painting the first frame (goal: under 200 ms), and one
// edit through a multi-object property over 10,000 objects (goal: under 100 ms). The goals are
// the reference: give figures as the ratio measured / goal. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// The static initialiser runs the lambda on the first call only, so repeated benchmark runs share
// one toolkit, and a failed start ends the process.
void startToolkit()
{
    static const bool started = []
    {
        // GTK picks its display backend while starting, so this has to come before wxEntryStart;
        // the last argument replaces a value already set.
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_propertygrid";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        return true;
    }();
    (void)started;
}

class BenchPropertyGrid : public ulvo::gui::wx::PropertyGrid
{
public:
    using PropertyGrid::PropertyGrid;

    // Refresh only marks the viewport as due for painting; Update carries that out at once, so the
    // paint falls inside the timed loop.
    void paintFrame()
    {
        viewport()->Refresh(false);
        viewport()->Update();
    }
    bool hasPainted() const { return backBuffer().IsOk(); }
};

// Each property keeps a pointer to element i of one vector, chosen by i % 3: property 4 edits
// names[4]. All three vectors need at least count elements, and must neither reallocate nor die
// while the model is in use.
std::unique_ptr<ulvo::PropertyModel> buildModel(std::vector<double>& levels, std::vector<ulvo::String>& names,
                                                std::vector<unsigned>& masks, int count)
{
    auto model = std::make_unique<ulvo::PropertyModel>();
    ulvo::RealPropertyPolicy real;
    real.decimals = 3;
    ulvo::UnsignedIntPolicy hex;
    hex.base = 16;
    ulvo::PropertyCategory* category = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // True at i = 0, so category is set before the first add; 5,000 properties give group_0 to
        // group_49.
        if (i % 100 == 0)
            category = model->category(ulvo::String::Format("group_%d", i / 100),
                                       ulvo::String::Format("Group %d", i / 100));
        const ulvo::String name = ulvo::String::Format("value_%d", i);
        const auto description = ulvo::makePropertyDescription(name, ulvo::String::Format("Value %d", i));
        switch (i % 3)
        {
        case 0:
            model->add(ulvo::makeFieldProperty(description, &levels[i], real), category);
            break;
        case 1:
            model->add(ulvo::makeFieldProperty(description, &names[i], ulvo::StringPropertyPolicy()),
                       category);
            break;
        default:
            model->add(ulvo::makeFieldProperty(description, &masks[i], hex), category);
            break;
        }
    }
    return model;
}

void BM_BuildAndFirstPaint(benchmark::State& state)
{
    startToolkit();
    const int count = static_cast<int>(state.range(0));
    std::vector<double> levels(count, 1.5);
    std::vector<ulvo::String> names(count, "Channel");
    std::vector<unsigned> masks(count, 0xFF);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(640, 760));
    frame->Show();
    // About 100 ms of event handling lets the frame appear before timing starts.
    for (int i = 0; i < 20; ++i)
    {
        wxYield();
        wxMilliSleep(5);
    }
    for (auto _ : state)
    {
        auto* grid = new BenchPropertyGrid(frame, wxVSCROLL | wxHSCROLL);
        grid->SetSize(0, 0, 600, 700);
        std::unique_ptr<ulvo::PropertyModel> model = buildModel(levels, names, masks, count);
        grid->setModel(model.get());
        grid->setEditorFactory(model.get());
        // The new window is mapped by the toolkit first.
        for (int i = 0; i < 1000 && !grid->hasPainted(); ++i)
        {
            // Yielding lets pending window events through before the next paint attempt. The cap
            // of 1,000 rounds turns a grid that never paints into a reported error, not a hang.
            wxYield();
            grid->paintFrame();
        }
        benchmark::DoNotOptimize(grid->rowCount());
        state.PauseTiming();
        // Read now, because the grid is gone by the time the result is checked.
        const bool painted = grid->hasPainted();
        // The grid was given a raw pointer, so it lets go of the model and is destroyed before the
        // model is freed.
        grid->setModel(nullptr);
        grid->Destroy();
        model.reset();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
        if (!painted)
        {
            state.SkipWithError("the grid did not paint");
            break;
        }
    }
    frame->Destroy();
    // A top-level window is only queued for deletion by Destroy; idle processing deletes it.
    wxTheApp->ProcessIdle();
}

void BM_MultiObjectEdit(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<double> levels(count, 1.0);
    std::vector<ulvo::RCPtr<ulvo::Property>> items;
    const auto description = ulvo::makePropertyDescription("level", "Level");
    for (double& level : levels)
        items.push_back(ulvo::makeFieldProperty(description, &level, ulvo::RealPropertyPolicy()));
    // Objects that disagree, as a fresh multiple selection often does.
    levels[count / 2] = 3.0;
    // Built once outside the loop, so only the edits are timed. With 10,000 objects, number 5,000
    // holds 3.0 and the rest 1.0.
    const ulvo::RCPtr<ulvo::Property> multi = items.front()->createMulti(items.data(), items.size());
    double value = 2.0;
    for (auto _ : state)
    {
        // Alternating the text makes each edit a real change: the first writes 2 over 1.0 and 3.0,
        // the next 4 over 2.
        multi->setValue(value == 2.0 ? "2" : "4");
        value = value == 2.0 ? 4.0 : 2.0;
    }
    // The last object began at 1.0, so either value shows that an edit arrived; which one depends
    // on whether the iteration count is odd or even.
    if (levels.back() != 2.0 && levels.back() != 4.0)
        state.SkipWithError("the edit did not reach every object");
}

// Wall time is used because the wait for the display server costs this process no CPU time.
BENCHMARK(BM_BuildAndFirstPaint)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MultiObjectEdit)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
