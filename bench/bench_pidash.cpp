// The dash display page of a schema-based setup with two pages of 80 gauges each, 20 of them
// holding 10 annunciator bits (200 bits a page). Collecting a page's items and laying out its grid
// plus painting the view, against one 16 ms frame (goal: at most 1 frame); beside it the whole
// switch to the other page as the user waits for it, property form included; reference in the
// same run: the page repainted as it is. A rubber-band drag of 100 motion events, each drawn
// at once, against one frame per event (goal: at most 1). The measurements alternate with their
// references; CPU time beside wall time; five fresh processes at the end give the median and the
// worst. The setup is built in memory (no files); needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_kpsitems.h"
#include "bench_manualtime.h"
#include "bench_setuphost.h"
#include "bench_toolkit.h"

#include "kpspages_pidashframe.h"
#include "kpspages_pidashlayout.h"
#include "kpspages_pidashpage.h"
#include "setup_editor.h"
#include "setup_kpsids.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "setup_pagetree.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_panel.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

constexpr double kFrameMs = 16.0;
constexpr int kGauges = 80;
constexpr int kBitGauges = 20;
constexpr int kBitsPerGauge = 10;
constexpr int kMotions = 100;

using Spent = ryn::bench::Elapsed;
using ryn::bench::timed;

// Every class shows its items' names.
BL5_Item addClass(BL5_Item schema, const char* name, std::uint16_t type, const char* shown)
{
    BL5_Item definition = ryn::bench::addSchemaClass(schema, name, type, shown);
    ryn::bench::addSchemaProperty(definition, 1002, "Name");
    return definition;
}

void addSchema(BL5_Item root)
{
    BL5_Item schema = Brindle5::Item::appendItem(root, ryn::kps::TID_SCHEMA);
    ryn::bench::addSchemaCollection(addClass(schema, "kps.logger", ryn::kps::TID_LOGGER, "Logger"),
                                    "kps.sources");
    ryn::bench::addSchemaCollection(addClass(schema, "kps.sources", ryn::kps::TID_SOURCE, "Sources"),
                                    "kps.serial");
    ryn::bench::addSchemaCollection(addClass(schema, "kps.serial", 222, "Serial Port"), "kps.dash");
    ryn::bench::addSchemaCollection(addClass(schema, "kps.dash", 238, "Dash"), "kps.page");
    ryn::bench::addSchemaCollection(addClass(schema, "kps.page", 105, "Dash Page"), "kps.gauge");
    ryn::bench::addSchemaCollection(addClass(schema, "kps.gauge", 109, "Gauge"), "kps.bit");
    addClass(schema, "kps.bit", 136, "Gauge Bit");
}

void addPage(BL5_Item dash, int number)
{
    BL5_Item page = ryn::bench::addItem(dash, 105, "Page " + std::to_string(number), "kps.page");
    ryn::bench::setItemValue<std::uint16_t>(page, 1029, static_cast<std::uint16_t>(number));
    for (int g = 0; g < kGauges; ++g)
    {
        BL5_Item gauge = ryn::bench::addItem(page, 109, "Gauge " + std::to_string(g), "kps.gauge");
        ryn::bench::setItemValue<std::uint16_t>(gauge, 1019, static_cast<std::uint16_t>(g % 3));
        ryn::bench::setItemValue<std::int16_t>(gauge, 1022, static_cast<std::int16_t>(g % 8));
        ryn::bench::setItemValue<std::int16_t>(gauge, 1023, static_cast<std::int16_t>(g / 8));
        ryn::bench::setItemValue<double>(gauge, 1056, g * 1.5);
        ryn::bench::setItemValue<std::uint8_t>(gauge, 6100, 1);
        if (g % (kGauges / kBitGauges) != 0)
            continue;
        for (int b = 0; b < kBitsPerGauge; ++b)
        {
            BL5_Item bit = ryn::bench::addItem(gauge, 136, "B" + std::to_string(b), "kps.bit");
            ryn::bench::setItemValue<std::uint8_t>(bit, 6074, 1);
            ryn::bench::setItemValue<std::uint64_t>(bit, 13502, static_cast<std::uint64_t>(b % 2));
        }
    }
}

std::unique_ptr<ryn::LoggerSetup> dashSetup(BL5_Item* port)
{
    Brindle5::Session document;
    BL5_Item root = BL5_getRoot(document.handle());
    addSchema(root);
    BL5_Item logger = ryn::bench::addItem(root, ryn::kps::TID_LOGGER, "Logger", "kps.logger");
    BL5_Item sources = ryn::bench::addItem(logger, ryn::kps::TID_SOURCE, "Sources", "kps.sources");
    BL5_Item serial = ryn::bench::addItem(sources, 222, "Dash Port", "kps.serial");
    ryn::bench::setItemValue<std::uint16_t>(serial, 8052, 19);
    BL5_Item dash = ryn::bench::addItem(serial, 238, "Dash", "kps.dash");
    addPage(dash, 0);
    addPage(dash, 1);
    std::unique_ptr<ryn::LoggerSetup> setup = ryn::LoggerSetupKps::fromItem(logger)->clone();
    BL5_Item copy = static_cast<ryn::LoggerSetupKps*>(setup.get())->loggerItem();
    *port = BL5_getItem(BL5_getItem(copy, ryn::kps::TID_SOURCE, 0), 222, 0);
    return setup;
}

// The toolkit, the editor and the dash frame, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_pidash";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        ryn::bench::registerNamePages();
        for (const char* id :
             {"SetupPageKpsPiDash/displayType", "SetupPageKpsPiDash/displayTypeLabel",
              "SetupPageKpsPiDash/pageSelectChannel", "SetupPageKpsPiDash/pageSelectChannelLabel",
              "SetupPageKpsPiDash/defaultPage", "SetupPageKpsPiDash/defaultPageLabel",
              "SetupPageKpsPiDash/page", "SetupPageKpsPiDash/pageLabel", "SetupPageKpsPiDash/addPage",
              "SetupPageKpsPiDash/removePage", "SetupPageKpsPiDash/alarmsButton",
              "SetupPageKpsPiDash/shiftLightsButton", "SetupPageKpsPiDash/displayPanel",
              "SetupPageKpsPiDash/propertyForm"})
            ulvo::helpIdData(id);
        frame = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(800, 700));
        frame->Show();
        editor = new ryn::SetupEditor(frame, &host);
        BL5_Item port = nullptr;
        editor->setSetup(dashSetup(&port));
        editor->Show();
        dash = new ryn::KpsPiDashDialog(editor, ryn::kps::SerialPort{port});
        dash->Show();
        page = dash->page();
        ryn::bench::letToolkitSettle();
    }

    void paint()
    {
        page->view()->Refresh();
        page->view()->Update();
        wxTheApp->Yield(true);
    }

    // The other page: its items collected, the grid built and laid out, the view painted.
    Spent showOtherPage()
    {
        const int row = ++turn % 2;
        return timed(
            [&]
            {
                page->pageCombo()->setSelection(page->pageList().index(row, 0));
                paint();
            });
    }
    // The view's own share of a page switch, without the property form: the grid of the other
    // page collected and laid out as the page does it.
    Spent layoutOtherPage()
    {
        const BL5_Item other = page->pageList().itemAt(++layoutTurn % 2);
        const ryn::PiDashLayout::Metrics metrics = page->layoutMetrics();
        return timed([&] { layout.collectItems(other, metrics); });
    }
    Spent repaint()
    {
        return timed([&] { paint(); });
    }
    // Per motion event.
    Spent rubberBand()
    {
        const wxPoint origin = page->view()->GetScreenPosition();
        ulvo::gui::wx::DragInfo info;
        info.start = origin + wxPoint(4, 4);
        info.current = info.start;
        const Spent spent = timed(
            [&]
            {
                page->dragStarted(info);
                for (int i = 0; i < kMotions; ++i)
                {
                    info.current = info.start + wxPoint(8 * i, 5 * i);
                    page->dragMoved(info);
                }
                page->drop(false, info);
                page->finished(false, info);
                paint();
            });
        return {spent.wallMs / kMotions, spent.cpuMs / kMotions};
    }

    ryn::bench::NoSetupHost host;
    wxFrame* frame = nullptr;
    ryn::SetupEditor* editor = nullptr;
    ryn::KpsPiDashDialog* dash = nullptr;
    ryn::SetupPageKpsPiDash* page = nullptr;
    int turn = 0;
    int layoutTurn = 0;
    ryn::PiDashLayout layout;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = new Windows;
    return *made;
}

template<class Measure>
void run(benchmark::State& state, Measure measure)
{
    ryn::bench::runManualTime(state, [&] { return measure(windows()); });
}

void BM_DashShowPage(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.showOtherPage(); });
}
BENCHMARK(BM_DashShowPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DashRepaintReference(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.repaint(); });
}
BENCHMARK(BM_DashRepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DashLayoutOtherPage(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.layoutOtherPage(); });
}
BENCHMARK(BM_DashLayoutOtherPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DashRubberBandPerMotion(benchmark::State& state)
{
    run(state, [](Windows& w) { return w.rubberBand(); });
}
BENCHMARK(BM_DashRubberBandPerMotion)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    ryn::bench::FreshSeries shown, reference, layout, band;
    std::vector<double> viewWall;
    for (int i = 0; i < 7; ++i)
    {
        shown.add(w.showOtherPage());
        reference.add(w.repaint());
        layout.add(w.layoutOtherPage());
        viewWall.push_back(layout.wall.back() + reference.wall.back());
        band.add(w.rubberBand());
    }
    shown.print("page_show", kFrameMs);
    reference.printWall("repaint_reference");
    layout.printWall("layout");
    ryn::bench::printFreshFigure("view_layout_and_paint_frames", ryn::bench::median(viewWall) / kFrameMs);
    band.print("band_motion", kFrameMs);
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf("\ngoals: collecting, laying out and painting a page at most 1 frame of %.0f ms; at most 1 "
                "frame per rubber-band motion\n",
                kFrameMs);
    ryn::bench::printFreshReport("dash display page", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
