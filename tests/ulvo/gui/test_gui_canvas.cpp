#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_offscreenbitmap.h"

#include "jobs_on_threads.h"
#include "on_screen_image.h"
#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

TEST(OffscreenBitmap, StorageGrowsToTheLargestRequestAndNeverShrinks)
{
    uw::OffscreenBitmap buffer;
    const struct
    {
        int width, height;
        bool changed;
        wxSize size, capacity;
    } steps[] = {
        {100, 50, true, {100, 50}, {100, 50}}, {80, 40, true, {80, 40}, {100, 50}},
        {80, 40, false, {80, 40}, {100, 50}},  {120, 40, true, {120, 40}, {120, 50}},
        {100, 50, true, {100, 50}, {120, 50}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.width << " x " << step.height);
        EXPECT_EQ(buffer.ensureSize(step.width, step.height, 24), step.changed);
        EXPECT_EQ(buffer.size(), step.size);
        EXPECT_EQ(buffer.capacity(), step.capacity);
        ASSERT_TRUE(buffer.bitmap().IsOk());
        EXPECT_EQ(buffer.bitmap().GetSize(), step.capacity);
    }
    const wxBitmap kept = buffer.bitmap();
    buffer.ensureSize(10, 10, 24);
    EXPECT_TRUE(buffer.bitmap().IsSameAs(kept)) << "a request that fits reallocates nothing";

    buffer.release();
    EXPECT_FALSE(buffer.bitmap().IsOk());
    EXPECT_TRUE(buffer.ensureSize(10, 10, 24));
    EXPECT_EQ(buffer.bitmap().GetSize(), wxSize(10, 10));
}

TEST(OffscreenBitmap, AnEmptyAreaMakesNoBitmap)
{
    uw::OffscreenBitmap buffer;
    EXPECT_TRUE(buffer.ensureSize(0, 10, 24));
    EXPECT_FALSE(buffer.bitmap().IsOk());
    EXPECT_EQ(buffer.size(), wxSize(0, 0));
}

// A window whose client size the test sets without any size event, as when a size event
// never reaches the canvas->
class SizedWindow : public wxWindow
{
public:
    SizedWindow(wxWindow* parent, wxSize client) : wxWindow(parent, wxID_ANY), client(client)
    {
        SetBackgroundColour(*wxWHITE);
    }
    wxSize client;

protected:
    void DoGetClientSize(int* width, int* height) const override
    {
        if (width)
            *width = client.x;
        if (height)
            *height = client.y;
    }
};

const wxColour kBaseColour(200, 0, 0);
const wxColour kBaseMark(0, 160, 0);
const wxColour kOverlayFill(0, 0, 220);

// The base picture: red with a green square, so that a copied rectangle shows both.
void drawBase(wxDC& dc, wxSize size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBaseColour));
    dc.DrawRectangle(wxRect(size));
    dc.SetBrush(wxBrush(kBaseMark));
    dc.DrawRectangle(4, 4, 8, 8);
}

wxImage basePicture(wxSize size)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        drawBase(dc, size);
    }
    return bitmap.ConvertToImage();
}

wxString canvasPixelText(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
        .GetAsString(wxC2S_HTML_SYNTAX);
}

// Where two pictures first differ, for the failure message; empty when they are equal.
std::string firstDifference(const wxImage& actual, const wxImage& expected)
{
    if (actual.GetSize() != expected.GetSize())
        return "sizes differ";
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
            if (actual.GetRed(x, y) != expected.GetRed(x, y) ||
                actual.GetGreen(x, y) != expected.GetGreen(x, y) ||
                actual.GetBlue(x, y) != expected.GetBlue(x, y))
                return (wxString::Format("(%d, %d) is %s, expected %s", x, y, canvasPixelText(actual, x, y),
                                         canvasPixelText(expected, x, y)))
                    .ToStdString();
    return {};
}

void fill(wxImage& image, const wxRect& rect, const wxColour& colour)
{
    image.SetRGB(rect, colour.Red(), colour.Green(), colour.Blue());
}

class CanvasTest : public ShownFrameFixture
{
protected:
    void attach(wxSize client, bool withOverlay = true, bool eraseOnce = false)
    {
        window = new SizedWindow(frame, client);
        canvas = std::make_unique<uw::Canvas>();
        if (eraseOnce)
            canvas->setEraseBackgroundOnce();
        uw::Canvas::PaintDelegate overlay;
        if (withOverlay)
            overlay = [this](uw::OffscreenBitmap& image)
            {
                ++overlayRuns;
                wxMemoryDC dc(image.bitmap());
                if (overlayDraws)
                    overlayDraws(dc, image.size());
            };
        canvas->attach(
            window,
            [this](uw::OffscreenBitmap& image)
            {
                ++baseRuns;
                if (mapStoreInBase)
                    canvas->prepareUpload();
                wxMemoryDC dc(image.bitmap());
                baseDraws(dc, image.size());
            },
            overlay,
            [this]
            {
                ++keptAsked;
                return overlayKept;
            });
    }

    // Sizes the window and waits until its paint has reached the screen.
    void showAt(wxSize size)
    {
        window->client = size;
        window->SetSize(size);
        window->Refresh();
        window->Update();
        settle();
    }

    // What one paint puts on a context of the client's size.
    wxImage compose()
    {
        wxBitmap screen(window->client, 24);
        {
            wxMemoryDC dc(screen);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            canvas->paint(dc, false);
        }
        return screen.ConvertToImage();
    }

    // The first overlay run covers everything in blue and later runs draw nothing, so every
    // pixel of a later picture tells whether it was refreshed from the base.
    void coverOnceThenDrawNothing()
    {
        overlayDraws = [this](wxDC& dc, wxSize size)
        {
            if (overlayRuns > 1)
                return;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(kOverlayFill));
            dc.DrawRectangle(wxRect(size));
        };
    }

    wxImage covered(wxSize size)
    {
        wxImage image(size);
        fill(image, wxRect(size), kOverlayFill);
        return image;
    }

    SizedWindow* window = nullptr;
    std::unique_ptr<uw::Canvas> canvas;
    int baseRuns = 0;
    int overlayRuns = 0;
    std::function<void(wxDC&, wxSize)> overlayDraws;
    // What the owner answers when asked whether the overlay image still holds the frame.
    bool overlayKept = false;
    int keptAsked = 0;
    // The base delegate maps the screen store while it draws, as one waiting on helpers does.
    bool mapStoreInBase = false;
    std::function<void(wxDC&, wxSize)> baseDraws = drawBase;
};

TEST_F(CanvasTest, BaseAloneIsShownAndAnOverlayChangeRunsNoDelegate)
{
    attach({30, 20}, false);
    EXPECT_EQ(firstDifference(compose(), basePicture({30, 20})), "");
    canvas->invalidateOverlay();
    EXPECT_EQ(firstDifference(compose(), basePicture({30, 20})), "");
    EXPECT_EQ(baseRuns, 1);
}

TEST_F(CanvasTest, OverlayIsDrawnOverACopyOfTheBase)
{
    overlayDraws = [](wxDC& dc, wxSize)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kOverlayFill));
        dc.DrawRectangle(20, 0, 1, 20);
    };
    attach({30, 20});
    wxImage expected = basePicture({30, 20});
    fill(expected, wxRect(20, 0, 1, 20), kOverlayFill);
    EXPECT_EQ(firstDifference(compose(), expected), "");
    EXPECT_EQ(baseRuns, 1);
    EXPECT_EQ(overlayRuns, 1);

    compose();
    EXPECT_EQ(overlayRuns, 1) << "a paint with nothing stale draws nothing";
}

// The overlay's mark moves on every run, so a picture tells which run it shows.
TEST_F(CanvasTest, AnOverlayItsOwnerKeepsOverAnUnchangedBaseIsShownWithoutItsDelegate)
{
    const auto markAt = [](int run)
    {
        wxImage expected = basePicture({30, 20});
        fill(expected, wxRect(10 + run, 0, 1, 20), kOverlayFill);
        return expected;
    };
    const struct
    {
        const char* name;
        bool kept;
        std::function<void()> change;
        int asked;
        int shownRun;
    } cases[] = {
        {"kept after a base pass", true, [this] { canvas->invalidate(); }, 1, 1},
        {"not kept", false, [this] { canvas->invalidate(); }, 1, 2},
        {"a change of the overlay alone", true, [this] { canvas->invalidateOverlay(); }, 0, 2},
        {"a resize within the storage", true,
         [this]
         {
             window->client = wxSize(30, 19);
             compose();
             window->client = wxSize(30, 20);
         },
         0, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        baseRuns = overlayRuns = keptAsked = 0;
        overlayKept = c.kept;
        overlayDraws = [this](wxDC& dc, wxSize size)
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(kOverlayFill));
            dc.DrawRectangle(10 + overlayRuns, 0, 1, size.y);
        };
        attach({30, 20});
        EXPECT_EQ(firstDifference(compose(), markAt(1)), "");
        EXPECT_EQ(keptAsked, 0) << "a first pass has no overlay to keep";
        c.change();
        EXPECT_EQ(firstDifference(compose(), markAt(c.shownRun)), "");
        EXPECT_EQ(keptAsked, c.asked);
        window->Destroy();
    }
}

TEST_F(CanvasTest, StaleRectanglesAreRefreshedFromTheBase)
{
    const struct
    {
        const char* name;
        std::vector<wxRect> stale;
        wxRect refreshed; // empty: nothing
    } cases[] = {
        {"one rectangle", {{5, 5, 10, 10}}, {5, 5, 10, 10}},
        {"two rectangles refresh their union", {{2, 2, 4, 4}, {20, 15, 5, 5}}, {2, 2, 23, 18}},
        {"a rectangle of zero width adds nothing", {{2, 2, 4, 4}, {10, 10, 0, 5}}, {2, 2, 4, 4}},
        {"only empty rectangles", {{10, 10, 0, 5}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        baseRuns = overlayRuns = 0;
        coverOnceThenDrawNothing();
        attach({30, 25});
        compose();
        for (const wxRect& rect : c.stale)
            canvas->invalidateOverlayRect(rect);

        wxImage expected = covered({30, 25});
        if (!c.refreshed.IsEmpty())
            expected.Paste(basePicture({30, 25}).GetSubImage(c.refreshed), c.refreshed.x, c.refreshed.y);
        EXPECT_EQ(firstDifference(compose(), expected), "");
        EXPECT_EQ(baseRuns, 1);
        EXPECT_EQ(overlayRuns, 2);
        window->Destroy();
    }
}

// With an extent the overlay image is refreshed from the base only inside it, where it is new or
// stale, and shown only there: the base shows everywhere else.
TEST_F(CanvasTest, AnOverlayLimitedToAnExtentIsRefreshedAndShownOnlyInsideIt)
{
    const wxRect first(5, 5, 10, 10);
    const struct
    {
        const char* name;
        wxRect extent;
        std::function<void()> change;
        std::vector<wxRect> covered;
    } cases[] = {
        {"kept where not stale",
         first,
         [this] {
             canvas->invalidateOverlayRect({0, 0, 8, 8});
         },
         {{8, 5, 7, 10}, {5, 8, 3, 7}}},
        {"grown: the new part from the base",
         {5, 5, 20, 10},
         [this] {
             canvas->invalidateOverlayRect({0, 0, 2, 2});
         },
         {first}},
        {"moved: the base where it left",
         {12, 8, 10, 10},
         [this] {
             canvas->invalidateOverlayRect({0, 0, 2, 2});
         },
         {{12, 8, 3, 7}}},
        {"a base pass refreshes all of it", first, [this] { canvas->invalidate(); }, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        baseRuns = overlayRuns = 0;
        coverOnceThenDrawNothing();
        attach({30, 25});
        wxRegion extent(first);
        canvas->limitOverlayTo([&] { return extent; });
        wxImage expected = basePicture({30, 25});
        fill(expected, first, kOverlayFill);
        EXPECT_EQ(firstDifference(compose(), expected), "");
        extent = wxRegion(c.extent);
        c.change();
        expected = basePicture({30, 25});
        for (const wxRect& rect : c.covered)
            fill(expected, rect, kOverlayFill);
        EXPECT_EQ(firstDifference(compose(), expected), "");
        EXPECT_EQ(overlayRuns, 2);
        window->Destroy();
    }
}

// A paint into a bitmap copies the images by their pixels, a large one's rows shared with helper
// threads; a context that clips goes through the toolkit. Both show the frame where they draw.
TEST_F(CanvasTest, APaintIntoABitmapShowsTheFrameWhereTheContextDraws)
{
    const wxSize size(900, 700);
    const wxRect marks(100, 50, 300, 200);
    overlayDraws = [&](wxDC& dc, wxSize)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kOverlayFill));
        dc.DrawRectangle(marks);
    };
    attach(size);
    canvas->limitOverlayTo([&] { return wxRegion(wxRect(marks).Inflate(8)); });
    wxImage expected = basePicture(size);
    fill(expected, marks, kOverlayFill);
    EXPECT_EQ(firstDifference(compose(), expected), "") << "whole";

    const wxRect clip(50, 30, 200, 100);
    wxBitmap screen(size, 24);
    {
        wxMemoryDC dc(screen);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetClippingRegion(clip);
        canvas->paint(dc, false);
    }
    wxImage clipped(size);
    clipped.Paste(expected.GetSubImage(clip), clip.x, clip.y);
    EXPECT_EQ(firstDifference(screen.ConvertToImage(), clipped), "") << "clipped";
}

TEST_F(CanvasTest, AClientAreaWithoutWidthCallsNoDelegate)
{
    attach({0, 20});
    wxBitmap screen(10, 10, 24);
    wxMemoryDC dc(screen);
    canvas->paint(dc, false);
    EXPECT_EQ(baseRuns, 0);
    EXPECT_EQ(overlayRuns, 0);

    window->client = wxSize(10, 10);
    canvas->paint(dc, false);
    EXPECT_EQ(baseRuns, 1);
    EXPECT_EQ(overlayRuns, 1);
}

TEST_F(CanvasTest, NewOverlayStorageIsRefreshedWhole)
{
    coverOnceThenDrawNothing();
    attach({20, 10});
    compose();
    canvas->invalidateOverlayRect({2, 2, 3, 3});
    // The window grows past the storage with no size event reaching the canvas->
    window->client = wxSize(60, 40);
    EXPECT_EQ(firstDifference(compose(), basePicture({60, 40})), "");
    EXPECT_EQ(baseRuns, 2);
}

TEST_F(CanvasTest, TheFirstEraseOnlyPaintsTheContent)
{
    attach({30, 20}, false, true);
    EXPECT_NE(window->GetBackgroundStyle(), wxBG_STYLE_PAINT);

    wxBitmap screen(40, 20, 24);
    wxMemoryDC dc(screen);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    wxEraseEvent erase(window->GetId(), &dc);
    erase.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(erase);
    EXPECT_EQ(window->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_EQ(baseRuns, 1);
    dc.SelectObject(wxNullBitmap);
    wxImage expected(40, 20);
    fill(expected, wxRect(0, 0, 40, 20), *wxWHITE);
    expected.Paste(basePicture({30, 20}), 0, 0);
    EXPECT_EQ(firstDifference(screen.ConvertToImage(), expected), "");

    canvas->invalidate();
    wxEraseEvent later(window->GetId(), &dc);
    later.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(later);
    EXPECT_EQ(baseRuns, 1) << "later erase events do nothing";
}

TEST_F(CanvasTest, ThePaintEventShowsTheImage)
{
    overlayDraws = [](wxDC& dc, wxSize)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kOverlayFill));
        dc.DrawRectangle(25, 0, 3, 20);
    };
    attach({40, 20});
    window->SetSize(40, 20);
    settle();
    wxImage expected = basePicture({40, 20});
    fill(expected, wxRect(25, 0, 3, 20), kOverlayFill);
    EXPECT_EQ(firstDifference(capture(window).GetSubImage(wxRect(0, 0, 40, 20)), expected), "");
}

TEST_F(CanvasTest, ThePaintEventShowsTheBaseWithTheOverlayOverItsExtent)
{
    overlayDraws = [](wxDC& dc, wxSize size)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kOverlayFill));
        dc.DrawRectangle(wxRect(size));
    };
    attach({40, 20});
    canvas->limitOverlayTo([] { return wxRegion(wxRect(25, 0, 3, 20)); });
    window->SetSize(40, 20);
    settle();
    wxImage expected = basePicture({40, 20});
    fill(expected, wxRect(25, 0, 3, 20), kOverlayFill);
    EXPECT_EQ(firstDifference(capture(window).GetSubImage(wxRect(0, 0, 40, 20)), expected), "");
}

// What the display shows of the window's client area.
wxImage onScreen(wxWindow* window, wxSize size)
{
    return ulvo::testing::onScreen(window->GTKGetDrawingWindow(), size);
}

// Paints reach the screen as the images hold them: whole, in a piece over the frame already
// there, and whole again at a larger size.
TEST_F(CanvasTest, PaintsPutTheImagesOnTheScreen)
{
    std::vector<int> strips{25};
    overlayDraws = [&](wxDC& dc, wxSize size)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kOverlayFill));
        for (const int x : strips)
            dc.DrawRectangle(x, 0, 3, size.y);
    };
    const auto expected = [&](wxSize size)
    {
        wxImage image = basePicture(size);
        for (const int x : strips)
            fill(image, wxRect(x, 0, 3, size.y), kOverlayFill);
        return image;
    };
    attach({40, 20});
    showAt({40, 20});
    EXPECT_EQ(firstDifference(onScreen(window, {40, 20}), expected({40, 20})), "") << "whole";

    strips.push_back(5);
    canvas->invalidateOverlayRect(wxRect(5, 0, 3, 20));
    window->Update();
    settle();
    EXPECT_EQ(firstDifference(onScreen(window, {40, 20}), expected({40, 20})), "") << "a piece";

    showAt({60, 30});
    EXPECT_EQ(firstDifference(onScreen(window, {60, 30}), expected({60, 30})), "") << "larger";
}

// A store mapped while the base is drawn is the one the copy puts on the screen, and it still
// grows with the window; mapped outside a paint there is nothing to map it for.
TEST_F(CanvasTest, AStoreMappedWhileTheBaseIsDrawnShowsTheSameFrames)
{
    mapStoreInBase = true;
    attach({40, 20}, false);
    canvas->prepareUpload();
    showAt({40, 20});
    EXPECT_EQ(firstDifference(onScreen(window, {40, 20}), basePicture({40, 20})), "") << "first";

    showAt({60, 30});
    EXPECT_EQ(firstDifference(onScreen(window, {60, 30}), basePicture({60, 30})), "") << "larger";
}

// A frame too large for the toolkit's own upload is written into the store in bands of rows, here
// each on a thread of its own: every row of the screen shows its own colour.
TEST_F(CanvasTest, ALargeFrameWrittenInBandsShowsEveryRowInItsPlace)
{
    const wxSize size(600, 450);
    baseDraws = [](wxDC& dc, wxSize area)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int y = 0; y < area.y; ++y)
        {
            dc.SetBrush(wxBrush(wxColour(y % 256, y / 256 * 128, 90)));
            dc.DrawRectangle(0, y, area.x, 1);
        }
    };
    wxBitmap expected(size, 24);
    {
        wxMemoryDC dc(expected);
        baseDraws(dc, size);
    }
    std::size_t bands = 0;
    frame->SetClientSize(size + wxSize(20, 20));
    attach(size, false);
    canvas->setUploadRunEach(
        [&](std::size_t count, const std::function<void(std::size_t)>& job)
        {
            bands += count;
            runJobsOnThreads(count, job);
        });
    showAt(size);
    EXPECT_GT(bands, 1u);
    EXPECT_EQ(firstDifference(onScreen(window, size), expected.ConvertToImage()), "");
}

// A window sized before its first paint has its base image made ahead, for its last size only:
// the first frame shows the same pixels, and so do the frames after it.
TEST_F(CanvasTest, AnImageMadeBeforeTheFirstPaintShowsTheSameFrames)
{
    attach({390, 280}, false);
    window->SetSize(390, 280);
    showAt({300, 240});
    EXPECT_EQ(canvas->baseImage().capacity(), wxSize(300, 240));
    EXPECT_EQ(firstDifference(onScreen(window, {300, 240}), basePicture({300, 240})), "") << "first";

    showAt({340, 250});
    EXPECT_EQ(firstDifference(onScreen(window, {340, 250}), basePicture({340, 250})), "") << "larger";
}

} // namespace
