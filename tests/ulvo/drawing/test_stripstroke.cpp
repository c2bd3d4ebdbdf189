/*
 * Draws the same line twice on two equal image surfaces, once as a single cairo stroke and once
 * through the strip drawing, and compares the bytes of both pictures. One set of tests takes a
 * plain polyline, another a chart line made of uprights, joins and slanted pieces. Others check
 * which pieces may be dropped because the uprights hide them, and when strip drawing must refuse
 * and leave the surface alone. The lines come from generators with fixed seeds, so each run
 * compares the same pictures.
 */
#include "ulvo_gui_wx_stripstroke.h"

#include "ulvo_gui_wx_columnlinecover.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

struct Surface
{
    Surface(cairo_format_t format, int width, int height)
        : surface(cairo_image_surface_create(format, width, height), cairo_surface_destroy),
          cr(cairo_create(surface.get()), cairo_destroy)
    {
        // Both pictures start from opaque white, so half transparent strokes blend with a known
        // ground.
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
    }
    std::vector<unsigned char> pixels()
    {
        // Cairo may hold back drawing, so the surface must be flushed before its memory is read.
        // The result is a copy and stays as it is when the surface is drawn on later.
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        return {data, data + cairo_image_surface_get_stride(surface.get()) *
                                 cairo_image_surface_get_height(surface.get())};
    }

    // Members are initialised in the order of their declaration, and cr is created from surface,
    // so surface has to stay first.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr;
};

// The points form one path with a single cairo_stroke, so places where the line crosses itself are
// blended once even when alpha is below 1. At least one point is needed, as points[0] is read
// unasked.
void strokeOnce(cairo_t* cr, const std::vector<wxPoint2DDouble>& points, const uw::StripStrokeStyle& style)
{
    cairo_save(cr);
    cairo_set_source_rgba(cr, style.red, style.green, style.blue, style.alpha);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, style.cap);
    cairo_set_line_join(cr, style.join);
    cairo_set_miter_limit(cr, style.miterLimit);
    cairo_move_to(cr, points[0].m_x, points[0].m_y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].m_x, points[i].m_y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A dense zigzag as a noisy log draws it, with runs that turn back, leave the picture far and
// come back, so that strips cut the line in many places.
std::vector<wxPoint2DDouble> wildLine(int width, int height)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-1, 1);
    std::vector<wxPoint2DDouble> points;
    for (int i = 0; i < 6000; ++i)
    {
        // At width 800 the first term moves x by 0.13 per point, while the sine moves it by up to
        // 0.3 either way, so the line runs backwards for part of each wave.
        double x = i * width / 6000.0 + 30 * std::sin(i * 0.01);
        double y = height / 2.0 + height / 3.0 * std::sin(i * 0.37) + 10 * jitter(random);
        // Points 0, 997, 1994 and so on lie four million units out, to the right for even and to
        // the left for odd indices, so successive spikes cross the whole picture.
        if (i % 997 == 0)
            x = i % 2 ? -4.0e6 : 4.0e6;
        points.emplace_back(x, y);
    }
    return points;
}

// The shift is in whole pixels, and the clip is given in the shifted coordinates.
struct StripCase
{
    cairo_format_t format;
    double width;
    double alpha;
    wxPoint shift;
    wxRect clip;
};

TEST(StripStroke, StripsDrawWhatOneStrokeOfTheWholeLineDraws)
{
    // hardware_concurrency may return 0 when the count is unknown, and the test is skipped then
    // too.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor draws no strips";
    const StripCase cases[] = {
        {CAIRO_FORMAT_RGB24, 2, 1, {0, 0}, {0, 0, 800, 300}},
        {CAIRO_FORMAT_ARGB32, 1, 0.5, {0, 0}, {37, 11, 600, 250}},
        {CAIRO_FORMAT_RGB24, 5.5, 1, {13, -4}, {20, 20, 700, 260}},
    };
    for (const StripCase& c : cases)
    {
        const auto points = wildLine(800, 300);
        uw::StripStrokeStyle style;
        style.red = 0.8;
        style.green = 0.1;
        style.blue = 0.2;
        style.alpha = c.alpha;
        style.width = c.width;
        Surface once(c.format, 800, 300);
        Surface strips(c.format, 800, 300);
        // The shift is set before the clip, so it moves the clip too: in the third case the corner
        // 20, 20 lands on pixel 33, 16. Both surfaces need the same order.
        for (Surface* surface : {&once, &strips})
            cairo_translate(surface->cr.get(), c.shift.x, c.shift.y);
        for (Surface* surface : {&once, &strips})
        {
            cairo_rectangle(surface->cr.get(), c.clip.x, c.clip.y, c.clip.width, c.clip.height);
            cairo_clip(surface->cr.get());
        }
        strokeOnce(once.cr.get(), points, style);
        // True means that the strips were drawn. After false the surface would still be white and
        // the comparison would say nothing about strips.
        ASSERT_TRUE(uw::strokeInStrips(strips.cr.get(), points.data(), points.size(), style));
        // Cairo rounds an edge cut at a strip's top or bottom a little differently now and then:
        // a few bytes may be one level off, nothing more.
        const auto whole = once.pixels();
        const auto cut = strips.pixels();
        int differing = 0;
        int largest = 0;
        // The loop counts bytes, not pixels, so one pixel that is off in three colours counts
        // three times against the limit of 64.
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != cut[i])
            {
                ++differing;
                largest = std::max(largest, std::abs(whole[i] - cut[i]));
            }
        EXPECT_LE(largest, 1) << "width " << c.width;
        EXPECT_LT(differing, 64) << "width " << c.width;
    }
}

// A long noisy log as the line chart reduces it: overlapping uprights a fraction of a column
// apart with their ends anywhere, some on whole pixels, tall ones that reach rows no slanted
// segment does, short slanted pieces between the columns and a few spikes.
uw::ChartColumnLine bandLine(int width, int height)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    uw::ChartColumnLine line;
    double y = height / 2.0;
    for (int column = 0; column < width; ++column)
    {
        const double middle = height / 2.0 + height / 4.0 * std::sin(column * 0.02);
        // Five of every 97 columns reach up to the picture's full height either way, the others 5
        // to 45 units.
        const double reach = column % 97 < 5 ? height : 5 + 40 * unit(random);
        for (int part = 0; part < 3; ++part)
        {
            // In every 13th column the three uprights share one x and lie on top of each other.
            // Elsewhere they start at 0.1, 0.4 and 0.7 of the column, each moved by up to 0.05,
            // closer together than any pen used here is wide.
            const double x = column % 13 == 0 ? column : column + 0.1 + 0.3 * part + 0.05 * unit(random);
            double top = middle - reach * unit(random);
            double bottom = middle + reach * unit(random);
            if (column % 7 == 0)
            {
                top = std::floor(top);
                bottom = std::ceil(bottom);
            }
            line.uprights.push_back({x, top, bottom});
        }
        const double next = middle + 20 * (unit(random) - 0.5);
        // Each column adds one piece of three points. It starts at the height where the previous
        // piece ended, which y carries over to the next round.
        line.points.insert(line.points.end(),
                           {{column + 0.8, y}, {column + 0.9, middle}, {column + 1.2, next}});
        // An entry is the index just past the piece's last point, so the entries run 3, 6, 9 and
        // each piece begins where the one before ends.
        line.pieceEnds.push_back(line.points.size());
        y = next;
        if (column % 50 == 0)
            line.joins.insert(
                line.joins.end(),
                {{column + 0.2, middle + 9}, {column + 0.5, middle - 30}, {column + 0.8, middle + 9}});
    }
    return line;
}

void strokeColumnLineOnce(cairo_t* cr, const uw::ChartColumnLine& line, const uw::StripStrokeStyle& style)
{
    // Uprights, joins and pieces all go into one path before the single stroke, so ink that
    // overlaps between them is blended once. The line join is not set here and stays as the
    // context has it, which is miter for a new cairo context.
    cairo_save(cr);
    cairo_set_source_rgba(cr, style.red, style.green, style.blue, style.alpha);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, style.cap);
    cairo_set_miter_limit(cr, style.miterLimit);
    for (const uw::ChartUpright& upright : line.uprights)
    {
        cairo_move_to(cr, upright.x, upright.top);
        cairo_line_to(cr, upright.x, upright.bottom);
    }
    // The bound i + 2 keeps the loop inside the array: three points are read per step, and an
    // incomplete group at the end is passed over.
    for (size_t i = 0; i + 2 < line.joins.size(); i += 3)
    {
        cairo_move_to(cr, line.joins[i].m_x, line.joins[i].m_y);
        cairo_line_to(cr, line.joins[i + 1].m_x, line.joins[i + 1].m_y);
        cairo_line_to(cr, line.joins[i + 2].m_x, line.joins[i + 2].m_y);
    }
    size_t begin = 0;
    for (const size_t end : line.pieceEnds)
    {
        cairo_move_to(cr, line.points[begin].m_x, line.points[begin].m_y);
        for (size_t i = begin + 1; i < end; ++i)
            cairo_line_to(cr, line.points[i].m_x, line.points[i].m_y);
        begin = end;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

TEST(StripStroke, ColumnLinesInStripsDrawAsOneStrokeDoes)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor draws no strips";
    // Whole widths put the uprights' overlap into rows of the pen's width; others keep them.
    const StripCase cases[] = {
        {CAIRO_FORMAT_RGB24, 2, 1, {0, 0}, {0, 0, 800, 300}},
        {CAIRO_FORMAT_RGB24, 1, 1, {13, -4}, {20, 20, 700, 260}},
        {CAIRO_FORMAT_ARGB32, 3, 0.5, {0, 7}, {37, 11, 600, 250}},
        {CAIRO_FORMAT_RGB24, 2.5, 1, {0, 0}, {0, 0, 800, 300}},
    };
    const uw::ChartColumnLine line = bandLine(800, 300);
    for (const StripCase& c : cases)
    {
        uw::StripStrokeStyle style;
        style.red = 0.1;
        style.green = 0.3;
        style.blue = 0.9;
        style.alpha = c.alpha;
        style.width = c.width;
        // With butt caps an upright's ink ends exactly at its top and bottom. Other caps would add
        // half the pen's width at both ends.
        style.cap = CAIRO_LINE_CAP_BUTT;
        Surface once(c.format, 800, 300);
        Surface strips(c.format, 800, 300);
        for (Surface* surface : {&once, &strips})
        {
            cairo_translate(surface->cr.get(), c.shift.x, c.shift.y);
            cairo_rectangle(surface->cr.get(), c.clip.x, c.clip.y, c.clip.width, c.clip.height);
            cairo_clip(surface->cr.get());
        }
        strokeColumnLineOnce(once.cr.get(), line, style);
        uw::drawColumnLine(strips.cr.get(), line, style);
        // Uprights cut at the strips' edges shade a few edge pixels some levels apart; a row or
        // upright too few or too many would leave pixels far apart.
        const auto whole = once.pixels();
        const auto cut = strips.pixels();
        int differing = 0;
        int largest = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != cut[i])
            {
                ++differing;
                largest = std::max(largest, std::abs(whole[i] - cut[i]));
            }
        EXPECT_LE(largest, 8) << "width " << c.width;
        // A surface of 800 by 300 pixels has 960000 bytes, so fewer than 2400 of them may differ.
        EXPECT_LT(differing, int(whole.size() / 400)) << "width " << c.width;
    }
}

// Leaving out the pieces inside the uprights changes no pixel of one stroke of the line. Uprights
// narrower than a pixel column cover none whole, and their pieces all stay.
TEST(StripStroke, PiecesInsideTheUprightsAddNoInk)
{
    const uw::ChartColumnLine line = bandLine(800, 300);
    for (const double width : {1.0, 2.0, 3.5})
    {
        const uw::ChartColumnLine shown = uw::withoutCoveredPieces(line, width, 10);
        if (width > 1)
        {
            // The line has 800 pieces, one per column, and fewer than 600 may be left. Without
            // this check a function that dropped nothing would pass the pixel comparison.
            EXPECT_LT(shown.pieceEnds.size() * 4, line.pieceEnds.size() * 3) << "width " << width;
        }
        EXPECT_GT(shown.pieceEnds.size(), 0u) << "width " << width;
        uw::StripStrokeStyle style;
        style.width = width;
        style.cap = CAIRO_LINE_CAP_BUTT;
        Surface whole(CAIRO_FORMAT_RGB24, 800, 300);
        Surface reduced(CAIRO_FORMAT_RGB24, 800, 300);
        strokeColumnLineOnce(whole.cr.get(), line, style);
        strokeColumnLineOnce(reduced.cr.get(), shown, style);
        // Both pictures are single strokes, so no strip edges blur the result and the bytes must
        // be equal, with no tolerance.
        EXPECT_TRUE(whole.pixels() == reduced.pixels()) << "width " << width;
    }
}

// One piece against one tall band of uprights a quarter pixel apart over columns 0 to 40, rows
// 100 to 200; pen width 2.
TEST(StripStroke, OnlyPiecesWhoseInkStaysInsideTheUprightsAreLeftOut)
{
    struct Case
    {
        const char* name;
        std::vector<wxPoint2DDouble> piece;
        bool leftOut;
    };
    // The pen reaches 1 unit to each side. A piece at row 100.8 therefore inks up to 99.8, above
    // the band's top at 100. The 30 degree turn at row 103 has a miter reaching 1 / sin(15°) =
    // 3.86 units, up to 99.14, while at row 108 it stops at 104.14. The turn straight back exceeds
    // the miter limit of 10, so it is bevelled and stays inside.
    const Case cases[] = {
        {"well inside", {{10, 150}, {11, 160}, {12, 140}}, true},
        {"its half width over the top", {{10, 100.8}, {11, 150}}, false},
        {"a turn back inside: a bevel", {{10, 103}, {10.01, 130}, {10.02, 103}}, true},
        // Segments 30 degrees apart: the miter reaches 3.9 half widths past the turn.
        {"a sharp turn whose miter tip leaves", {{8, 110.46}, {10, 103}, {12, 110.46}}, false},
        {"the same turn further in", {{8, 115.46}, {10, 108}, {12, 115.46}}, true},
        {"past the last column", {{38, 150}, {40.5, 150}}, false},
    };
    for (const Case& c : cases)
    {
        uw::ChartColumnLine line;
        for (int i = 0; i <= 160; ++i)
            line.uprights.push_back({i * 0.25, 100, 200});
        line.points = c.piece;
        line.pieceEnds = {c.piece.size()};
        // The line has a single piece, so an empty pieceEnds means that it was left out.
        EXPECT_EQ(uw::withoutCoveredPieces(line, 2, 10).pieceEnds.empty(), c.leftOut) << c.name;
    }
}

TEST(StripStroke, WhatStripsCannotDrawExactlyIsLeftToTheCaller)
{
    const auto points = wildLine(800, 300);
    const std::vector<wxPoint2DDouble> few(points.begin(), points.begin() + 100);
    // Each entry gives one ground for refusal: too few points in an untouched context, a scale, a
    // shift by half a pixel, a clip made of two rectangles, and a clip whose edge cuts through
    // pixels.
    const std::function<void(cairo_t*)> contexts[] = {
        [](cairo_t*) {},
        [](cairo_t* cr) { cairo_scale(cr, 2, 2); },
        [](cairo_t* cr) { cairo_translate(cr, 0.5, 0); },
        [](cairo_t* cr)
        {
            cairo_rectangle(cr, 0, 0, 100, 100);
            cairo_rectangle(cr, 200, 0, 100, 100);
            cairo_clip(cr);
        },
        [](cairo_t* cr)
        {
            cairo_rectangle(cr, 0.5, 0, 100, 100);
            cairo_clip(cr);
        },
    };
    for (size_t i = 0; i < std::size(contexts); ++i)
    {
        Surface surface(CAIRO_FORMAT_RGB24, 800, 300);
        const auto before = surface.pixels();
        contexts[i](surface.cr.get());
        // Only the first context gets the 100 points. The others get the full line, so that its
        // length cannot be what causes the refusal.
        const auto& line = i == 0 ? few : points;
        EXPECT_FALSE(uw::strokeInStrips(surface.cr.get(), line.data(), line.size(), {})) << i;
        // After false the caller strokes the line itself, so nothing may have been drawn yet; ink
        // from both would blend twice.
        EXPECT_TRUE(surface.pixels() == before) << i;
    }
}

} // namespace
