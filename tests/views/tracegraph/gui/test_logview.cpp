// The log view on screen over a real project: lanes with their traces, axes, ruler and legend,
// the engine's range and cursor rules, its archive, and a single-sample spike that stays visible
// at every zoom level and pan.
#include "tracegraph_logviewimpl.h"

#include "log_layers.h"
#include "ruler_ruler.h"
#include "ruler_segmentstrip.h"

#include "console_app.h"
#include "scoped_program_colours.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_log_context.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_zoomscrollbar2.h"

#include <agg_color_rgba.h>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/imagpng.h>
#include <wx/panel.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace
{

using ryn::AxisValue;
using ryn::LogCursor;
using ryn::RangeVariant;
using ryn::TimeValue;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

// Into the folder RYN_SCREENSHOT_DIR names, for a person to look at; nothing without it.
void saveScreenshot(const wxImage& shot, const char* name)
{
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    shot.SaveFile((std::filesystem::path(folder) / name).string(), wxBITMAP_TYPE_PNG);
}

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000000000;

RangeVariant viewSeconds(double from, double to)
{
    return ryn::TRange<TimeValue>{TimeValue(std::int64_t(from * kSecond)),
                                  TimeValue(std::int64_t(to * kSecond))};
}

// A few laps of a car at 100 Hz: speed, engine speed, throttle and gear.
TestLog carLog(double seconds)
{
    const std::size_t n = static_cast<std::size_t>(seconds * 100);
    std::vector<double> speed(n), rpm(n), throttle(n), gear(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = double(i) / 100.0;
        const double phase = std::fmod(t, 30.0) / 30.0;
        speed[i] = 120.0 + 80.0 * std::sin(phase * 6.283 * 3) + 10.0 * std::sin(t * 1.7);
        throttle[i] = std::clamp(50.0 + 60.0 * std::sin(phase * 6.283 * 3 + 0.8), 0.0, 100.0);
        gear[i] = std::floor(2.0 + speed[i] / 50.0);
        rpm[i] = 3000.0 + std::fmod(speed[i] * 55.0, 5000.0);
    }
    TestLog log;
    log.name = "lap.fake";
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", 10 * kMs, speed));
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Engine Speed", 10 * kMs, rpm));
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Throttle", 10 * kMs, throttle));
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Gear", 10 * kMs, gear));
    log.duration = static_cast<std::int64_t>(seconds * kSecond);
    log.lapMarkers = {30 * kSecond, 60 * kSecond};
    return log;
}

class LogViewTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        view.reset();
        ShownFrameFixture::TearDown();
    }

    // The trace panel as the window shows it once its pending paints are done.
    wxImage shownPanel()
    {
        view->tracePanel()->Update();
        settle();
        return capture(view->tracePanel());
    }

    void openView(const TestLog& log, int width = 1200, int height = 700)
    {
        file = context.open(log);
        ASSERT_TRUE(context.awaitLoaded(file));
        context.model().getLayers().setMainLayer(file, -1);
        // As the limits job publishes its result, which the automatic value ranges follow.
        for (const ryn::testing::FakeChannelData& channel : log.channels)
        {
            double lo = 0.0;
            double hi = 0.0;
            for (std::size_t i = 0; i < channel.values.size(); ++i)
            {
                const double v = channel.values[i].toDouble();
                lo = i == 0 ? v : std::min(lo, v);
                hi = i == 0 ? v : std::max(hi, v);
            }
            file->findChannel(channel.name)->setLimits({lo, hi}, (lo + hi) / 2, 1, 0, true);
        }
        frame->SetClientSize(width, height);
        host = new wxPanel(frame);
        host->SetSize(frame->GetClientSize());
        view = std::make_unique<ryn::LogViewImpl>(host);
        view->setContext(&context);
        host->Layout();
        settle();
    }

    ryn::LaneConfig laneOf(std::initializer_list<const wchar_t*> channels)
    {
        ryn::LaneConfig lane;
        for (const wchar_t* name : channels)
        {
            ryn::LogTraceInfo info;
            info.channelName = name;
            lane.traces.push_back(info);
        }
        return lane;
    }

    // The trace panel painted afresh, using the pixels its backdrop kept or drawing it all.
    wxImage paintFrame(bool keep)
    {
        ryn::LogTracePanel* panel = view->tracePanel();
        const wxSize size = panel->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        panel->backdrop().setKeeping(keep);
        {
            wxMemoryDC dc(bitmap);
            panel->canvas().invalidate();
            panel->canvas().paint(dc, false);
        }
        panel->backdrop().setKeeping(true);
        return bitmap.ConvertToImage();
    }

    bool awaitPlots()
    {
        const bool done = context.pumpUntil(
            [&]
            {
                for (std::size_t i = 0; i < view->laneCount(); ++i)
                    for (std::size_t j = 0; j < view->lane(i)->traceCount(); ++j)
                    {
                        double lo = 0.0;
                        double hi = 0.0;
                        view->lane(i)->trace(j)->range(lo, hi);
                        if (!(lo < hi))
                            return false;
                    }
                for (std::size_t i = 0; i < view->laneCount(); ++i)
                    if (view->lane(i)->isPlotting())
                        return false;
                return true;
            });
        view->tracePanel()->Refresh(false);
        view->tracePanel()->Update();
        settle();
        return done;
    }

    // Pixels of `rect` in `image` that differ from `background` by more than `by` in some channel.
    static int inkIn(const wxImage& image, const wxRect& rect, const wxColour& background, int by = 40)
    {
        int count = 0;
        for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
            for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
            {
                const int d = std::max({std::abs(image.GetRed(x, y) - background.Red()),
                                        std::abs(image.GetGreen(x, y) - background.Green()),
                                        std::abs(image.GetBlue(x, y) - background.Blue())});
                count += d > by ? 1 : 0;
            }
        return count;
    }

    ScopedProgramColours colours;
    TestLogContext context;
    ryn::LogFile* file = nullptr;
    wxPanel* host = nullptr;
    std::unique_ptr<ryn::LogViewImpl> view;
};

TEST_F(LogViewTest, ShowsTracesLanesRulerAndLegendOfARealLog)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed"}), laneOf({L"Engine Speed", L"Throttle"}), laneOf({L"Gear"})});
    view->zoomToAll();
    ASSERT_EQ(view->laneCount(), 3u);
    ASSERT_TRUE(awaitPlots());
    const wxImage shot = capture(host);
    saveScreenshot(shot, "logview.png");

    ryn::LogTracePanel* panel = view->tracePanel();
    const wxPoint at = panel->GetPosition();
    const wxColour background = panel->colourOf(ryn::LogTracePanel::Background);
    for (std::size_t i = 0; i < view->laneCount(); ++i)
    {
        wxRect draw = view->lane(i)->drawRect();
        draw.Offset(at);
        // Leave the legend out: the traces alone must leave ink all across the lane.
        const wxRect left(draw.x, draw.y, draw.width / 2, draw.height);
        EXPECT_GT(inkIn(shot, left, background), draw.width / 4) << "lane " << i;
        EXPECT_EQ(view->lane(i)->legendItems().size(), view->lane(i)->traceCount());
        const wxRect legend = view->lane(i)->legendItems().front().rect;
        EXPECT_GT(legend.width, 50);
        EXPECT_LE(legend.GetRight(), draw.GetRight()) << "legend clipped in lane " << i;
    }
    const wxRect ruler = view->ruler()->GetRect();
    EXPECT_GT(ruler.height, 10);
    EXPECT_GT(inkIn(shot, ruler,
                    wxColour(shot.GetRed(ruler.x + ruler.width / 2, ruler.y + 1),
                             shot.GetGreen(ruler.x + ruler.width / 2, ruler.y + 1),
                             shot.GetBlue(ruler.x + ruler.width / 2, ruler.y + 1))),
              50);
    // The laps of the log are named in the strip above the ruler.
    const wxRect strip = view->segmentStrip()->GetRect();
    EXPECT_GT(strip.height, 10);
    EXPECT_GT(inkIn(shot, strip,
                    wxColour(shot.GetRed(strip.x + 1, strip.y + 1), shot.GetGreen(strip.x + 1, strip.y + 1),
                             shot.GetBlue(strip.x + 1, strip.y + 1))),
              30);
    // The value axes sit in the margin left of the lanes.
    const wxRect margin(at.x, at.y, panel->margin() - 2, panel->GetClientSize().y);
    EXPECT_GT(inkIn(shot, margin, panel->colourOf(ryn::LogTracePanel::MarginBackground)), 100);
}

TEST_F(LogViewTest, AZoomStepWaitsForItsPlotsAndPaintsOnce)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Engine Speed"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    // Nothing to wait for: the repaint is asked for at once.
    panel->redraw();
    EXPECT_FALSE(panel->holdingForPlots());

    // The step asks for new plots and holds its repaint for them; a plot done on a worker before
    // the panel looked needs no hold.
    view->zoomAbout(0.5, view->cursor());
    const bool plotting = view->lane(0)->isPlotting() || view->lane(1)->isPlotting();
    EXPECT_TRUE(panel->holdingForPlots() || !plotting);
    // Once the plots are in, the panel holds no more and shows them.
    ASSERT_TRUE(context.pumpUntil(
        [&] {
            return !view->lane(0)->isPlotting() && !view->lane(1)->isPlotting() && !panel->holdingForPlots();
        }));
    panel->Update();
    settle();
    const wxImage shot = capture(host);
    wxRect draw = view->lane(0)->drawRect();
    draw.Offset(panel->GetPosition());
    EXPECT_GT(inkIn(shot, wxRect(draw.x, draw.y, draw.width / 2, draw.height),
                    panel->colourOf(ryn::LogTracePanel::Background)),
              draw.width / 4);
}

// Stops the plotting threads of a view at the clock they read before their first column, until let
// go: a plot asked for meanwhile is still on its way whenever the panel looks.
class HeldPlotClock
{
public:
    explicit HeldPlotClock(ryn::LogViewAsync& service) : m_service(service)
    {
        // Shared with the clock: a thread that took it before it was put back still finds the gate.
        m_service.setClock(
            [gate = m_gate]
            {
                std::unique_lock lock(gate->mutex);
                gate->changed.wait(lock, [&] { return !gate->held; });
                return ryn::LogViewAsync::Clock::now();
            });
    }
    ~HeldPlotClock()
    {
        release();
        m_service.setClock({});
    }
    HeldPlotClock(const HeldPlotClock&) = delete;
    HeldPlotClock& operator=(const HeldPlotClock&) = delete;

    void release()
    {
        {
            const std::lock_guard lock(m_gate->mutex);
            m_gate->held = false;
        }
        m_gate->changed.notify_all();
    }

private:
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = true;
    };
    ryn::LogViewAsync& m_service;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

// A paint of the whole window while a repaint waits for plots shows all there is: the wait ends,
// as the plots still to come repaint on arrival.
TEST_F(LogViewTest, AWholeWindowPaintEndsTheWaitForPlots)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Engine Speed"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    HeldPlotClock held(view->service());
    view->zoomAbout(0.25, view->cursor());
    ASSERT_TRUE(panel->holdingForPlots());
    // The zoom left the whole window to paint.
    panel->Update();
    EXPECT_FALSE(panel->holdingForPlots());
    held.release();
    ASSERT_TRUE(awaitPlots());
}

// Plots reported finished repaint the panel when its last pass did not take them, and only then.
TEST_F(LogViewTest, FinishedPlotsRepaintOnlyAPanelThatHasNotTakenThem)
{
    // Enough samples that a plot is often still on its way when the paint after its request runs.
    constexpr std::size_t n = 4000000;
    std::vector<double> wave(n);
    for (std::size_t i = 0; i < n; ++i)
        wave[i] = std::sin(double(i) * 1e-4);
    TestLog log;
    log.name = "wave.fake";
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Wave", kMs, wave));
    log.duration = std::int64_t(n) * kMs;
    openView(log);
    view->applyLaneConfig({laneOf({L"Wave"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    ryn::LogLane* lane = view->lane(0);
    int paints = 0;
    panel->Bind(wxEVT_PAINT,
                [&](wxPaintEvent& event)
                {
                    ++paints;
                    event.Skip();
                });
    const auto finishedThenPainted = [&]
    {
        paints = 0;
        panel->onPlotsFinished();
        panel->Update();
        return paints;
    };
    EXPECT_EQ(finishedThenPainted(), 0) << "every plot is on the window";

    // Spans painted while their plots are on their way, until a plot finishes after its paint.
    for (int step = 0; step < 20 && !lane->holdsPlot(); ++step)
    {
        view->setViewRange(viewSeconds(100.0 * step, 100.0 * step + 3000.0));
        panel->Refresh(false);
        panel->Update();
        view->service().awaitTraces([&] { return !lane->isPlotting(); },
                                    std::chrono::steady_clock::now() + std::chrono::seconds(10));
    }
    ASSERT_TRUE(lane->holdsPlot());
    EXPECT_GT(finishedThenPainted(), 0) << "a finished plot the window does not show yet";
    EXPECT_FALSE(lane->holdsPlot());
    EXPECT_EQ(finishedThenPainted(), 0) << "the repaint showed it";
}

TEST_F(LogViewTest, LayoutPassesAskForPlotsOnlyAtTheWidthPainted)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogLane* lane = view->lane(0);
    const auto requests = [&]
    {
        std::uint64_t total = 0;
        for (std::size_t t = 0; t < lane->traceCount(); ++t)
            total += lane->trace(t)->layer(0)->requestCount();
        return total;
    };
    const std::uint64_t before = requests();
    ryn::LogTracePanel* panel = view->tracePanel();
    const wxSize size = panel->GetSize();
    const int shown = lane->drawRect().width;
    panel->SetSize(size.x - 150, size.y);
    const int passing = lane->drawRect().width;
    panel->SetSize(size.x - 100, size.y);
    ASSERT_NE(passing, shown);
    ASSERT_NE(lane->drawRect().width, passing);
    EXPECT_EQ(requests(), before);
    // The paint asks once per trace, at the width it shows.
    ASSERT_TRUE(awaitPlots());
    EXPECT_EQ(requests(), before + lane->traceCount());
}

TEST_F(LogViewTest, ALayerLegendShowsEachLayersNumberedSquareInTheRowsColours)
{
    openView(carLog(90.0));
    context.model().getLayers().addLayer(file, 1);
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"})});
    view->zoomToAll();
    ryn::LogLane* lane = view->lane(0);
    ASSERT_GT(lane->layerCount(), 1u);
    ASSERT_TRUE(awaitPlots());
    const auto colourCount = [&](bool layerLegend, bool second)
    {
        lane->setShowLayerLegend(layerLegend);
        view->tracePanel()->Refresh(false);
        view->tracePanel()->Update();
        settle();
        const wxImage shot = capture(view->tracePanel());
        const ryn::LegendItem& row = lane->legendItems().front();
        const wxColour want = second ? row.secondColour : row.mainColour;
        int count = 0;
        for (int y = row.rect.y; y <= row.rect.GetBottom(); ++y)
            for (int x = row.rect.x; x <= row.rect.GetRight(); ++x)
                count += std::abs(shot.GetRed(x, y) - want.Red()) <= 10 &&
                                 std::abs(shot.GetGreen(x, y) - want.Green()) <= 10 &&
                                 std::abs(shot.GetBlue(x, y) - want.Blue()) <= 10
                             ? 1
                             : 0;
        return count;
    };
    // The swatch alone, then the swatch and the first layer's square; the second layer's square
    // is in the second layer's colour.
    const int plain = colourCount(false, false);
    EXPECT_GE(plain, 90);
    EXPECT_GE(colourCount(true, false), plain + 60);
    EXPECT_GE(colourCount(true, true), colourCount(false, true) + 60);
}

TEST_F(LogViewTest, NewCursorValuesRepaintTheLegendsAsAWholeRepaintWould)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Engine Speed"}), laneOf({L"Throttle"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    const wxImage before = shownPanel();
    const ulvo::String valueBefore = view->lane(0)->legendItems().front().value;
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(7 * kSecond + 130 * kMs))));
    view->notifyCursorChanged();
    ASSERT_TRUE(context.pumpUntil([&] { return view->lane(0)->legendItems().front().value != valueBefore; }));
    const wxImage partial = shownPanel();
    panel->invalidateOverlay();
    const wxImage whole = shownPanel();
    ASSERT_EQ(partial.GetSize(), whole.GetSize());
    int differing = 0;
    int changed = 0;
    for (int y = 0; y < whole.GetHeight(); ++y)
        for (int x = 0; x < whole.GetWidth(); ++x)
        {
            const bool moved = partial.GetRed(x, y) != whole.GetRed(x, y) ||
                               partial.GetGreen(x, y) != whole.GetGreen(x, y) ||
                               partial.GetBlue(x, y) != whole.GetBlue(x, y);
            differing += moved ? 1 : 0;
            changed += before.GetRed(x, y) != whole.GetRed(x, y) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(changed, 0);
}

// The number a legend row shows, and half a step of its last digit.
std::pair<double, double> shownNumber(const ulvo::String& text)
{
    const std::string digits = text.utf8_string();
    const std::size_t point = digits.find('.');
    const int decimals = point == std::string::npos ? 0 : int(digits.size() - point - 1);
    return {std::strtod(digits.c_str(), nullptr), 0.5 * std::pow(10.0, -decimals) + 1e-9};
}

TEST_F(LogViewTest, TheLegendValueFollowsANewDisplayUnitWithoutACursorMove)
{
    TestLog log = carLog(90.0);
    log.channels[0].units = ulvo::units::UnitID(L"km/h", L"speed");
    const double kmh = log.channels[0].values[713].toDouble();
    openView(log);
    view->applyLaneConfig({laneOf({L"Speed"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(7 * kSecond + 130 * kMs))));
    view->notifyCursorChanged();
    const auto row = [&] { return view->lane(0)->legendItems().front(); };
    const auto shows = [&](double value)
    {
        const auto [number, step] = shownNumber(row().value);
        return std::abs(number - value) <= step;
    };
    ASSERT_TRUE(context.pumpUntil([&] { return shows(kmh); })) << row().value;
    context.getChannelsModel()->setDisplayUnits(*file->findChannel(L"Speed"),
                                                ulvo::units::UnitID(L"mph", L"speed"));
    EXPECT_TRUE(context.pumpUntil([&] { return row().label == L"Speed [mph]" && shows(kmh / 1.609344); }))
        << row().label << " " << row().value;
}

// Markers placed after the pass that asked for them reach the window: what it shows once they are
// in is what a whole repaint shows, both laps' marker lines included.
TEST_F(LogViewTest, MarkersPlacedAfterTheirPassReachTheWindowAsAWholeRepaintWould)
{
    // Enough markers on the first lap's column that placing them outlasts the pass that asks.
    TestLog log = carLog(90.0);
    log.lapMarkers.clear();
    for (std::int64_t i = 0; i < 20000; ++i)
        log.lapMarkers.push_back(30 * kSecond + i * 100);
    log.lapMarkers.push_back(60 * kSecond);
    openView(log);
    view->applyLaneConfig({laneOf({L"Speed"}), laneOf({L"Throttle"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    const wxColour lapLine = panel->colourOf(ryn::LogTracePanel::MarkerLap);
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"markers read again", [&] { view->refreshMarkers(); }},
        {"new range", [&] { view->setViewRange(viewSeconds(20.0, 70.0)); }},
        {"read again in it", [&] { view->refreshMarkers(); }},
        {"range with plots to come", [&] { view->setViewRange(viewSeconds(29.0, 88.0)); }},
    };
    const wxRect lane = view->lane(0)->drawRect();
    const auto lineColumns = [&](const wxImage& image)
    {
        int columns = 0;
        for (int x = lane.x; x < lane.GetRight(); ++x)
            columns +=
                inkIn(image, wxRect(x, lane.y, 1, lane.height), lapLine, 8) < lane.height * 2 / 3 ? 1 : 0;
        return columns;
    };
    for (const auto& [name, step] : steps)
    {
        step();
        // A pass while the markers may still be on their way.
        panel->Update();
        // The markers come from a job of their own, which under load may end after the plots.
        wxImage placed;
        EXPECT_TRUE(context.pumpUntil(
            [&]
            {
                if (view->lane(0)->isPlotting() || view->lane(1)->isPlotting())
                    return false;
                placed = shownPanel();
                return lineColumns(placed) == 2;
            }))
            << name << ": " << lineColumns(placed) << " marker lines";
        panel->canvas().invalidate();
        const wxImage whole = shownPanel();
        ASSERT_EQ(placed.GetSize(), whole.GetSize());
        EXPECT_EQ(0, std::memcmp(placed.GetData(), whole.GetData(),
                                 3 * std::size_t(whole.GetWidth()) * whole.GetHeight()))
            << name;
    }
}

TEST_F(LogViewTest, EngineRangeAndCursorRules)
{
    openView(carLog(100.0));
    view->resetLanes();
    EXPECT_EQ(view->laneCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(view->lane(i)->traceCount(), 0u);

    view->restoreLegacyZoom(0.5, 0.5);
    EXPECT_EQ(view->viewRange(), viewSeconds(25, 75));

    // Repeated zooming stops at 100 ns with the cursor where it was on screen.
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(40 * kSecond))));
    const double before = view->viewRange().invLerp(AxisValue(TimeValue(40 * kSecond)));
    for (int i = 0; i < 200; ++i)
        view->zoomAbout(1.0, view->cursor());
    const RangeVariant zoomed = view->viewRange();
    EXPECT_EQ(std::get<TimeValue>(zoomed.end()) - std::get<TimeValue>(zoomed.begin()), TimeValue(100));
    EXPECT_NEAR(zoomed.invLerp(AxisValue(TimeValue(40 * kSecond))), before, 0.02);

    // A ruler drag of 100 pixels downwards divides the span by e.
    view->setViewRange(viewSeconds(20, 80));
    const int width = view->rulerContentWidth();
    view->onRulerDrag(0, 100, width / 2, 0);
    const RangeVariant dragged = view->viewRange();
    const double span =
        double((std::get<TimeValue>(dragged.end()) - std::get<TimeValue>(dragged.begin())).count());
    EXPECT_NEAR(60.0 * kSecond / span, std::exp(1.0), 1e-3);

    // Binding the context it already has registers nothing twice.
    context.events.clear();
    view->setContext(&context);
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(10 * kSecond))));
    view->notifyCursorChanged();
    EXPECT_EQ(context.events.count("cursor changed"), 1u);
}

TEST_F(LogViewTest, SnapWidensAPixelStepToTheFastestPeriod)
{
    openView(carLog(100.0), 1200, 400);
    context.decimation.setEnabled(true);
    context.decimation.setMode(ryn::SnapMode::FastestRate);
    const int margins = view->ruler()->leftMargin() + view->ruler()->rightMargin();
    frame->SetClientSize(1000 + margins, 400);
    host->SetSize(frame->GetClientSize());
    host->Layout();
    settle();
    ASSERT_EQ(view->rulerContentWidth(), 1000);
    view->setViewRange(viewSeconds(10, 11));
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(10500 * kMs))));
    view->moveCursorByPixels(1);
    EXPECT_EQ(view->cursor().time, TimeValue(10510 * kMs));
}

TEST_F(LogViewTest, StoredViewRoundTripsAndHostileValuesReadAsDefaults)
{
    openView(carLog(60.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Gear"}), laneOf({L"Throttle"})});
    view->setShowMarkers(false);
    view->setShowSamplePoints(false);
    view->lane(1)->setUserRange(-5.0, 5.0);
    view->lane(1)->setAutoMinMax(false);
    ulvo::String xml;
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.enterChild(L"view");
        view->serialize(out);
        out.leaveChild();
        out.toString(xml, false);
    }
    ryn::LogViewImpl copy(host);
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        in.enterChild(L"view");
        copy.setContext(&context);
        copy.serialize(in);
        in.leaveChild();
    }
    ASSERT_EQ(copy.laneCount(), 2u);
    EXPECT_EQ(copy.lane(0)->traceCount(), 2u);
    EXPECT_EQ(copy.lane(0)->trace(1)->info().channelName, ulvo::String(L"Gear"));
    EXPECT_FALSE(copy.lane(1)->autoMinMax());
    double lo = 0.0;
    double hi = 0.0;
    copy.lane(1)->fullRange(lo, hi);
    EXPECT_EQ(lo, -5.0);
    EXPECT_EQ(hi, 5.0);
    EXPECT_FALSE(copy.showMarkers());
    EXPECT_FALSE(copy.showSamplePoints());

    // From a shared project: broken zooms and shares, and more lanes than a view takes.
    ulvo::String hostile = L"<view hzoom=\"nan\" hoffset=\"inf\" track_global_view_range=\"0\"><lanes>";
    for (int i = 0; i < 300; ++i)
        hostile += L"<lane vzoom=\"nan\" voffset=\"-inf\" layout_proportion=\"0\"/>";
    hostile += L"</lanes></view>";
    ryn::LogViewImpl broken(host);
    broken.setContext(&context);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(hostile);
    in.enterChild(L"view");
    broken.serialize(in);
    in.leaveChild();
    ASSERT_EQ(broken.laneCount(), 256u);
    EXPECT_EQ(broken.lane(0)->vzoom(), 1.0);
    EXPECT_EQ(broken.lane(0)->voffset(), 0.0);
    EXPECT_EQ(broken.lane(0)->layoutProportion(), 1.0);
    EXPECT_EQ(broken.viewRange(), broken.fullRange());
}

TEST_F(LogViewTest, AConstantUserRangeExpandsToEverything)
{
    openView(carLog(30.0));
    view->applyLaneConfig({laneOf({L"Speed"})});
    ryn::LogLane* lane = view->lane(0);
    lane->setAutoMinMax(false);
    lane->setUserRange(3.0, 3.0);
    lane->verticalExpand();
    EXPECT_EQ(lane->vzoom(), 1.0);
    EXPECT_EQ(lane->voffset(), 0.0);
}

// The plotting tests' spike channel: 10 M samples at 1 ms with one sample up and one down.
TEST_F(LogViewTest, ASingleSampleSpikeIsVisibleAtEveryZoomAndPan)
{
    constexpr std::uint64_t n = 10000000;
    constexpr std::uint64_t up = 6543210;
    ryn::testing::FakeChannelData data;
    data.name = L"Spike";
    data.period = kMs;
    data.values.assign(n, ryn::PackedVar(ulvocom::Var::fromFloat(0.0f)));
    data.values[up] = ryn::PackedVar(ulvocom::Var::fromFloat(1.0f));
    data.values[up + 9] = ryn::PackedVar(ulvocom::Var::fromFloat(-1.0f));
    TestLog log;
    log.name = "spike.fake";
    log.channels.push_back(std::move(data));
    log.duration = std::int64_t(n) * kMs;
    openView(log, 1200, 400);
    view->applyLaneConfig({laneOf({L"Spike"})});
    view->setShowLegends(false);
    view->setShowMarkers(false);
    // A 1000 x 200 drawing area.
    const int margins = view->ruler()->leftMargin() + view->ruler()->rightMargin();
    const int otherRows = host->GetClientSize().y - view->tracePanel()->GetSize().y;
    frame->SetClientSize(1000 + margins, otherRows + 216);
    host->SetSize(frame->GetClientSize());
    host->Layout();
    settle();
    ryn::LogLane* lane = view->lane(0);
    ASSERT_EQ(lane->drawRect().width, 1000);
    ASSERT_EQ(lane->drawRect().height, 200);
    ryn::LogTracePanel* panel = view->tracePanel();
    const wxColour background = panel->colourOf(ryn::LogTracePanel::Background);
    ryn::LogChannelPtr channel = context.findChannel(L"Spike");
    ASSERT_TRUE(channel);
    int looked = 0;
    for (const bool envelope : {false, true})
    {
        if (envelope)
        {
            ryn::ChannelEnvelope peaks;
            peaks.bucketSize = 256;
            for (std::uint64_t first = 0; first < n; first += 256)
            {
                const bool holdsUp = up >= first && up < first + 256;
                const bool holdsDown = up + 9 >= first && up + 9 < first + 256;
                peaks.entries.push_back(
                    ryn::EnvelopeEntry::ofBucket(holdsDown ? -1.0 : 0.0, holdsUp ? 1.0 : 0.0));
            }
            channel->setEnvelope(peaks);
        }
        for (std::int64_t span = std::int64_t(n) * kMs; span >= 4 * kMs; span /= 3)
        {
            const std::int64_t column = std::max<std::int64_t>(1, span / 1000);
            for (const std::int64_t pan : {std::int64_t(0), std::int64_t(1), std::int64_t(999)})
            {
                const std::int64_t centre = std::int64_t(up) * kMs;
                const std::int64_t start = std::max<std::int64_t>(0, centre - span / 2) + pan * column;
                view->setViewRange(ryn::TRange<TimeValue>{TimeValue(start), TimeValue(start + span)});
                ASSERT_TRUE(awaitPlots());
                const RangeVariant shown = view->viewRange();
                const AxisValue spike{TimeValue(centre)};
                if (!shown.contains(spike))
                    continue;
                double lo = 0.0;
                double hi = 0.0;
                lane->visibleRange(&lo, &hi);
                const wxRect draw = lane->drawRect();
                const int x = draw.x + static_cast<int>(shown.invLerp(spike) * draw.width);
                const int y =
                    draw.y + static_cast<int>(std::lround(ryn::valueToPixel(1.0, draw.height - 1, lo, hi)));
                const wxImage shot = capture(panel);
                ++looked;
                EXPECT_GT(inkIn(shot, wxRect(x - 1, y - 1, 3, 3), background), 0)
                    << "span " << span << " pan " << pan << " envelope " << envelope;
            }
        }
    }
    // Thirteen zoom levels with two pans each that keep the spike in view, envelope on and off.
    EXPECT_GE(looked, 50);
}

} // namespace

namespace
{

class TracePanelInputTest : public LogViewTest
{
protected:
    void SetUp() override
    {
        LogViewTest::SetUp();
        openView(carLog(100.0), 1200, 600);
        view->applyLaneConfig({laneOf({L"Speed"}), laneOf({L"Throttle"})});
        view->setViewRange(viewSeconds(0, 100));
        panel = view->tracePanel();
        ASSERT_EQ(view->rulerContentWidth(), panel->plotWidth());
    }
    void TearDown() override
    {
        ulvo::gui::wx::DragEventHandler::instance().endDrag(false);
        LogViewTest::TearDown();
    }

    // Client x of a time in seconds.
    int xAt(double seconds) const
    {
        return panel->margin() + view->pixelOf(AxisValue(TimeValue(std::int64_t(seconds * kSecond))));
    }
    wxPoint inLane(double seconds, int lane = 0) const
    {
        const wxRect r = view->lane(lane)->drawRect();
        return wxPoint(xAt(seconds), r.y + r.height / 2);
    }
    void mouse(wxEventType type, const wxPoint& at, bool shift = false, bool ctrl = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(panel);
        event.m_shiftDown = shift;
        event.m_controlDown = ctrl;
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
        panel->GetEventHandler()->ProcessEvent(event);
    }
    void dragTo(const wxPoint& start, const wxPoint& to)
    {
        ulvo::gui::wx::DragInfo info;
        info.button = 1;
        info.start = panel->ClientToScreen(start);
        info.current = panel->ClientToScreen(to);
        panel->dragStarted(info);
        panel->dragMoved(info);
        panel->finished(true, info);
        ulvo::gui::wx::DragEventHandler::instance().endDrag(false);
    }
    void key(int code, int modifiers = 0)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_altDown = (modifiers & wxMOD_ALT) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    void wheel(int rotation, int delta, bool ctrl = false, wxPoint at = {})
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = delta;
        event.m_controlDown = ctrl;
        event.SetPosition(at);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    RangeVariant selection() { return context.getSelection(0); }
    double cursorSeconds() const { return double(view->cursor().time.count()) / kSecond; }
    double spanSeconds() const
    {
        const RangeVariant r = view->viewRange();
        return double((std::get<TimeValue>(r.end()) - std::get<TimeValue>(r.begin())).count()) / kSecond;
    }

    ryn::LogTracePanel* panel = nullptr;
};

TEST_F(TracePanelInputTest, PressesAndDragsPlaceTheCursorAndMakeSelections)
{
    // A press away from the cursor, then a drag: the cursor follows and no selection is made.
    mouse(wxEVT_LEFT_DOWN, inLane(20));
    EXPECT_NEAR(cursorSeconds(), 20, 0.2);
    dragTo(inLane(20), inLane(30));
    EXPECT_NEAR(cursorSeconds(), 30, 0.2);
    EXPECT_TRUE(selection().empty());

    // A press within 3 pixels of the cursor line, then a drag: a selection from the old cursor.
    mouse(wxEVT_MOTION, inLane(30) + wxPoint(2, 0));
    mouse(wxEVT_LEFT_DOWN, inLane(30) + wxPoint(2, 0));
    dragTo(inLane(30), inLane(50));
    EXPECT_NEAR(std::get<TimeValue>(selection().begin()).count() / 1e9, 30, 0.2);
    EXPECT_NEAR(std::get<TimeValue>(selection().end()).count() / 1e9, 50, 0.2);

    // A press on the selection's end drags that end; past the other end, the other end moves.
    mouse(wxEVT_MOTION, inLane(50));
    mouse(wxEVT_LEFT_DOWN, inLane(50));
    EXPECT_EQ(panel->selectionDrag(), 1);
    dragTo(inLane(50), inLane(10));
    EXPECT_NEAR(std::get<TimeValue>(selection().begin()).count() / 1e9, 10, 0.2);
    EXPECT_NEAR(std::get<TimeValue>(selection().end()).count() / 1e9, 30, 0.2);
    EXPECT_EQ(panel->selectionDrag(), 0);

    // Shift-click selects from the cursor to the click; a double click clears it first.
    view->selectNone();
    mouse(wxEVT_LEFT_DOWN, inLane(40));
    ulvo::gui::wx::DragEventHandler::instance().endDrag(false);
    mouse(wxEVT_LEFT_DOWN, inLane(60), true);
    ulvo::gui::wx::DragEventHandler::instance().endDrag(false);
    EXPECT_NEAR(std::get<TimeValue>(selection().begin()).count() / 1e9, 40, 0.2);
    EXPECT_NEAR(std::get<TimeValue>(selection().end()).count() / 1e9, 60, 0.2);
    mouse(wxEVT_LEFT_DCLICK, inLane(45));
    ulvo::gui::wx::DragEventHandler::instance().endDrag(false);
    EXPECT_TRUE(selection().empty());
}

TEST_F(TracePanelInputTest, WheelZoomsAboutTheCursorAndCtrlWheelZoomsTheLane)
{
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(50 * kSecond))));
    wheel(120, 120);
    EXPECT_NEAR(spanSeconds(), 100 * std::exp(-0.125), 0.01);
    wheel(120, 0);
    wheel(0, 120);
    EXPECT_NEAR(spanSeconds(), 100 * std::exp(-0.125), 0.01);

    ryn::LogLane* lane = view->lane(0);
    wheel(120, 120, true, inLane(50));
    EXPECT_NEAR(lane->vzoom(), 0.875, 1e-9);
    // Eight notches towards the user at once would zoom to nothing.
    wheel(8 * 120, 120, true, inLane(50));
    EXPECT_NEAR(lane->vzoom(), 0.875, 1e-9);
}

TEST_F(TracePanelInputTest, KeysStepTheCursorAndClearTheSelection)
{
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(10 * kSecond))));
    // Alt-Right on the first press: 11 samples of the fastest channel (10 ms).
    key(WXK_RIGHT, wxMOD_ALT);
    EXPECT_EQ(view->cursor().time, TimeValue(10 * kSecond + 110 * kMs));
    key(WXK_END, wxMOD_CONTROL);
    EXPECT_EQ(view->cursor().time, TimeValue(100 * kSecond));
    key(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(view->cursor().time, TimeValue(0));
    // Home and End without Ctrl go to the lap's ends: laps end at 30 s and 60 s.
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(40 * kSecond))));
    key(WXK_END);
    EXPECT_EQ(view->cursor().time, TimeValue(60 * kSecond));
    context.setSelection(viewSeconds(10, 20));
    key(WXK_ESCAPE);
    EXPECT_TRUE(selection().empty());
}

TEST_F(TracePanelInputTest, DroppedNamesGoToTheLaneAGapOrANewLastLane)
{
    const wxRect first = view->lane(0)->outerRect();
    EXPECT_EQ(panel->dropChannelNames({L"Gear"}, inLane(50, 0)), wxDragCopy);
    EXPECT_TRUE(view->lane(0)->hasChannel(L"Gear"));
    ASSERT_EQ(view->laneCount(), 2u);
    // Unknown names are only looked up, never added.
    panel->dropChannelNames({L"rm -rf /"}, inLane(50, 1));
    EXPECT_EQ(view->lane(1)->traceCount(), 1u);
    // Over the margin beside a lane there is no lane: a new one goes at the end.
    panel->dropChannelNames({L"Engine Speed"}, wxPoint(2, first.y + first.height / 2));
    ASSERT_EQ(view->laneCount(), 3u);
    EXPECT_TRUE(view->lane(2)->hasChannel(L"Engine Speed"));
}

TEST_F(TracePanelInputTest, ASeparatorKeepsBothLanesAtATenthOfTheirHeight)
{
    const int boundary = view->lane(1)->outerRect().y;
    const wxPoint on(xAt(50), boundary);
    ASSERT_EQ(panel->separatorAt(on), 0);
    mouse(wxEVT_LEFT_DOWN, on);
    dragTo(on, wxPoint(on.x, 0));
    const double upper = view->lane(0)->layoutProportion();
    const double lower = view->lane(1)->layoutProportion();
    EXPECT_NEAR(upper / (upper + lower), 0.1, 0.02);
}

TEST_F(TracePanelInputTest, ASelectedChannelFlashesForAQuarterMoreThanASecond)
{
    std::int64_t now = 0;
    panel->setClock([&] { return now; });
    context.announceChannelSelected(L"Throttle");
    context.pumpUntil([&] { return !panel->flashName().empty(); });
    EXPECT_EQ(panel->flashName(), ulvo::String(L"Throttle"));
    now = 1200;
    panel->onFlashTick();
    EXPECT_FALSE(panel->flashName().empty());
    now = 1260;
    panel->onFlashTick();
    EXPECT_TRUE(panel->flashName().empty());
    EXPECT_EQ(panel->flashPhase(), 1.0);
}

} // namespace

namespace
{

// The lap strip above the view: a lap's menu makes it the main layer, zooms to it or selects it.
TEST_F(LogViewTest, ALapCellsMenuSetsTheMainLayerZoomsAndSelects)
{
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    openView(carLog(90.0));
    view->zoomToAll();
    ryn::SegmentStrip* strip = view->segmentStrip();
    const auto& laps = strip->lapItems();
    ASSERT_EQ(laps.size(), 3u);
    EXPECT_EQ(laps[1].name, ulvo::String(L"Lap 1"));
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint((laps[1].left + laps[1].right) / 2, 3));
    strip->GetEventHandler()->ProcessEvent(motion);
    ASSERT_NE(strip->hovered(), nullptr);
    const auto menu = strip->contextMenuFor(*strip->hovered());
    std::vector<std::pair<wxString, ulvo::gui::wx::MenuItem*>> items;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (auto* own = dynamic_cast<ulvo::gui::wx::MenuItem*>(item); own && own->closure())
            items.emplace_back(item->GetItemLabelText(), own);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].first, "Set as Main Layer");
    items[2].second->closure()();
    EXPECT_EQ(context.getSelection(0), viewSeconds(30, 60));
    items[1].second->closure()();
    EXPECT_EQ(context.getView(0), viewSeconds(30, 60));
    items[0].second->closure()();
    EXPECT_EQ(context.getLayers().getMainLayer()->getLapIndex(), 1);

    // A segment-row cell has no main-layer entry.
    ryn::SegmentStrip::Item segment = laps[1];
    segment.lap = -1;
    EXPECT_EQ(strip->contextMenuFor(segment)->GetMenuItemCount(), 4u);
}

} // namespace

namespace
{

// The selection band is blended into the image's own pixels, byte by byte as the rasteriser does.
TEST_F(LogViewTest, TheSelectionBandBlendsEveryPixelOfItsColumns)
{
    openView(carLog(60.0));
    view->applyLaneConfig({laneOf({L"Speed"}), laneOf({})});
    view->setViewRange(viewSeconds(0, 60));
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    const wxImage before = capture(panel);
    context.setSelection(viewSeconds(20, 40));
    context.pumpUntil([&] { return !view->selection().empty(); });
    panel->Update();
    settle();
    const wxImage after = capture(panel);
    const ryn::LaneRgba selection = panel->rgbaOf(ryn::LogTracePanel::Selection);
    const auto alpha = static_cast<std::uint8_t>(selection[3] * 0.5);
    const wxRect draw = view->lane(1)->drawRect();
    const int x0 = draw.x + view->pixelOf(AxisValue(TimeValue(20 * kSecond)));
    const int x1 = draw.x + view->pixelOf(AxisValue(TimeValue(40 * kSecond)));
    int checked = 0;
    for (int y = draw.y; y < draw.GetBottom(); y += 7)
        for (int x = x0 + 1; x < x1 - 1; x += 5)
        {
            EXPECT_EQ(after.GetRed(x, y), agg::rgba8::lerp(before.GetRed(x, y), selection[0], alpha))
                << x << "," << y;
            EXPECT_EQ(after.GetGreen(x, y), agg::rgba8::lerp(before.GetGreen(x, y), selection[1], alpha));
            EXPECT_EQ(after.GetBlue(x, y), agg::rgba8::lerp(before.GetBlue(x, y), selection[2], alpha));
            ++checked;
        }
    EXPECT_GT(checked, 100);
    // Outside the band nothing changed.
    EXPECT_EQ(pixelText(after, x0 - 20, draw.y + 20), pixelText(before, x0 - 20, draw.y + 20));
}

// Frames whose background came from kept pixels, after zooms, pans and a lane's own zoom, are
// those of drawing every step of it.
// Two complete frames alike leave the grid strips to be kept once the waiting events are done;
// the zoom after that places its grid from them, with the pixels of its steps drawn in full.
TEST_F(LogViewTest, GridStripsKeptAfterACompleteFrameServeTheNextZoom)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Engine Speed"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    // Other value axes: a background with its grid drawn in, no strips kept.
    view->lane(0)->setMultiAxis(!view->lane(0)->multiAxis());
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    ryn::LaneBackdrop& backdrop = panel->backdrop();
    const wxSize size = panel->GetClientSize();
    const auto frame = [&]
    {
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            panel->canvas().invalidate();
            panel->canvas().paint(dc, false);
        }
        return bitmap.ConvertToImage();
    };
    frame();
    frame();
    ASSERT_TRUE(backdrop.wantsGridStrips()) << static_cast<int>(backdrop.lastSource());
    ASSERT_TRUE(context.pumpUntil([&] { return !backdrop.wantsGridStrips(); }));

    view->zoomAbout(0.5, view->cursor());
    ASSERT_TRUE(awaitPlots());
    const wxImage kept = frame();
    backdrop.setKeeping(false);
    const wxImage drawn = frame();
    backdrop.setKeeping(true);
    ASSERT_EQ(kept.GetSize(), drawn.GetSize());
    EXPECT_EQ(0, std::memcmp(kept.GetData(), drawn.GetData(), 3 * kept.GetWidth() * kept.GetHeight()));
}

TEST_F(LogViewTest, FramesWithAKeptBackgroundEqualFramesDrawnInFull)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Engine Speed", L"Gear"})});
    view->lane(1)->setMultiAxis(!view->lane(0)->multiAxis());
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    ryn::LaneBackdrop& backdrop = panel->backdrop();
    const auto frame = [&](bool keep) { return paintFrame(keep); };
    const std::function<void()> steps[] = {
        [&] { view->zoomAbout(0.5, view->cursor()); },
        [&] { view->zoomAbout(0.5, view->cursor()); },
        [&] { view->setViewRange(viewSeconds(31.3, 47.9)); },
        [] {},
        [&] { view->lane(0)->onZoomBarChanged(0.5, 0.3); },
        [&] { view->setViewRange(viewSeconds(2.5, 88.0)); },
    };
    std::set<ryn::LaneBackdrop::Source> sources;
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        steps[i]();
        ASSERT_TRUE(awaitPlots());
        const wxImage kept = frame(true);
        sources.insert(backdrop.lastSource());
        const wxImage drawn = frame(false);
        ASSERT_EQ(kept.GetSize(), drawn.GetSize());
        EXPECT_EQ(0, std::memcmp(kept.GetData(), drawn.GetData(), 3 * kept.GetWidth() * kept.GetHeight()))
            << "step " << i;
    }
    // Both ways of using the kept pixels were seen.
    EXPECT_TRUE(sources.count(ryn::LaneBackdrop::Source::Copied));
    EXPECT_TRUE(sources.count(ryn::LaneBackdrop::Source::GridPlaced));
}

// A pass painted while its plots are on their way gathers them after its background; the pass
// after they are in, which may keep that pass's pixels, equals a frame drawn in full.
TEST_F(LogViewTest, APassPaintedWhilePlotsArriveLeadsToTheFullFrame)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Engine Speed"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    const auto plotting = [&] { return view->lane(0)->isPlotting() || view->lane(1)->isPlotting(); };
    const std::function<void()> steps[] = {
        [&] { view->zoomAbout(0.5, view->cursor()); },
        [&] { view->setViewRange(viewSeconds(31.3, 47.9)); },
        [&] { view->setViewRange(viewSeconds(2.5, 88.0)); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        steps[i]();
        paintFrame(true);
        ASSERT_TRUE(context.pumpUntil([&] { return !plotting(); }));
        const wxImage kept = paintFrame(true);
        const wxImage drawn = paintFrame(false);
        ASSERT_EQ(kept.GetSize(), drawn.GetSize());
        EXPECT_EQ(0, std::memcmp(kept.GetData(), drawn.GetData(), 3 * kept.GetWidth() * kept.GetHeight()))
            << "step " << i;
    }
}

// A pass that repeats the last one keeps the pixels that pass left; a change to what the lanes draw
// over the background draws the frame again, as drawing every step of it does.
TEST_F(LogViewTest, ARepeatedPassKeepsItsFrameAndAChangeOverTheBackgroundDrawsItAgain)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Gear"})});
    // Few enough samples a pixel for sample points, and the lap marker at 30 s in sight.
    view->setViewRange(viewSeconds(29.5, 30.5));
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    ryn::LaneBackdrop& backdrop = panel->backdrop();
    const auto frame = [&](bool keep) { return paintFrame(keep); };
    const auto same = [](const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), 3 * std::size_t(a.GetWidth()) * a.GetHeight()) == 0;
    };
    const wxImage first = frame(true);
    const wxImage again = frame(true);
    EXPECT_EQ(backdrop.lastSource(), ryn::LaneBackdrop::Source::Copied);
    EXPECT_TRUE(same(first, again));

    const auto recolour = [&]
    {
        ryn::LogTraceInfo info = view->lane(0)->trace(0)->info();
        info.colourOverride = true;
        info.userColour = ulvo::gui::wx::SmartColour(wxColour(20, 200, 40));
        view->lane(0)->setTraceInfo(0, info);
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"selection", [&] { context.setSelection(viewSeconds(29.8, 30.2)); }},
        {"marker lines", [&] { view->setShowMarkers(false); }},
        {"sample points", [&] { view->setShowSamplePoints(!view->showSamplePoints()); }},
        {"trace colour", recolour},
    };
    for (const auto& [name, change] : changes)
    {
        const wxImage before = frame(true);
        change();
        ASSERT_TRUE(awaitPlots());
        settle();
        const wxImage kept = frame(true);
        const wxImage drawn = frame(false);
        EXPECT_TRUE(same(kept, drawn)) << name;
        EXPECT_FALSE(same(kept, before)) << name;
    }
}

// A lane whose traces' plots, ranges and styles are those of the strokes it drew last takes those
// strokes again; every change between two passes still reaches the frame as a pass that keeps
// nothing draws it.
TEST_F(LogViewTest, LanesTakingTheirLastStrokesAgainDrawWhatAFreshPassDraws)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Throttle"}), laneOf({L"Engine Speed", L"Gear"})});
    view->lane(1)->setMultiAxis(true);
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    ryn::LogTracePanel* panel = view->tracePanel();
    const auto same = [](const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), 3 * std::size_t(a.GetWidth()) * a.GetHeight()) == 0;
    };
    const auto plotting = [&] { return view->lane(0)->isPlotting() || view->lane(1)->isPlotting(); };
    const auto resize = [&](int width, int height)
    {
        frame->SetClientSize(width, height);
        host->SetSize(frame->GetClientSize());
        host->Layout();
        settle();
    };
    const auto recolour = [&]
    {
        ryn::LogTraceInfo info = view->lane(1)->trace(1)->info();
        info.colourOverride = true;
        info.userColour = ulvo::gui::wx::SmartColour(wxColour(20, 200, 40));
        view->lane(1)->setTraceInfo(1, info);
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"one lane's zoom", [&] { view->lane(0)->onZoomBarChanged(0.5, 0.3); }},
        {"a trace's range in a multi-axis lane", [&] { view->lane(1)->onZoomBarChanged(0.7, 0.1); }},
        {"new plots, painted on their way",
         [&]
         {
             HeldPlotClock held(view->service());
             view->setViewRange(viewSeconds(31.3, 47.9));
             paintFrame(true);
             held.release();
             ASSERT_TRUE(context.pumpUntil([&] { return !plotting(); }));
         }},
        {"a wider panel", [&] { resize(1300, 700); }},
        {"a shorter panel", [&] { resize(1300, 560); }},
        {"a trace's colour", recolour},
        // Few enough samples a pixel for sample points.
        {"a narrow range", [&] { view->setViewRange(viewSeconds(29.5, 30.5)); }},
        {"sample points", [&] { view->setShowSamplePoints(!view->showSamplePoints()); }},
    };
    for (const auto& [name, change] : changes)
    {
        const wxImage before = paintFrame(true);
        change();
        ASSERT_TRUE(awaitPlots()) << name;
        const wxImage taken = paintFrame(true);
        panel->clearCache();
        const wxImage fresh = paintFrame(true);
        EXPECT_TRUE(same(taken, fresh)) << name;
        EXPECT_EQ(std::string(name) == "nothing", same(before, fresh)) << name;
    }
}

// The view box shows over the traces as drawn over a whole copy of them, wherever it stands.
TEST_F(LogViewTest, TheViewBoxShowsAsDrawnOverAWholeCopyOfTheTraces)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed"}), laneOf({L"Throttle"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    view->setShowLegends(false);
    view->setTrackGlobalViewRange(false);
    ryn::LogTracePanel* panel = view->tracePanel();
    const int margin = panel->margin();
    for (const RangeVariant& global :
         {viewSeconds(20.0, 50.0), viewSeconds(61.5, 62.5), viewSeconds(0.0, 90.0)})
    {
        context.setView(global);
        settle();
        view->setShowViewBox(false);
        const wxImage traces = paintFrame(true);
        view->setShowViewBox(true);
        const wxImage boxed = paintFrame(true);
        wxBitmap whole(traces.GetWidth(), traces.GetHeight(), 24);
        {
            wxMemoryDC dc(whole);
            dc.DrawBitmap(wxBitmap(traces), 0, 0);
            const int a = view->pixelOf(global.begin());
            const int b = view->pixelOf(global.end());
            dc.SetClippingRegion(margin, 0, traces.GetWidth() - margin, traces.GetHeight());
            dc.SetPen(wxPen(panel->colourOf(ryn::LogTracePanel::ViewBox), 3));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(wxRect(a + margin, 3, b - a, traces.GetHeight() - 6));
        }
        const wxImage expected = whole.ConvertToImage();
        ASSERT_EQ(boxed.GetSize(), expected.GetSize());
        EXPECT_EQ(0, std::memcmp(boxed.GetData(), expected.GetData(),
                                 3 * std::size_t(boxed.GetWidth()) * boxed.GetHeight()));
        EXPECT_NE(0, std::memcmp(boxed.GetData(), traces.GetData(),
                                 3 * std::size_t(boxed.GetWidth()) * boxed.GetHeight()));
    }
}

// A pass over the background and traces of the last one keeps its overlay only while the
// legends are as they were: a change to them alone still shows in the next frame.
TEST_F(LogViewTest, ARepeatedPassShowsLegendChangesAsAFullFrameWould)
{
    openView(carLog(90.0));
    view->applyLaneConfig({laneOf({L"Speed", L"Engine Speed"}), laneOf({L"Throttle"})});
    view->zoomToAll();
    ASSERT_TRUE(awaitPlots());
    const auto same = [](const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), 3 * std::size_t(a.GetWidth()) * a.GetHeight()) == 0;
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"lane highlighted", [&] { view->lane(1)->setHighlighted(true); }},
        {"legend hidden", [&] { view->lane(0)->setShowLegend(false); }},
    };
    for (const auto& [name, change] : changes)
    {
        paintFrame(true);
        const wxImage before = paintFrame(true);
        change();
        settle();
        const wxImage kept = paintFrame(true);
        const wxImage drawn = paintFrame(false);
        EXPECT_TRUE(same(kept, drawn)) << name;
        EXPECT_FALSE(same(kept, before)) << name;
    }
}

} // namespace

namespace
{

// The track's segments are laid out from each lap's split times, coloured by their kind; a lap whose
// splits do not match the segments gets none.
TEST_F(LogViewTest, TheStripShowsTheTracksSegmentsOfEveryLapInTheirCornerColours)
{
    TestLog log = carLog(90.0);
    log.splitMarkers = {10 * kSecond, 20 * kSecond, 32 * kSecond, 45 * kSecond};
    openView(log, 1200, 300);
    view->applyLaneConfig({laneOf({L"Speed"})});
    view->zoomToAll();
    ryn::Track track;
    track.params.segments = {{L"Turn 1", 0.0, ryn::TrackSegment::LeftTurn},
                             {L"Turn 2", 400.0, ryn::TrackSegment::RightTurn}};
    context.model().setTrack(track);
    settle();
    ryn::SegmentStrip* strip = view->segmentStrip();
    const auto& cells = strip->segmentItems();
    ASSERT_EQ(cells.size(), 4u);
    const RangeVariant expected[] = {viewSeconds(10, 20), viewSeconds(20, 30), viewSeconds(32, 45),
                                     viewSeconds(45, 60)};
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ(cells[i].range, expected[i]) << i;
        EXPECT_EQ(cells[i].colourKind, i % 2 == 0 ? 1 : 2) << i;
        EXPECT_EQ(cells[i].shortName, ulvo::String(i % 2 == 0 ? L"T1" : L"T2")) << i;
    }

    strip->Refresh(false);
    strip->Update();
    settle();
    const wxImage shot = capture(host);
    saveScreenshot(shot, "logview_segments.png");
    const wxRect rect = strip->GetRect();
    const int y = rect.y + rect.height * 3 / 4;
    const auto colourAt = [&](int x)
    { return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)); };
    const auto middle = [&](std::size_t i) { return rect.x + (cells[i].left + cells[i].right) / 2; };
    // Left corners share one colour, right corners another, and the In lap's row stays empty.
    EXPECT_EQ(colourAt(middle(0)), colourAt(middle(2)));
    EXPECT_EQ(colourAt(middle(1)), colourAt(middle(3)));
    EXPECT_NE(colourAt(middle(0)), colourAt(middle(1)));
    const int inLap = rect.x + strip->xOf(AxisValue(TimeValue(75 * kSecond)));
    EXPECT_NE(colourAt(inLap), colourAt(middle(0)));
    EXPECT_NE(colourAt(inLap), colourAt(middle(1)));

    // Without segments on the track the row empties again.
    context.model().setTrack(ryn::Track());
    settle();
    EXPECT_TRUE(strip->segmentItems().empty());
}

// Complete time-segment data moves the distance axis's origin to its first unflagged entry.
TEST_F(LogViewTest, TheDistanceOriginFollowsTheMainLogsTimeSegments)
{
    openView(carLog(30.0));
    view->updateDistanceExtent();
    const std::pair<double, double> plain = view->distanceExtent();
    EXPECT_EQ(view->distanceOrigin(), 0.0);

    file->setTimeSegmentData({{{true, 3.0}, {false, 40.0}}, true});
    view->updateDistanceExtent();
    EXPECT_DOUBLE_EQ(view->distanceOrigin(), 40.0);
    EXPECT_DOUBLE_EQ(view->distanceExtent().first, plain.first - 40.0);
    EXPECT_DOUBLE_EQ(view->distanceExtent().second, plain.second - 40.0);

    file->setTimeSegmentData({{{false, 40.0}}, false});
    view->updateDistanceExtent();
    EXPECT_EQ(view->distanceOrigin(), 0.0);
    EXPECT_EQ(view->distanceExtent(), plain);
}

} // namespace
