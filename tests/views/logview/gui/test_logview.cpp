// The log view on screen over a real project: lanes with their traces, axes, ruler and legend,
// the engine's range and cursor rules, its archive, and a single-sample spike that stays visible
// at every zoom level and pan.
#include "logview_logviewimpl.h"

#include "log_layers.h"
#include "ruler_ruler.h"
#include "ruler_segmentstrip.h"

#include "console_app.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_log_context.h"

#include "theme_palettedefaults.h"
#include "theme_settings.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_zoomscrollbar2.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>
#include <wx/panel.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{

using ryn::AxisValue;
using ryn::LogCursor;
using ryn::RangeVariant;
using ryn::TimeValue;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

// Times are counted in nanoseconds throughout, so these are a millisecond and a second in that
// unit.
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
        // The position within a lap of 30 s, from 0 up to but not including 1. The sine below runs
        // through about three waves in each lap, and the slower term makes the laps differ.
        const double phase = std::fmod(t, 30.0) / 30.0;
        speed[i] = 120.0 + 80.0 * std::sin(phase * 6.283 * 3) + 10.0 * std::sin(t * 1.7);
        throttle[i] = std::clamp(50.0 + 60.0 * std::sin(phase * 6.283 * 3 + 0.8), 0.0, 100.0);
        // Gear and engine speed are derived from the speed, so both jump in steps. At a speed of
        // 120 the gear is floor(2 + 2.4) = 4 and the engine speed 3000 + (6600 mod 5000) = 4600.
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
    // The markers are at fixed times and do not follow `seconds`, so a log of 30 s has none
    // strictly inside it.
    log.lapMarkers = {30 * kSecond, 60 * kSecond};
    return log;
}

// The program's themes and palette, made once: the view is looked at in its own colours.
struct ProgramColours
{
    ProgramColours()
    {
        // Each test makes its own fixture and so runs this constructor again; the static array
        // lets later runs return early. It also has to outlive the fixture, because the installed
        // themes refer to its data.
        static ryn::ThemeArray themes;
        if (themes.built())
            return;
        ulvo::gui::wx::installToolkitSystemColours();
        ryn::constructThemes(themes);
        ryn::setInstalledThemes(themes.data());
        ryn::setPaletteDefaults([] { return ryn::defaultPaletteColours(false); });
    }
};

class LogViewTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
    }
    void TearDown() override
    {
        // The view is destroyed while the panel and the frame it was built on still exist; leaving
        // it to the member's own destruction would come after the base class has torn down.
        view.reset();
        ShownFrameFixture::TearDown();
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
                // The first sample sets both ends, so the range does not take in 0 unless the data
                // does. A channel without samples keeps 0 to 0.
                const double v = channel.values[i].toDouble();
                lo = i == 0 ? v : std::min(lo, v);
                hi = i == 0 ? v : std::max(hi, v);
            }
            file->findChannel(channel.name)->setLimits({lo, hi}, (lo + hi) / 2, 1, 0, true);
        }
        frame->SetClientSize(width, height);
        host = new wxPanel(frame);
        host->SetSize(frame->GetClientSize());
        // The view is built on the panel and only then given the context, which by now has a
        // loaded file as its main layer. Settling lets the layout finish before a test measures
        // anything.
        view = std::make_unique<ryn::LogViewImpl>(host);
        view->setContext(&context);
        host->Layout();
        settle();
    }

    // One lane with the traces in the order of the names. A trace is tied to its channel by name
    // alone, so the name has to match one in the log.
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

    bool awaitPlots()
    {
        // Waits in two stages that are checked together: each trace must have a value range with
        // some extent, and then no lane may still be plotting. A trace whose range stays empty,
        // such as one of a constant channel, keeps this from succeeding.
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
        // Update() paints at once, so a capture taken after this shows the finished plots and not
        // an earlier state.
        view->tracePanel()->Refresh(false);
        view->tracePanel()->Update();
        settle();
        return done;
    }

    // Pixels of `rect` in `image` that differ from `background` by more than `by` in some channel.
    static int inkIn(const wxImage& image, const wxRect& rect, const wxColour& background, int by = 40)
    {
        int count = 0;
        // The rectangle is cut to the image first, so one that reaches over the edge is allowed.
        // The largest difference among red, green and blue decides, and it must exceed `by`: with
        // 40, a difference of 40 is still background and 41 is ink.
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

    // Declared ahead of the context and the view, so the themes and palette are in place before
    // either is created.
    ProgramColours colours;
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
    // The picture is saved for people to look at and is not compared with anything. Without the
    // environment variable it goes to the system's temporary folder.
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    const std::filesystem::path png =
        std::filesystem::path(folder ? folder : std::filesystem::temp_directory_path().string()) /
        "logview.png";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    shot.SaveFile(png.string(), wxBITMAP_TYPE_PNG);

    ryn::LogTracePanel* panel = view->tracePanel();
    const wxPoint at = panel->GetPosition();
    const wxColour background = panel->colourOf(ryn::LogTracePanel::Background);
    for (std::size_t i = 0; i < view->laneCount(); ++i)
    {
        wxRect draw = view->lane(i)->drawRect();
        // drawRect() is relative to the trace panel while the picture is of the host, so the
        // panel's position is added.
        draw.Offset(at);
        // Leave the legend out: the traces alone must leave ink all across the lane.
        const wxRect left(draw.x, draw.y, draw.width / 2, draw.height);
        // The area looked at is half the lane wide, so the limit asks for more than one inked
        // pixel for every two columns on average.
        EXPECT_GT(inkIn(shot, left, background), draw.width / 4) << "lane " << i;
        EXPECT_EQ(view->lane(i)->legendItems().size(), view->lane(i)->traceCount());
        const wxRect legend = view->lane(i)->legendItems().front().rect;
        EXPECT_GT(legend.width, 50);
        EXPECT_LE(legend.GetRight(), draw.GetRight()) << "legend clipped in lane " << i;
    }
    const wxRect ruler = view->ruler()->GetRect();
    EXPECT_GT(ruler.height, 10);
    // The ruler's background is sampled from the picture itself, one pixel below its top edge in
    // the middle, so the check does not depend on the theme.
    EXPECT_GT(inkIn(shot, ruler,
                    wxColour(shot.GetRed(ruler.x + ruler.width / 2, ruler.y + 1),
                             shot.GetGreen(ruler.x + ruler.width / 2, ruler.y + 1),
                             shot.GetBlue(ruler.x + ruler.width / 2, ruler.y + 1))),
              50);
    // The value axes sit in the margin left of the lanes.
    const wxRect margin(at.x, at.y, panel->margin() - 2, panel->GetClientSize().y);
    EXPECT_GT(inkIn(shot, margin, panel->colourOf(ryn::LogTracePanel::MarginBackground)), 100);
}

TEST_F(LogViewTest, EngineRangeAndCursorRules)
{
    openView(carLog(100.0));
    view->resetLanes();
    EXPECT_EQ(view->laneCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(view->lane(i)->traceCount(), 0u);

    // A zoom of 0.5 shows half of the 100 s, and an offset of 0.5 centres that half, which gives
    // 25 to 75 s.
    view->restoreLegacyZoom(0.5, 0.5);
    EXPECT_EQ(view->viewRange(), viewSeconds(25, 75));

    // Repeated zooming stops at 100 ns with the cursor where it was on screen.
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(40 * kSecond))));
    // The cursor's place as a fraction of the view: (40 - 25) / 50 = 0.3. Zooming about the cursor
    // has to keep it.
    const double before = view->viewRange().invLerp(AxisValue(TimeValue(40 * kSecond)));
    for (int i = 0; i < 200; ++i)
        view->zoomAbout(1.0, view->cursor());
    const RangeVariant zoomed = view->viewRange();
    EXPECT_EQ(std::get<TimeValue>(zoomed.end()) - std::get<TimeValue>(zoomed.begin()), TimeValue(100));
    // At a span of 100 ns the tolerance of 0.02 is 2 ns, which leaves room for the ends being
    // whole nanoseconds.
    EXPECT_NEAR(zoomed.invLerp(AxisValue(TimeValue(40 * kSecond))), before, 0.02);

    // A ruler drag of 100 pixels downwards divides the span by e.
    view->setViewRange(viewSeconds(20, 80));
    const int width = view->rulerContentWidth();
    view->onRulerDrag(0, 100, width / 2, 0);
    const RangeVariant dragged = view->viewRange();
    const double span =
        double((std::get<TimeValue>(dragged.end()) - std::get<TimeValue>(dragged.begin())).count());
    // The span should shrink from 60 s to about 22.07 s, since 60 / 2.71828 is 22.07. The ratio is
    // compared, so the place of the new range does not matter here.
    EXPECT_NEAR(60.0 * kSecond / span, std::exp(1.0), 1e-3);

    // Binding the context it already has registers nothing twice.
    context.events.clear();
    view->setContext(&context);
    view->setCursor(ryn::toLogCursor(AxisValue(TimeValue(10 * kSecond))));
    view->notifyCursorChanged();
    // If the second setContext() had registered the view again, one notification would be recorded
    // twice.
    EXPECT_EQ(context.events.count("cursor changed"), 1u);
}

TEST_F(LogViewTest, SnapWidensAPixelStepToTheFastestPeriod)
{
    openView(carLog(100.0), 1200, 400);
    context.decimation.setEnabled(true);
    context.decimation.setMode(ryn::SnapMode::FastestRate);
    // The margins are added to the frame's width so that exactly 1000 pixels are left for the
    // content. The arithmetic of the step below needs this round number, and the assertion makes
    // sure of it.
    const int margins = view->ruler()->leftMargin() + view->ruler()->rightMargin();
    frame->SetClientSize(1000 + margins, 400);
    host->SetSize(frame->GetClientSize());
    host->Layout();
    settle();
    ASSERT_EQ(view->rulerContentWidth(), 1000);
    // One second across 1000 pixels makes a pixel worth 1 ms. The fastest channel has a sample
    // each 10 ms, so a step of one pixel from 10.500 s must land on 10.510 s and not on 10.501 s.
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
    // A user range takes effect only with the automatic range off, so both are set here and both
    // are checked in the copy.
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
        // The context comes before the archive is read, so the copy already knows the project's
        // channels when its lanes are restored.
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
    // 300 lanes are more than the 256 a view accepts; the surplus must be dropped while the rest
    // still load.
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
    // Each unusable number falls back by itself: a zoom that is not a number becomes 1, an
    // infinite offset 0 and a share of 0 becomes 1. The broken horizontal zoom and offset leave
    // the view showing the full range.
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
    // Both ends are equal, so the range has no extent to scale by. Expanding must still end at the
    // plain state of zoom 1 and offset 0 instead of a result of dividing by zero.
    lane->setUserRange(3.0, 3.0);
    lane->verticalExpand();
    EXPECT_EQ(lane->vzoom(), 1.0);
    EXPECT_EQ(lane->voffset(), 0.0);
}

// issue 50's spike channel: 10 M samples at 1 ms with one sample up and one down.
TEST_F(LogViewTest, ASingleSampleSpikeIsVisibleAtEveryZoomAndPan)
{
    // Ten million samples of 1 ms make a log of 10000 s. In full view, one of 1000 columns stands
    // for 10000 samples, and the spike is a single one of them.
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
    // Any pixel that differs from the background counts as ink, so legends and markers are turned
    // off to keep them from passing for the spike.
    view->setShowLegends(false);
    view->setShowMarkers(false);
    // A 1000 x 200 drawing area.
    const int margins = view->ruler()->leftMargin() + view->ruler()->rightMargin();
    // The height of the host that the trace panel does not get, such as the ruler's. Adding it
    // back leaves the panel 216 pixels, from which the lane draws 200, as asserted below.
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
    // Counts the views in which the spike was really examined. Without the final check the test
    // would pass even if each view were skipped.
    int looked = 0;
    // The pass without an envelope has to come first, because the envelope set on the channel in
    // the second pass is not taken away again.
    for (const bool envelope : {false, true})
    {
        if (envelope)
        {
            ryn::ChannelEnvelope peaks;
            peaks.bucketSize = 256;
            // Both spikes fall into the bucket that starts at sample 6543104, at offsets 106 and
            // 115, so this one entry runs from -1 to 1 and the others are flat at 0. The last
            // bucket covers just 128 samples, as 10000000 is not a multiple of 256.
            for (std::uint64_t first = 0; first < n; first += 256)
            {
                const bool holdsUp = up >= first && up < first + 256;
                const bool holdsDown = up + 9 >= first && up + 9 < first + 256;
                peaks.entries.push_back(
                    ryn::EnvelopeEntry::ofBucket(holdsDown ? -1.0 : 0.0, holdsUp ? 1.0 : 0.0));
            }
            channel->setEnvelope(peaks);
        }
        // Each level shows a third of the one before, from the whole 10000 s down to about 6.3 ms,
        // where only a few samples are left in view.
        for (std::int64_t span = std::int64_t(n) * kMs; span >= 4 * kMs; span /= 3)
        {
            // The time one of the 1000 pixel columns stands for. Panning by a single column moves
            // the boundaries at which samples are grouped into pixels, and panning by 999 moves
            // the view by nearly its whole width.
            const std::int64_t column = std::max<std::int64_t>(1, span / 1000);
            for (const std::int64_t pan : {std::int64_t(0), std::int64_t(1), std::int64_t(999)})
            {
                const std::int64_t centre = std::int64_t(up) * kMs;
                const std::int64_t start = std::max<std::int64_t>(0, centre - span / 2) + pan * column;
                view->setViewRange(ryn::TRange<TimeValue>{TimeValue(start), TimeValue(start + span)});
                ASSERT_TRUE(awaitPlots());
                const RangeVariant shown = view->viewRange();
                const AxisValue spike{TimeValue(centre)};
                // With a pan of 999 the requested start lies past the spike, so there may be
                // nothing to look for. The range the view reports is used, as it may differ from
                // the one requested.
                if (!shown.contains(spike))
                    continue;
                double lo = 0.0;
                double hi = 0.0;
                lane->visibleRange(&lo, &hi);
                const wxRect draw = lane->drawRect();
                const int x = draw.x + static_cast<int>(shown.invLerp(spike) * draw.width);
                // The row is worked out for the value 1.0 from the lane's visible range. Passing
                // draw.height - 1 maps that range onto rows 0 to 199 of the 200.
                const int y =
                    draw.y + static_cast<int>(std::lround(ryn::valueToPixel(1.0, draw.height - 1, lo, hi)));
                const wxImage shot = capture(panel);
                ++looked;
                // A square of 3 x 3 pixels round the expected point allows for rounding by one
                // pixel in either direction; a single inked pixel in it is enough.
                EXPECT_GT(inkIn(shot, wxRect(x - 1, y - 1, 3, 3), background), 0)
                    << "span " << span << " pan " << pan << " envelope " << envelope;
            }
        }
    }
    // Thirteen zoom levels with two pans each that keep the spike in view, envelope on and off.
    EXPECT_GE(looked, 50);
}

} // namespace
