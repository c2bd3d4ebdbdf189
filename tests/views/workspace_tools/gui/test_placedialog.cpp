#include "tools_layeroffset.h"
#include "tools_placedialog.h"

#include "ulvo_rounding.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <cmath>
#include <limits>

namespace
{

const std::vector<wxRect> kFullHd{wxRect(0, 0, 1920, 1080)};

TEST(PlaceDialogBeside, PositionsByRoomAndClampsAtEveryEdge)
{
    struct Case
    {
        wxRect anchor;
        wxSize dialog;
        wxPoint expected;
    };
    const Case cases[] = {
        // Right of a tall view: more room to the right per dialog width.
        {wxRect(100, 100, 300, 800), wxSize(400, 300), wxPoint(399, 100)},
        // Only room below: narrower than the anchor keeps its left; clamped to the bottom.
        {wxRect(0, 0, 1920, 1040), wxSize(400, 300), wxPoint(0, 779)},
        // Left of a view at the right edge, centred on a short anchor.
        {wxRect(1500, 500, 400, 100), wxSize(300, 200), wxPoint(1200, 449)},
        // Above a wide view at the bottom keeps its left; above a narrow one it is centred.
        {wxRect(0, 900, 1800, 170), wxSize(400, 300), wxPoint(0, 600)},
        {wxRect(800, 900, 100, 170), wxSize(400, 300), wxPoint(649, 600)},
        // A view filling the window under its menu bar, too little room above and less below:
        // over the view from its top, the menu bar left clear.
        {wxRect(0, 110, 1920, 930), wxSize(432, 624), wxPoint(0, 110)},
        // A dialog larger than the area is pushed back to the top-left edge limits.
        {wxRect(10, 10, 20, 20), wxSize(3000, 2000), wxPoint(1920 - 1 - 3000, 1080 - 1 - 2000)},
        // Zero sizes count as one pixel.
        {wxRect(100, 100, 0, 0), wxSize(0, 0), wxPoint(99, 99)},
    };
    for (const Case& c : cases)
    {
        const wxPoint at = ryn::dialogPositionBeside(c.anchor, c.dialog, kFullHd);
        EXPECT_EQ(at, c.expected) << c.anchor.x << "," << c.anchor.y << " -> " << at.x << "," << at.y;
    }
}

TEST(PlaceDialogBeside, UsesTheDisplayHoldingTheAnchorElseTheFirst)
{
    const std::vector<wxRect> two{wxRect(0, 0, 1920, 1080), wxRect(1920, 0, 1280, 1024)};
    // Below a view on the second display: the room is that display's.
    EXPECT_EQ(ryn::dialogPositionBeside(wxRect(1930, 100, 1000, 600), wxSize(400, 300), two),
              wxPoint(1930, 699));
    // Off every display: the first one's area clamps it.
    EXPECT_EQ(ryn::dialogPositionBeside(wxRect(5000, 5000, 10, 10), wxSize(400, 300), two),
              wxPoint(1920 - 1 - 400, 1080 - 1 - 300));
    EXPECT_EQ(ryn::dialogPositionBeside(wxRect(5, 5, 10, 10), wxSize(40, 30), {}), wxPoint(-41, -31));
}

TEST(PlaceDialogBeside, MovesTheWindowWithoutResizing)
{
    auto* dialog = new wxDialog(nullptr, wxID_ANY, L"Configure", wxDefaultPosition, wxSize(200, 150));
    const wxSize size = dialog->GetSize();
    ryn::placeDialogBeside(dialog, wxRect(100, 100, 300, 800));
    EXPECT_EQ(dialog->GetSize(), size);
    EXPECT_EQ(dialog->GetPosition().y, 100);
    dialog->Destroy();
}

TEST(LayerOffsetTime, MillisecondsBecomeWholeNanosecondsAndHostileValuesAreSafe)
{
    struct Case
    {
        double typed;
        std::int64_t nanoseconds;
    };
    // The edit rounds to three decimals first.
    for (const Case& c : {Case{1500, 1500000000}, Case{2.5, 2500000}, Case{0.0004, 0}, Case{-0.0006, -1000},
                          Case{-0.009, -9000}, Case{1e300, std::numeric_limits<std::int64_t>::max()},
                          Case{-1e300, std::numeric_limits<std::int64_t>::min()}})
    {
        const auto converted = ryn::offsetNanosecondsFromMilliseconds(ulvo::roundTo(c.typed, 3));
        ASSERT_TRUE(converted) << c.typed;
        EXPECT_EQ(*converted, c.nanoseconds) << c.typed;
    }
    EXPECT_FALSE(ryn::offsetNanosecondsFromMilliseconds(std::nan("")));
    EXPECT_FALSE(ryn::offsetNanosecondsFromMilliseconds(std::numeric_limits<double>::infinity()));
    EXPECT_DOUBLE_EQ(ryn::offsetMillisecondsFromNanoseconds(1500000000), 1500.0);
}

} // namespace
