// Painting a model grid of 10 columns: one paint of the viewport with the view at the top, the middle
// and the end, after scrolling by one row (the buffer shifts, one strip is drawn) and by one page
// (everything is drawn), and a full repaint of shortened long texts. Goal: every frame under
// 16 ms, and no growth with the row count. Reference in the same run: the same frames of a grid of
// 1,000 rows. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_model.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kColumns = 10;

// Texts made on demand, as a virtual model answers them.
class NumberedRowsModel : public ulvo::Model
{
public:
    NumberedRowsModel(int rows, bool longTexts) : m_rows(rows), m_longTexts(longTexts) {}

    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override { return kColumns; }
    ulvo::String text(const ulvo::ModelIndex& index, int) const override
    {
        if (m_longTexts)
            return ulvo::String::Format("Row %d column %d with a description far too long for its cell",
                                        index.row(), index.column());
        // Of one length at every row, so frames differ only by where they are.
        return ulvo::String::Format("%07d.%d", index.row(), index.column());
    }

private:
    int m_rows;
    bool m_longTexts;
};

class BenchGrid : public ulvo::gui::wx::ModelGrid
{
public:
    using ModelGrid::ModelGrid;

    // One paint of the viewport, done at once: the back buffer is brought up to date and copied
    // to the screen.
    void paintFrame()
    {
        viewport()->Refresh(false);
        viewport()->Update();
    }
    // The window is mapped and painted once its back buffer exists.
    bool hasPainted() const { return backBuffer().IsOk(); }
    int rowHeight() { return static_cast<int>(rowAxis()->size()); }
    int pageRows() { return viewport()->GetClientSize().y / rowHeight(); }
    // Scrolls by whole rows through the scroll helper, as the scroll bar does: the next frame
    // shifts the buffer instead of drawing everything.
    void scrollToRow(int row) { Scroll(0, row); }
};

struct BenchSetup
{
    wxFrame* frame = nullptr;
    BenchGrid* grid = nullptr;
    std::unique_ptr<NumberedRowsModel> model;
};

void startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_modelgrid";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        return true;
    }();
    (void)started;
}

// A shown 1000 x 700 grid over a model of the given rows.
BenchSetup makeGrid(int rows, bool longTexts)
{
    startToolkit();
    BenchSetup setup;
    setup.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1040, 760));
    setup.grid = new BenchGrid(setup.frame);
    setup.grid->SetSize(0, 0, 1000, 700);
    setup.grid->setGridLineWidth(1);
    setup.grid->setDefaultColumnWidth(96.0f);
    if (longTexts)
        setup.grid->enableEllipsis();
    setup.model = std::make_unique<NumberedRowsModel>(rows, longTexts);
    setup.grid->setModel(setup.model.get());
    setup.frame->Show();
    for (int i = 0; i < 400 && !setup.grid->hasPainted(); ++i)
    {
        wxYield();
        wxMilliSleep(5);
        setup.grid->paintFrame();
    }
    if (!setup.grid->hasPainted())
        std::abort();
    return setup;
}

void tearDown(BenchSetup& setup)
{
    setup.grid->setModel(nullptr);
    setup.frame->Destroy();
    wxTheApp->ProcessIdle();
}

int startRow(const BenchSetup& setup, int where)
{
    const int rows = setup.model->rowCount();
    const int page = setup.grid->pageRows();
    switch (where)
    {
    case 0:
        return 0;
    case 1:
        return rows / 2;
    default:
        return rows - 2 * page - 2;
    }
}

// Arguments: rows, where (0 top, 1 middle, 2 end).
void BM_FullFrame(benchmark::State& state)
{
    BenchSetup setup = makeGrid(static_cast<int>(state.range(0)), false);
    setup.grid->scrollToRow(startRow(setup, static_cast<int>(state.range(1))));
    for (auto _ : state)
    {
        setup.grid->refreshAll();
        setup.grid->paintFrame();
    }
    tearDown(setup);
}

// Arguments: rows, where, step in rows (1, or 0 for a page). Steps back and forth so the view
// stays where it was put.
void BM_ScrollFrame(benchmark::State& state)
{
    BenchSetup setup = makeGrid(static_cast<int>(state.range(0)), false);
    const int from = startRow(setup, static_cast<int>(state.range(1)));
    const int step = state.range(2) == 0 ? setup.grid->pageRows() : static_cast<int>(state.range(2));
    setup.grid->scrollToRow(from);
    setup.grid->paintFrame();
    bool down = true;
    for (auto _ : state)
    {
        setup.grid->scrollToRow(down ? from + step : from);
        setup.grid->paintFrame();
        down = !down;
    }
    tearDown(setup);
}

// Arguments: rows. Every visible text is shortened with an ellipsis.
void BM_FullFrameEllipsis(benchmark::State& state)
{
    BenchSetup setup = makeGrid(static_cast<int>(state.range(0)), true);
    setup.grid->scrollToRow(static_cast<int>(state.range(0)) / 2);
    for (auto _ : state)
    {
        setup.grid->refreshAll();
        setup.grid->paintFrame();
    }
    tearDown(setup);
}

void frameArguments(benchmark::internal::Benchmark* bench)
{
    for (const int rows : {1000, 1000000})
        for (const int where : {0, 1, 2})
            bench->Args({rows, where});
}

void scrollArguments(benchmark::internal::Benchmark* bench)
{
    for (const int rows : {1000, 1000000})
        for (const int where : {0, 1, 2})
            for (const int step : {1, 0})
                bench->Args({rows, where, step});
}

} // namespace

BENCHMARK(BM_FullFrame)->Apply(frameArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrame)->Apply(scrollArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullFrameEllipsis)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
