// One drag step of the gradient editor with 32 nodes: the dragged node moves and re-sorts, the
// view and its hit map are drawn again into a 800 x 60 image. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_gradienteditor.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>

namespace
{

namespace uw = ulvo::gui::wx;

wxFrame* benchFrame()
{
    static wxFrame* const frame = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_gradienteditor";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        auto* made = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 200));
        made->Show();
        return made;
    }();
    return frame;
}

void BM_GradientEditorDragStep_32Nodes(benchmark::State& state)
{
    auto* editor = new uw::GradientEditor(benchFrame());
    editor->SetSize(0, 0, 800, 60);
    uw::Gradient gradient;
    for (int i = 1; i <= 30; ++i)
        gradient.addStop(uw::Gradient::Stop(uw::SmartColour(wxColour(i * 8, 255 - i * 8, 128)), 0.5),
                         i / 31.0);
    editor->setGradient(gradient);
    wxBitmap image(800, 60, 24);
    // Node 15 is grabbed and swept over its neighbours and back.
    editor->grab(15, wxPoint(int(editor->xOfPosition(editor->gradient().stopPosition(15))), 50));
    int step = 0;
    for (auto _ : state)
    {
        editor->dragTo(300 + (step++ % 200));
        wxMemoryDC dc(image);
        editor->paintTo(dc, image.GetSize());
    }
    editor->Destroy();
}
BENCHMARK(BM_GradientEditorDragStep_32Nodes)->Unit(benchmark::kMicrosecond);

} // namespace
