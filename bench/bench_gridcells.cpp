// Channel grid cells: 10,000 cells of a live channel grid drawn as value bars with inverted text,
// beside the same cells drawn by the grid's default text renderer. One wait is ten pages of a
// 25-column grid scrolled into view and painted until the X server has them. Goal: at most 1.5
// times the default renderer. The two are interleaved in one process, in alternating order; the
// first wait of each in fresh processes is measured too. Needs an X display (xvfb-run).
#include "views_channelgridcellrenderer.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gdk/gdk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{

using ulvocom::Var;

// The program paints one grid with two cell renderers and compares the times. It first runs copies
// of itself with --fresh, each of which measures both renderers once and prints four numbers for
// the parent to read. Then it opens its own window, repeats the measurement in alternating order
// and prints a table. Both paths build the window with makeBench and take their times from
// drawAllCells.
constexpr int kColumns = 25;
constexpr int kCells = 10000;
constexpr int kRows = kCells / kColumns;
constexpr int kRounds = 15;
constexpr int kFreshProcesses = 5;

class BenchEcuObject : public ulvocom::EcuObject
{
public:
    BenchEcuObject() : EcuObject(nullptr, L"channel", {0, 4, 0}) { setSigned(true); }
    std::unique_ptr<ulvocom::MetaObject> clone() const override
    {
        return std::make_unique<BenchEcuObject>(*this);
    }
    int kind() const override { return ulvocom::ItemKind::kParameter; }
    std::uint32_t dependencyCount(ulvocom::ICalibration* = nullptr) const override { return 1; }
    ulvocom::OrtItem* getDependency(int, ulvocom::ICalibration* = nullptr) const override { return nullptr; }
    // The limits enclose the values ChannelValueGrid makes, -500 to 1499. Either pointer may be
    // null when the caller wants only one limit.
    void range(Var* minimum, Var* maximum, const ulvocom::Dimensions&, bool,
               ulvocom::ICalibration* = nullptr) const override
    {
        if (minimum)
            *minimum = Var::fromSigned(-500);
        if (maximum)
            *maximum = Var::fromSigned(1500);
    }
};

// Values made once, as a live grid holds the last values read.
class ChannelValueGrid : public ulvo::gui::wx::AbstractGrid
{
public:
    explicit ChannelValueGrid(wxWindow* parent) : AbstractGrid(parent, nullptr, nullptr, wxBORDER_NONE)
    {
        setColumnCount(kColumns);
        setRowCount(kRows);
        setDefaultColumnWidth(40.0f);
        setGridLineWidth(1);
        for (int i = 0; i < kCells; ++i)
        {
            // Modulo 2000, each step of 7919 lowers the value by 81 and wraps round, so
            // neighbouring cells differ: cell 0 holds -500, cell 1 holds 1419 and cell 2 holds
            // 1338. The largest product, 9999 * 7919, still fits an int.
            const std::int64_t value = (i * 7919) % 2000 - 500;
            values.push_back(Var::fromSigned(value));
            texts.push_back(ulvo::String(std::to_wstring(value)));
        }
    }
    ulvo::String cellText(int row, int column) const override { return texts[row * kColumns + column]; }
    bool hasPainted() const { return backBuffer().IsOk(); }
    // Counts whole rows only, so scrolling by this number passes over no row that was cut off at
    // the bottom. drawAllCells uses it as its step and needs at least 1 to advance.
    int pageRows() { return viewport()->GetClientSize().y / static_cast<int>(rowAxis()->size()); }

    std::vector<Var> values;
    std::vector<ulvo::String> texts;
};

// The provider set up in makeBench keeps the address of object, so a Bench must stay in place,
// neither copied nor moved, as long as its grid can paint.
struct Bench
{
    wxFrame* frame = nullptr;
    ChannelValueGrid* grid = nullptr;
    BenchEcuObject object;
    ulvo::RCPtr<tqcore::ChannelGridCellRenderer> bars;
};

void startToolkit()
{
    setenv("GDK_BACKEND", "x11", 1);
    wxApp::SetInstance(new wxApp());
    int argc = 1;
    char name[] = "bench_gridcells";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        std::abort();
}

// Refresh only marks the window as dirty and Update paints it at once. The sync then blocks until
// the X server has processed the requests, which brings the server's share into the wall time.
void paintNow(ChannelValueGrid& grid)
{
    grid.viewport()->Refresh(false);
    grid.viewport()->Update();
    gdk_display_sync(gdk_display_get_default());
}

void makeBench(Bench& bench)
{
    bench.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1040, 800));
    bench.grid = new ChannelValueGrid(bench.frame);
    bench.grid->SetSize(0, 0, kColumns * 40 + 20, 760);
    bench.bars = new tqcore::ChannelGridCellRenderer;
    tqcore::ChannelGridCellRenderPolicy& policy = bench.bars->policy();
    // Starts from an empty set so that exactly the grid's 25 columns are drawn as bars.
    policy.channelColumns.clear();
    for (int column = 0; column < kColumns; ++column)
        policy.channelColumns.insert(column);
    ChannelValueGrid* grid = bench.grid;
    const ulvocom::EcuObject* object = &bench.object;
    // Called with a cell's index, it reads the value from the grid through a captured pointer. The
    // row-major index is the one cellText uses, so bar and text belong to the same value.
    policy.provider = [grid, object](const ulvo::Model*, const ulvo::ModelIndex& index)
    {
        tqcore::ChannelGridValue value;
        value.object = object;
        value.value = grid->values[index.row() * kColumns + index.column()];
        value.symmetric = true;
        return value;
    };
    bench.frame->Show();
    // A new window can paint only after its first events have been handled, so this alternates
    // between handling events and painting until the grid has a back buffer. After 400 tries, at
    // least two seconds of sleeping, the program gives up.
    for (int i = 0; i < 400 && !bench.grid->hasPainted(); ++i)
    {
        wxYield();
        wxMilliSleep(5);
        paintNow(*bench.grid);
    }
    if (!bench.grid->hasPainted())
        std::abort();
}

struct Times
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Counts the CPU time of all threads in this process, but not that of the X server, which shows up
// in the wall time alone.
double cpuNowMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Every cell of the grid scrolled into view page by page and painted.
Times drawAllCells(Bench& bench, bool withBars)
{
    ChannelValueGrid& grid = *bench.grid;
    // The renderer is switched before the clocks start. A null renderer selects the grid's default
    // one, and the cast settles which overload is meant.
    if (withBars)
        grid.setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(bench.bars.get()));
    else
        grid.setCellRenderer(static_cast<ulvo::gui::wx::IGridCellRenderer*>(nullptr));
    const int page = grid.pageRows();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuNowMs();
    // With a page of 30 rows, for example, the 400 rows take 14 paints, starting at rows 0, 30 and
    // so on up to 390.
    for (int row = 0; row < kRows; row += page)
    {
        grid.Scroll(0, row);
        grid.refreshAll();
        paintNow(grid);
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wallStart;
    return {wall.count(), cpuNowMs() - cpuStart};
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty; 15 values give
// the one at index 7, and an even count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first wait of each in this process, the reference first in odd processes.
int runFresh(int order)
{
    startToolkit();
    Bench bench;
    makeBench(bench);
    const bool barsFirst = order % 2 == 0;
    const Times first = drawAllCells(bench, barsFirst);
    const Times second = drawAllCells(bench, !barsFirst);
    // Whichever renderer went first, the bars' times are printed first, because freshProcesses
    // reads the four numbers by position.
    const Times& bars = barsFirst ? first : second;
    const Times& plain = barsFirst ? second : first;
    std::printf("%f %f %f %f\n", bars.wallMs, bars.cpuMs, plain.wallMs, plain.cpuMs);
    return 0;
}

// Each child measures both renderers, and this keeps the times of one. The child's number sets its
// order, so children 0, 2 and 4 start with the bars and 1 and 3 with the default renderer. A child
// that doesn't deliver four numbers ends the whole run.
std::vector<Times> freshProcesses(const char* self, bool bars)
{
    std::vector<Times> results;
    for (int i = 0; i < kFreshProcesses; ++i)
    {
        const std::string command = std::string(self) + " --fresh " + std::to_string(i);
        FILE* child = popen(command.c_str(), "r");
        if (!child)
            std::abort();
        Times barTimes, plainTimes;
        if (std::fscanf(child, "%lf %lf %lf %lf", &barTimes.wallMs, &barTimes.cpuMs, &plainTimes.wallMs,
                        &plainTimes.cpuMs) != 4)
            std::abort();
        // Waits for the child to exit, so no two children run at the same time.
        pclose(child);
        results.push_back(bars ? barTimes : plainTimes);
    }
    return results;
}

void printRow(const char* what, const std::vector<Times>& bars, const std::vector<Times>& plain,
              const std::vector<Times>& freshBars, const std::vector<Times>& freshPlain)
{
    const auto pick = [](const std::vector<Times>& times, bool cpu)
    {
        std::vector<double> values;
        for (const Times& t : times)
            values.push_back(cpu ? t.cpuMs : t.wallMs);
        return values;
    };
    const auto worst = [](const std::vector<double>& values)
    { return *std::max_element(values.begin(), values.end()); };
    const double barsWall = median(pick(bars, false));
    const double plainWall = median(pick(plain, false));
    const double barsCpu = median(pick(bars, true));
    const double plainCpu = median(pick(plain, true));
    // The fresh columns show the slowest process, not the median. The two maxima may come from
    // different processes, and their ratio is taken all the same.
    const double freshBarsWall = worst(pick(freshBars, false));
    const double freshPlainWall = worst(pick(freshPlain, false));
    std::printf("%-40s %10s %10s %10s %12s\n", what, "wall ms", "CPU ms", "ratio", "worst fresh");
    std::printf("%-40s %10.1f %10.1f %10s %12.1f\n", "value bars (10,000 cells)", barsWall, barsCpu, "",
                freshBarsWall);
    std::printf("%-40s %10.1f %10.1f %10s %12.1f\n", "default text renderer (reference)", plainWall, plainCpu,
                "", freshPlainWall);
    std::printf("%-40s %10.2f %10.2f %10s %12.2f\n", "ratio bars / reference (goal <= 1.5)",
                barsWall / plainWall, barsCpu / plainCpu, "", freshBarsWall / freshPlainWall);
}

} // namespace

int main(int argc, char** argv)
{
    // This has to come before anything else, or each child would start children of its own.
    if (argc == 3 && std::strcmp(argv[1], "--fresh") == 0)
        return runFresh(std::atoi(argv[2]));
    // The children finish before this process opens its own window, so the two don't compete for
    // the display.
    const std::vector<Times> freshBars = freshProcesses(argv[0], true);
    const std::vector<Times> freshPlain = freshProcesses(argv[0], false);
    startToolkit();
    Bench bench;
    makeBench(bench);
    std::vector<Times> bars;
    std::vector<Times> plain;
    for (int round = 0; round < kRounds; ++round)
    {
        // Taking turns spreads warm-up and drift over both renderers. In 15 rounds the bars go
        // first eight times.
        const bool barsFirst = round % 2 == 0;
        const Times first = drawAllCells(bench, barsFirst);
        const Times second = drawAllCells(bench, !barsFirst);
        bars.push_back(barsFirst ? first : second);
        plain.push_back(barsFirst ? second : first);
    }
    printRow("grid cells", bars, plain, freshBars, freshPlain);
    return 0;
}
