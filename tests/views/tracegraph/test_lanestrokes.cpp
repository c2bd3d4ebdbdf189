// A lane's strokes drawn in vertical strips, and several lanes drawn side by side, give the very
// bytes the outline rasteriser draws of the whole lines in one go.
#include "tracegraph_lanestrokes.h"

#include "ulvo_aggsurface.h"

#include <agg_ellipse.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_outline_aa.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace
{

using ryn::LaneRgba;
using ryn::LaneStrokes;
using ryn::TraceVertices;

constexpr int kWidth = 700;
constexpr int kHeight = 120;
constexpr int kStride = kWidth * 4;

// fillLane() and drawReference() both read this description, so the strips and the reference start
// from the same input.
struct StrokeSpec
{
    TraceVertices lines;
    LaneRgba colour;
    double width;
    bool glowing;
    std::vector<LaneStrokes::Dot> dots;
};

// An envelope-like line: two points a column, jumps, a gap, and stretches beyond the lane; `offset`
// places the points within their pixel column, in 1/256 pixel.
TraceVertices envelopeLine(unsigned seed, int step, int offset = 128)
{
    // The seed makes a line repeatable within a build, so two calls with the same arguments give
    // the same vertices; the standard does not fix the numbers a distribution yields across
    // libraries.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> jump(-40, 40);
    TraceVertices lines;
    int y = kHeight / 2;
    for (int x = 0; x < kWidth; x += step)
    {
        // The index is taken before the column's points are added, so it names the first vertex of
        // the new line. At step 1 lines begin at columns 0, 173, 346, 519 and 692; at step 37
        // there is just the one at 0.
        if (x % 173 == 0 || x == 0)
            lines.starts.push_back(lines.vertices.size());
        // Rows may run 100 beyond the lane at either end, which brings in clipping at the top and
        // bottom while the walk stays bounded.
        y = std::clamp(y + jump(random), -100, kHeight + 100);
        // The second point lies at most 10 rows from the first, before clamping, and does not feed
        // into the next column.
        const int other = std::clamp(y + jump(random) / 4, -100, kHeight + 100);
        for (const int v : {y, other})
            lines.vertices.push_back({x * 256 + offset, v * 256 + 128});
    }
    return lines;
}

// The order of the strokes counts, because translucent ones blend over those before them. The same
// seed gives the same strokes, which the test of several lanes relies on when it asks for them
// twice.
std::vector<StrokeSpec> laneStrokes(unsigned seed)
{
    std::vector<StrokeSpec> strokes;
    strokes.push_back({envelopeLine(seed, 1), {20, 90, 200, 255}, 1.0, false, {}});
    strokes.push_back({envelopeLine(seed + 1, 3), {200, 60, 20, 180}, 1.0, true, {}});
    // Columns off the pixel centres, thinner and wider lines without joins.
    strokes.push_back({envelopeLine(seed + 3, 2, 37), {120, 20, 160, 200}, 0.6, false, {}});
    strokes.push_back({envelopeLine(seed + 4, 5, 250), {20, 120, 160, 255}, 1.0, true, {}});
    // The one stroke here wider than 1.0, so the one drawn with mitre joins.
    strokes.push_back({envelopeLine(seed + 2, 37), {10, 160, 40, 255}, 2.5, false, {}});
    // back() is still the 2.5 wide stroke here, so this loop has to stay before the diagonal is
    // added. Dots go to x = 5.5, 46.5 and on, at y = 35, 82 and so forth.
    for (int x = 5; x < kWidth; x += 41)
        strokes.back().dots.push_back({x + 0.5, double((x * 7) % kHeight)});
    // A line of one long segment over every strip.
    TraceVertices diagonal;
    diagonal.starts = {0};
    diagonal.vertices = {{128, 10 * 256}, {(kWidth - 1) * 256 + 128, 100 * 256}};
    strokes.push_back({diagonal, {0, 0, 0, 255}, 1.0, false, {}});
    return strokes;
}

// Puts the strokes into a lane in the order drawReference() draws them. The alphas 90 and 120, the
// bound rows and the bound colour are written out in both functions and have to be changed
// together.
void fillLane(LaneStrokes& lane, unsigned char* first, const std::vector<StrokeSpec>& strokes)
{
    lane.reset(first, kWidth, kHeight, kStride);
    for (const StrokeSpec& spec : strokes)
    {
        LaneStrokes::Stroke& stroke = lane.addStroke(spec.lines);
        stroke.colour = spec.colour;
        stroke.width = spec.width;
        stroke.glowing = spec.glowing;
        stroke.glow = {spec.colour[0], spec.colour[1], spec.colour[2], 90};
        stroke.dotColour = {spec.colour[0], spec.colour[1], spec.colour[2], 120};
        lane.dots.insert(lane.dots.end(), spec.dots.begin(), spec.dots.end());
        // The dots of all strokes share one list, and a stroke marks where its own end. The mark
        // is therefore taken after its dots are inserted; a stroke without dots repeats the mark
        // before it.
        stroke.endDot = lane.dots.size();
    }
    lane.boundRows = {3, 60, kHeight - 1};
    lane.boundColour = {255, 0, 0, 100};
}

// The whole lines through the outline rasteriser, as they are given.
void drawReference(unsigned char* first, const std::vector<StrokeSpec>& strokes)
{
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Bgrx32);
    // A failed ASSERT leaves this function but not the test that called it, and it needs a
    // function returning void.
    ASSERT_TRUE(surface.attach(first, kWidth, kHeight, kStride));
    agg::line_profile_aa profile(1.0, agg::gamma_none());
    profile.smoother_width(1.0);
    agg::renderer_outline_aa<ulvo::gui::AggSurface::BgrxRenderer> renderer(surface.bgrxRenderer(), profile);
    agg::rasterizer_outline_aa<decltype(renderer)> rasterizer(renderer);
    rasterizer.round_cap(false);
    const auto draw = [&](const TraceVertices& lines, double width, const LaneRgba& c)
    {
        // The profile gets its width first and is then handed to the renderer, so the glow and the
        // line each draw with their own width.
        profile.width(width);
        renderer.profile(profile);
        renderer.color(agg::rgba8(c[0], c[1], c[2], c[3]));
        for (std::size_t i = 0; i < lines.starts.size(); ++i)
        {
            // A line ends where the next one starts, and the last one ends with the vertices.
            // Starts {0, 3} over 8 vertices give 0 to 2 and 3 to 7.
            const std::size_t end = i + 1 < lines.starts.size() ? lines.starts[i + 1] : lines.vertices.size();
            rasterizer.move_to(lines.vertices[lines.starts[i]].x, lines.vertices[lines.starts[i]].y);
            for (std::size_t k = lines.starts[i] + 1; k < end; ++k)
                rasterizer.line_to(lines.vertices[k].x, lines.vertices[k].y);
            // line_to() just collects points; the line is drawn here, and false leaves it open
            // instead of joining its end to its start.
            rasterizer.render(false);
        }
    };
    for (const StrokeSpec& spec : strokes)
    {
        // The stroke's own width decides about joins, not the glow's: a glowing line of 1.0 has a
        // glow 3.0 wide and still no joins.
        rasterizer.line_join(spec.width > 1.0 ? agg::outline_miter_join : agg::outline_no_join);
        // The glow goes under its line, so it is drawn first; blending them the other way round
        // would give other bytes.
        if (spec.glowing)
            draw(spec.lines, spec.width + 2.0, {spec.colour[0], spec.colour[1], spec.colour[2], 90});
        draw(spec.lines, spec.width, spec.colour);
        surface.setColour(agg::rgba8(spec.colour[0], spec.colour[1], spec.colour[2], 120));
        for (const LaneStrokes::Dot& dot : spec.dots)
        {
            // Six steps make the dot a hexagon of radius 3, so the number of steps is part of the
            // expected bytes.
            agg::ellipse shape(dot.x, dot.y, 3.0, 3.0, 6);
            surface.rasterizer().reset();
            surface.rasterizer().add_path(shape);
            surface.render();
        }
    }
    // The bounds lie over all strokes. The end column is included, hence kWidth - 1.
    for (const int y : {3, 60, kHeight - 1})
        surface.bgrxRenderer().blend_hline(0, y, kWidth - 1, agg::rgba8(255, 0, 0, 100), agg::cover_full);
}

// Lanes are stacked in one buffer, so lane i starts i * kStride * kHeight bytes in. Colour bytes
// are 230 to 232 and the fourth byte is 0.
std::vector<unsigned char> background(int lanes)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kStride) * kHeight * lanes);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i % 4 == 3 ? 0 : 230 + i % 3);
    return pixels;
}

// Both images must have the same size, as b is read at the indices of a.
int differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

TEST(LaneStrokes, StripsDrawTheBytesOfTheWholeLines)
{
    const std::vector<StrokeSpec> strokes = laneStrokes(7);
    std::vector<unsigned char> reference = background(1);
    drawReference(reference.data(), strokes);

    // Neighbouring cuts bound a strip, so {0, 97, 300, 301, kWidth} gives four, one of them a
    // single column wide. The last split reaches 20 columns past the left edge and 30 past the
    // right.
    const struct
    {
        const char* name;
        std::vector<int> cuts;
    } splits[] = {{"whole", {0, kWidth}},
                  {"uneven", {0, 97, 300, 301, kWidth}},
                  {"narrow", {0, 5, 10, 15, 200, 202, 650, kWidth}},
                  {"overhanging", {-20, 350, kWidth + 30}}};
    for (const auto& split : splits)
    {
        std::vector<unsigned char> pixels = background(1);
        LaneStrokes lane;
        fillLane(lane, pixels.data(), strokes);
        for (std::size_t k = 0; k + 1 < split.cuts.size(); ++k)
            ryn::rasteriseLaneStrokes(lane, split.cuts[k], split.cuts[k + 1]);
        EXPECT_EQ(differingBytes(pixels, reference), 0) << split.name;
    }
    // Guards against an empty pass: had neither side drawn anything, the comparisons above would
    // hold as well.
    EXPECT_NE(differingBytes(reference, background(1)), 0);
}

// Lines whose vertices step left as well as right, and lines that start far left of the lane, drawn
// in strips, against the whole lines.
TEST(LaneStrokes, StripsOfLinesSteppingBackDrawTheBytesOfTheWholeLines)
{
    TraceVertices zigzag;
    zigzag.starts = {0};
    // Each step goes 97 columns right and wraps at 700: vertex 7 is at column 679 and vertex 8 at
    // 76, a long way back to the left across many strips.
    for (int k = 0; k < 40; ++k)
        zigzag.vertices.push_back({((k * 97) % kWidth) * 256 + 128, ((k * 53) % kHeight) * 256 + 128});
    TraceVertices fromLeft;
    fromLeft.starts = {0, 3};
    // The first line has three vertices and starts at column -300, the second has five and ends at
    // 700 * 300 / 256, about column 820, beyond the right edge.
    fromLeft.vertices = {{-300 * 256, 20 * 256}, {-40 * 256, 90 * 256},  {30 * 256, 10 * 256},
                         {-90 * 256, 60 * 256},  {-5 * 256, 61 * 256},   {2 * 256, 100 * 256},
                         {260 * 256, 101 * 256}, {kWidth * 300, 5 * 256}};
    const std::vector<StrokeSpec> strokes = {{zigzag, {20, 90, 200, 255}, 1.0, true, {}},
                                             {fromLeft, {200, 60, 20, 180}, 1.0, false, {}},
                                             {zigzag, {10, 160, 40, 255}, 2.5, false, {}}};
    std::vector<unsigned char> reference = background(1);
    drawReference(reference.data(), strokes);
    for (const std::vector<int>& cuts :
         {std::vector<int>{0, 1, 7, 64, 350, 351, kWidth}, std::vector<int>{-50, 20, 500, kWidth + 50}})
    {
        std::vector<unsigned char> pixels = background(1);
        LaneStrokes lane;
        fillLane(lane, pixels.data(), strokes);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
            ryn::rasteriseLaneStrokes(lane, cuts[k], cuts[k + 1]);
        EXPECT_EQ(differingBytes(pixels, reference), 0) << cuts.size() << " cuts";
    }
}

TEST(LaneStrokes, LanesDrawnSideBySideMatchLanesDrawnInTurn)
{
    constexpr int kLanes = 5;
    std::vector<unsigned char> inTurn = background(kLanes);
    std::vector<unsigned char> sideBySide = background(kLanes);
    for (int i = 0; i < kLanes; ++i)
        drawReference(inTurn.data() + static_cast<std::size_t>(i) * kStride * kHeight, laneStrokes(10 + i));
    std::vector<LaneStrokes> lanes(kLanes + 1);
    for (int i = 0; i < kLanes; ++i)
        fillLane(lanes[i], sideBySide.data() + static_cast<std::size_t>(i) * kStride * kHeight,
                 laneStrokes(10 + i));
    // A lane without pixels is passed over.
    lanes[kLanes].reset(nullptr, 0, 0, 0);
    ryn::LaneStrokeWorkers workers;
    // Running the same workers three times shows that they can be used again after a call has
    // returned.
    for (int pass = 0; pass < 3; ++pass)
    {
        // sideBySide keeps its plain background, and every pass draws into a new copy. The lanes
        // still point at sideBySide from fillLane(), or at the copy of the pass before, so they
        // are redirected before the run.
        std::vector<unsigned char> again = sideBySide;
        for (int i = 0; i < kLanes; ++i)
            lanes[i].first = again.data() + static_cast<std::size_t>(i) * kStride * kHeight;
        // Odd passes give the calling thread a job of its own beside the lanes.
        std::vector<std::thread::id> besides;
        // The job appends to a vector without a lock, which is sound because it has to run on this
        // thread and be done when run() returns.
        if (pass % 2 == 1)
            workers.run(lanes, [&] { besides.push_back(std::this_thread::get_id()); });
        else
            workers.run(lanes);
        EXPECT_EQ(differingBytes(again, inTurn), 0) << "pass " << pass;
        if (pass % 2 == 1)
        {
            EXPECT_EQ(besides, std::vector<std::thread::id>{std::this_thread::get_id()}) << "pass " << pass;
        }
    }
}

// Jobs beside lane strips on the same helpers: each runs once, all before the call returns,
// however many there are for the threads.
TEST(LaneStrokes, EachJobRunsOnceBeforeItsCallReturns)
{
    ryn::LaneStrokeWorkers workers;
    std::vector<unsigned char> pixels = background(1);
    std::vector<LaneStrokes> lanes(1);
    fillLane(lanes[0], pixels.data(), laneStrokes(3));
    // No job, a single one, and as many as 40, so a call has to return with nothing to do and also
    // share out a longer list.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{40}})
    {
        std::vector<std::atomic<int>> runs(count);
        workers.runEach(count,
                        [&](std::size_t i)
                        {
                            // Late finishers too must be waited for.
                            if (i % 4 == 0)
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                            runs[i].fetch_add(1);
                        });
        // Read straight after the call: a job not waited for would show 0 and one handed out twice
        // would show 2.
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << count << " jobs, job " << i;
        // Gives the helpers lane strips between two batches of jobs, so work of one sort follows
        // work of the other.
        workers.run(lanes);
    }
}

} // namespace

// Steep lines: segments a pixel or less sideways, or a few 1/256 pixel, up and down, short and
// tall, at random sub-pixel places, widths and colours; every byte as the outline rasteriser's.
TEST(LaneStrokes, SteepSegmentsDrawTheBytesOfTheOutlineRasteriser)
{
    const struct
    {
        const char* name;
        int maxSideways; // in 1/256 pixel
        int maxRise;     // in pixels
    } kinds[] = {{"a pixel sideways", 256, 60},
                 {"off the column centre", 12, 60},
                 {"short rises", 256, 4},
                 {"beyond the lane", 256, 400}};
    // One generator feeds all kinds and rounds, so the input of a round depends on those before
    // it. To repeat a failing round, the earlier ones have to draw their numbers too.
    std::mt19937 random(78);
    for (const auto& kind : kinds)
        for (int round = 0; round < 25; ++round)
        {
            std::uniform_int_distribution<int> sideways(-kind.maxSideways, kind.maxSideways);
            std::uniform_int_distribution<int> rise(-kind.maxRise * 256, kind.maxRise * 256);
            std::uniform_int_distribution<int> place(0, kWidth * 256 - 1);
            std::uniform_int_distribution<int> height(-20 * 256, (kHeight + 20) * 256);
            std::vector<StrokeSpec> strokes;
            // None is wider than 1.0, so the reference draws these segments without joins.
            for (const double width : {1.0, 0.4, 0.75})
            {
                TraceVertices lines;
                lines.starts = {0};
                int x = place(random);
                int y = height(random);
                for (int k = 0; k < 200; ++k)
                {
                    lines.vertices.push_back({x, y});
                    // Every other step a whole column, as envelopes go from one to the next.
                    x += k % 2 == 1 ? 256 : sideways(random);
                    // Keeps the walk within maxRise rows of the lane: -60 to 180 for a rise of 60,
                    // -400 to 520 for "beyond the lane".
                    y = std::clamp(y + rise(random), -kind.maxRise * 256, (kHeight + kind.maxRise) * 256);
                }
                // Goes from 90 in round 0 to 90 + 24 * 6 = 234 in the last, so it fits a byte and
                // the lines stay translucent.
                const auto alpha = static_cast<unsigned char>(90 + round * 6);
                strokes.push_back({lines, {30, 140, 200, alpha}, width, round % 2 == 0, {}});
            }
            std::vector<unsigned char> reference = background(1);
            drawReference(reference.data(), strokes);
            std::vector<unsigned char> pixels = background(1);
            LaneStrokes lane;
            fillLane(lane, pixels.data(), strokes);
            // One strip over the full width, so a difference here comes from drawing the segments
            // and not from cutting them.
            ryn::rasteriseLaneStrokes(lane, 0, kWidth);
            EXPECT_EQ(differingBytes(pixels, reference), 0) << kind.name << " round " << round;
        }
}
