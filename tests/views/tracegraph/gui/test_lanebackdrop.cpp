// A kept background against drawing its steps: whether copied, or put together from pictures of
// a grid line in every column, the pixels are those of the steps drawn one by one.
#include "tracegraph_lanebackdrop.h"

#include "tracegraph_backdropstepcache.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>
#include <vector>

namespace
{

using Source = ryn::LaneBackdrop::Source;

struct BackdropCase
{
    const char* name;
    std::vector<int> minor;
    std::vector<int> major;
    // Moves the value lines: the steps besides the grid change.
    int valueShift;
    Source expected;
    // A patch under some of the grid's columns, in each lane's fill.
    bool patchUnderGrid = false;
};

constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 160;

// Two lanes right of a margin: fills, time grid, value lines ending on the lane's first column
// and on the grid's top and bottom rows, a dashed zero line, rotated labels in the margin and a
// text over the grid. The second grid's pens are see-through.
void recordScene(ryn::LaneBackdrop& out, const BackdropCase& c, const wxFont& font)
{
    using ryn::BackdropPen;
    out.begin();
    out.clear(*wxWHITE);
    out.rectangle(wxRect(0, 0, 40, kSceneHeight), wxColour(236, 236, 236), BackdropPen::none());
    out.line(BackdropPen::solid(*wxBLACK), 39, 0, 39, kSceneHeight);
    const wxColour minorColours[] = {wxColour(225, 225, 225), wxColour(40, 90, 200, 90)};
    const wxColour majorColours[] = {wxColour(180, 180, 180), wxColour(200, 40, 40, 140)};
    for (int lane = 0; lane < 2; ++lane)
    {
        const int top = 10 + 80 * lane;
        const int bottom = top + 59;
        out.rectangle(wxRect(40, top, kSceneWidth - 40, 60), wxColour(252, 252, 250), BackdropPen::none());
        if (c.patchUnderGrid)
            out.rectangle(wxRect(75, top + 20, 10, 10), wxColour(200, 0, 0), BackdropPen::none());
        out.beginGrid(40, kSceneWidth, top, bottom, BackdropPen::solid(minorColours[lane]),
                      BackdropPen::solid(majorColours[lane]));
        for (int x : c.minor)
            out.gridColumn(x, true);
        for (int x : c.major)
            out.gridColumn(x, false);
        out.endGrid();
        out.text(font, wxColour(0, 0, 160), "12.5", 20, bottom - 5, 90.0, wxSize(24, 14));
        for (int y : {top, top + 17 + c.valueShift, bottom})
            out.addLine(40, y, kSceneWidth, y);
        out.strokeLines(BackdropPen::solid(wxColour(120, 120, 120)));
        out.line(BackdropPen::dashed(wxColour(90, 90, 90), 1, 2), 40, top + 31 + c.valueShift, kSceneWidth,
                 top + 31 + c.valueShift);
        out.text(font, *wxBLACK, "Speed 123", 190, top + 36, 0.0, wxSize(60, 14));
    }
}

// Paints into `into`, or a new bitmap, first filled with `stale` unless that is invalid.
wxImage paintScene(ryn::LaneBackdrop& backdrop, const wxColour& stale, wxBitmap* into = nullptr,
                   bool ahead = false)
{
    wxBitmap fresh;
    if (!into)
        fresh = wxBitmap(kSceneWidth, kSceneHeight, 24);
    wxBitmap& bitmap = into ? *into : fresh;
    {
        wxMemoryDC dc(bitmap);
        if (stale.IsOk())
        {
            dc.SetBackground(wxBrush(stale));
            dc.Clear();
        }
        if (ahead)
            backdrop.paintAhead(dc);
        else
            backdrop.paint(dc);
    }
    return bitmap.ConvertToImage();
}

int differingPixels(const wxImage& a, const wxImage& b)
{
    int differing = 0;
    for (int i = 0; i < kSceneWidth * kSceneHeight; ++i)
        differing += std::memcmp(a.GetData() + 3 * i, b.GetData() + 3 * i, 3) != 0 ? 1 : 0;
    return differing;
}

TEST(LaneBackdropTest, KeptBackgroundsHaveThePixelsOfTheirStepsDrawn)
{
    const std::vector<BackdropCase> cases = {
        {"first pass", {60, 80, 120}, {100, 200}, 0, Source::Drawn},
        {"same steps", {60, 80, 120}, {100, 200}, 0, Source::Copied},
        {"first and last columns, neighbours, under text",
         {40, 41, 77, 230, 319},
         {42, 200, 250},
         0,
         Source::GridPlaced},
        {"columns beside the image", {-3, 100, 325}, {150, 320}, 0, Source::GridPlaced},
        {"minor and major in one column", {100, 140}, {100}, 0, Source::Drawn},
        {"after a drawn pass", {40, 41, 77, 230, 319}, {42, 200, 250}, 0, Source::GridPlaced},
        {"pictures kept", {-3, 100, 325}, {150, 320}, 0, Source::GridPlaced},
        {"value lines moved", {60, 80, 120}, {100, 200}, 5, Source::Drawn},
        {"no grid", {}, {}, 5, Source::GridPlaced},
        {"neighbours and edges, value lines moved", {40, 41, 77, 230, 319}, {42, 200, 250}, 9, Source::Drawn},
        {"a patch under some columns", {40, 41, 77, 230, 319}, {42, 80, 250}, 9, Source::Drawn, true},
    };
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    ryn::LaneBackdrop kept;
    ryn::LaneBackdrop drawn;
    drawn.setKeeping(false);
    for (const BackdropCase& c : cases)
    {
        recordScene(kept, c, font);
        recordScene(drawn, c, font);
        // What was in the image before must not show through either way.
        const wxImage fromKept = paintScene(kept, *wxRED);
        const wxImage fromSteps = paintScene(drawn, *wxGREEN);
        EXPECT_EQ(kept.lastSource(), c.expected) << c.name;
        EXPECT_EQ(differingPixels(fromKept, fromSteps), 0) << c.name;
    }
}

// A pass after painting ahead with its own steps finds its background in place; one after
// painting ahead with other steps, or after drawing over it, puts it in again.
TEST(LaneBackdropTest, APassAfterPaintingAheadFindsItsBackgroundInPlace)
{
    const BackdropCase pass{"pass", {60, 80, 120}, {100, 200}, 0, Source::Drawn};
    const BackdropCase other{"other", {61, 81}, {101}, 0, Source::Drawn};
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    ryn::LaneBackdrop drawn;
    drawn.setKeeping(false);
    recordScene(drawn, pass, font);
    const wxImage reference = paintScene(drawn, *wxGREEN);

    ryn::LaneBackdrop kept;
    wxBitmap image(kSceneWidth, kSceneHeight, 24);
    recordScene(kept, pass, font);
    paintScene(kept, *wxRED, &image, true);
    recordScene(kept, pass, font);
    EXPECT_EQ(differingPixels(paintScene(kept, wxNullColour, &image), reference), 0);
    EXPECT_EQ(kept.lastSource(), Source::AlreadyThere);
    recordScene(kept, pass, font);
    EXPECT_EQ(differingPixels(paintScene(kept, *wxRED, &image), reference), 0);
    EXPECT_EQ(kept.lastSource(), Source::Copied);

    recordScene(kept, other, font);
    paintScene(kept, *wxRED, &image, true);
    recordScene(kept, pass, font);
    EXPECT_EQ(differingPixels(paintScene(kept, wxNullColour, &image), reference), 0);
    EXPECT_EQ(kept.lastSource(), Source::GridPlaced);
}

// Strips kept aside between passes leave the image alone, and the passes after them, with the same
// columns or others, have the pixels of their steps drawn.
TEST(LaneBackdropTest, GridStripsKeptAsideServeTheNextPasses)
{
    const BackdropCase pass{"same columns", {60, 80, 120}, {100, 200}, 0, Source::GridPlaced};
    const BackdropCase other{"other columns", {40, 41, 77, 230, 319}, {42, 200, 250}, 0, Source::GridPlaced};
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    ryn::LaneBackdrop drawn;
    drawn.setKeeping(false);
    ryn::LaneBackdrop kept;
    wxBitmap image(kSceneWidth, kSceneHeight, 24);
    recordScene(kept, pass, font);
    paintScene(kept, *wxRED, &image);
    EXPECT_FALSE(kept.wantsGridStrips());
    recordScene(kept, pass, font);
    const wxImage shown = paintScene(kept, *wxRED, &image);
    ASSERT_TRUE(kept.wantsGridStrips());
    {
        wxBitmap scratch(kSceneWidth, kSceneHeight, 24);
        wxMemoryDC dc(scratch);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
        kept.keepGridStrips(dc);
    }
    EXPECT_FALSE(kept.wantsGridStrips());
    EXPECT_EQ(differingPixels(image.ConvertToImage(), shown), 0);
    for (const BackdropCase& c : {pass, other})
    {
        recordScene(kept, c, font);
        recordScene(drawn, c, font);
        EXPECT_EQ(differingPixels(paintScene(kept, *wxRED, &image), paintScene(drawn, *wxGREEN)), 0)
            << c.name;
        EXPECT_EQ(kept.lastSource(), c.expected) << c.name;
    }
}

// A backdrop let go hands its kept background on: the next one starting with the same steps copies
// it, one with other steps, or after a backdrop that kept nothing, draws them; all as drawn.
TEST(LaneBackdropTest, ABackdropLetGoHandsItsBackgroundToTheNextWithItsSteps)
{
    const BackdropCase pass{"pass", {60, 80, 120}, {100, 200}, 0, Source::Drawn};
    const BackdropCase other{"other", {61, 81}, {101}, 0, Source::Drawn};
    struct Next
    {
        const char* name;
        bool closedKept;
        const BackdropCase& scene;
        Source expected;
    };
    const Next cases[] = {
        {"same steps", true, pass, Source::Copied},
        {"other steps", true, other, Source::Drawn},
        {"nothing kept", false, pass, Source::Drawn},
    };
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    ryn::LaneBackdrop drawn;
    drawn.setKeeping(false);
    for (const Next& c : cases)
    {
        {
            ryn::LaneBackdrop closed;
            closed.setKeeping(c.closedKept);
            recordScene(closed, pass, font);
            paintScene(closed, *wxRED);
        }
        ryn::LaneBackdrop next;
        recordScene(next, c.scene, font);
        recordScene(drawn, c.scene, font);
        EXPECT_EQ(differingPixels(paintScene(next, *wxRED), paintScene(drawn, *wxGREEN)), 0) << c.name;
        EXPECT_EQ(next.lastSource(), c.expected) << c.name;
        next.release();
    }
}

// Dashed lines and labels drawn before over the same pixels come out as drawn wherever they lie,
// cut by the image's edges or not; over other pixels they are drawn again.
TEST(LaneBackdropTest, StepsOverPixelsDrawnBeforeComeOutAsDrawn)
{
    using ryn::BackdropPen;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxColour fill(252, 252, 250);
    const auto record = [&](ryn::LaneBackdrop& out, const wxColour& lastFill)
    {
        out.begin();
        out.clear(*wxWHITE);
        for (int lane = 0; lane < 2; ++lane)
        {
            const int top = 5 + 80 * lane;
            out.rectangle(wxRect(0, top, kSceneWidth, 70), lane == 1 ? lastFill : fill, BackdropPen::none());
            out.line(BackdropPen::dashed(wxColour(90, 90, 90), 1, 2), 30, top + 10, kSceneWidth + 10,
                     top + 10);
            out.text(font, *wxBLACK, "-50", -8, top + 50, 90.0, wxSize(22, 14));
            out.text(font, wxColour(0, 0, 160), "Speed", 60, top + 25, 0.0, wxSize(40, 14));
        }
    };
    ryn::BackdropStepCache& cache = ryn::BackdropStepCache::instance();
    cache.clear();
    ryn::LaneBackdrop kept;
    ryn::LaneBackdrop drawn;
    drawn.setKeeping(false);
    for (const wxColour& lastFill : {fill, wxColour(200, 230, 255)})
    {
        record(kept, lastFill);
        record(drawn, lastFill);
        EXPECT_EQ(differingPixels(paintScene(kept, *wxRED), paintScene(drawn, *wxGREEN)), 0);
    }
    // The three steps over the first fill, then over the other one.
    EXPECT_EQ(cache.size(), 6u);
}

} // namespace
