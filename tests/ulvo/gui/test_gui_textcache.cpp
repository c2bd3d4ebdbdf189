#include "ulvo_gui_wx_textcache.h"

#include "ulvo_colourgroups.h"
#include "ulvo_gui_app.h"

#include "app_beside_suite.h"
#include "same_pixels.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace
{

using ulvo::String;
using ulvo::gui::wx::TextCache;
using ulvo::testing::samePixels;

const wxColour kInk(200, 30, 60);

int inkPixels(const wxImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ink += image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
    return ink;
}

struct Drawing
{
    std::function<void(wxDC&)> prepare;
    double scale = 1;
};

// White bitmaps with the text drawn at (x, y) by `draw`, once and then again, so a cache draws the
// first from what it makes and the second from what it kept.
std::pair<wxImage, wxImage> drawn(const Drawing& setup, const std::function<void(wxDC&)>& draw)
{
    wxImage images[2];
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(wxSize(240, 120), setup.scale, 24);
    for (wxImage& image : images)
    {
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            if (setup.prepare)
                setup.prepare(dc);
            draw(dc);
        }
        image = bitmap.ConvertToImage();
    }
    return {images[0], images[1]};
}

// Drawn from the cache, a text has the pixels the toolkit draws for it laid out afresh: in each
// font, rotated, at twice the scale, with a device origin, in a translucent colour, and where the
// cache leaves the drawing to the toolkit.
TEST(TextCacheTest, DrawsThePixelsOfATextLaidOutAfresh)
{
    const wxFont fonts[] = {*wxNORMAL_FONT, wxFont(wxFontInfo(15).Bold()), wxFont(wxFontInfo(10).Italic()),
                            wxFont(wxFontInfo(11).Underlined())};
    // Kerned pairs, a ligature, characters past the Latin ones, marks that sit on their letter.
    const String texts[] = {L"Engine speed", L"0050000.3 km/h", L"\u0394p \u00b0C \u2026", L"Wj",
                            L"AVATAR To yo", L"office fit",     L"e\u0301 a\u0308"};
    struct Case
    {
        const char* name;
        Drawing setup;
        double degrees;
        wxColour colour;
    };
    const Case cases[] = {
        {"plain", {}, 0, kInk},
        {"device origin", {[](wxDC& dc) { dc.SetDeviceOrigin(3, 2); }}, 0, kInk},
        {"clipped",
         {[](wxDC& dc)
          {
              dc.SetDeviceOrigin(3, 2);
              dc.SetClippingRegion(wxRect(12, 24, 50, 7));
          }},
         0,
         kInk},
        {"translucent", {}, 0, wxColour(20, 90, 200, 100)},
        {"light on dark, as the dark theme draws",
         {[](wxDC& dc)
          {
              dc.SetBackground(wxBrush(wxColour(30, 32, 36)));
              dc.Clear();
          }},
         0,
         wxColour(230, 230, 225)},
        {"twice the scale", {{}, 2}, 0, kInk},
        {"a quarter turn", {}, 90, kInk},
        {"a quarter turn at twice the scale", {{}, 2}, 90, kInk},
        {"half a step scaled", {[](wxDC& dc) { dc.SetUserScale(1.5, 1.5); }}, 0, kInk},
        {"solid background", {[](wxDC& dc) { dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID); }}, 0, kInk},
    };
    for (const Case& c : cases)
        for (const wxFont& font : fonts)
            for (const String& text : texts)
            {
                TextCache cache;
                const auto setup = [&](wxDC& dc)
                {
                    dc.SetFont(font);
                    dc.SetTextForeground(c.colour);
                    dc.SetTextBackground(*wxYELLOW);
                };
                const int y = c.degrees == 0 ? 20 : 110;
                const auto fresh = drawn(c.setup,
                                         [&](wxDC& dc)
                                         {
                                             setup(dc);
                                             if (c.degrees == 0)
                                                 dc.DrawText(text, 7, y);
                                             else
                                                 dc.DrawRotatedText(text, 7, y, c.degrees);
                                         });
                const auto cached = drawn(c.setup,
                                          [&](wxDC& dc)
                                          {
                                              setup(dc);
                                              if (c.degrees == 0)
                                                  cache.draw(dc, text, 7, y);
                                              else
                                                  cache.drawRotated(dc, text, 7, y, c.degrees);
                                          });
                EXPECT_GT(inkPixels(fresh.first), 20) << c.name;
                EXPECT_TRUE(samePixels(cached.first, fresh.first))
                    << "made: " << c.name << " " << text << " " << font.GetNativeFontInfoDesc();
                EXPECT_TRUE(samePixels(cached.second, fresh.second))
                    << "kept: " << c.name << " " << text << " " << font.GetNativeFontInfoDesc();
                wxBitmap bitmap(10, 10, 24);
                wxMemoryDC dc(bitmap);
                setup(dc);
                if (c.setup.prepare)
                    c.setup.prepare(dc);
                EXPECT_EQ(cache.extent(dc, text), dc.GetTextExtent(text)) << c.name << " " << text;
            }
}

// Extent then draw of one text is one miss and one hit; a font, colour, scale or turn of its own
// is an entry of its own; a text drawn again is a hit.
TEST(TextCacheTest, CountsHitsAndMissesOverAScriptedSequence)
{
    TextCache cache;
    wxBitmap bitmap(200, 60, 24);
    wxBitmap doubled;
    doubled.CreateWithDIPSize(wxSize(200, 60), 2, 24);
    wxMemoryDC dc(bitmap);
    wxMemoryDC doubledDc(doubled);
    const wxFont font = *wxNORMAL_FONT;
    const wxFont bold = wxFont(wxFontInfo(font.GetPointSize()).Bold());
    struct Step
    {
        const char* name;
        std::function<void()> act;
        std::size_t hits;
        std::size_t misses;
        std::size_t entries;
    };
    const Step steps[] = {
        {"measured", [&] { cache.extent(dc, font, kInk, L"120 km/h"); }, 0, 1, 1},
        {"then drawn", [&] { cache.draw(dc, font, kInk, L"120 km/h", 4, 4); }, 1, 1, 1},
        {"another colour", [&] { cache.draw(dc, font, *wxBLUE, L"120 km/h", 4, 4); }, 1, 2, 2},
        {"another text", [&] { cache.draw(dc, font, kInk, L"121 km/h", 4, 4); }, 1, 3, 3},
        {"an equal font made apart",
         [&] { cache.draw(dc, wxFont(font.GetNativeFontInfoDesc()), kInk, L"121 km/h", 4, 4); }, 2, 3, 3},
        {"a bold font", [&] { cache.draw(dc, bold, kInk, L"121 km/h", 4, 4); }, 2, 4, 4},
        {"twice the scale", [&] { cache.draw(doubledDc, font, kInk, L"121 km/h", 4, 4); }, 2, 5, 5},
        {"turned", [&] { cache.drawRotated(dc, font, kInk, L"121 km/h", 4, 50, 90); }, 2, 6, 6},
        {"turned again", [&] { cache.drawRotated(dc, font, kInk, L"121 km/h", 9, 55, 90); }, 3, 6, 6},
        {"the first again", [&] { cache.draw(dc, font, kInk, L"120 km/h", 30, 10); }, 4, 6, 6},
        {"an empty text is not kept", [&] { cache.draw(dc, font, kInk, L"", 30, 10); }, 4, 6, 6},
        {"two lines are not kept", [&] { cache.draw(dc, font, kInk, L"a\nb", 30, 10); }, 4, 6, 6},
    };
    for (const Step& step : steps)
    {
        step.act();
        EXPECT_EQ(cache.hits(), step.hits) << step.name;
        EXPECT_EQ(cache.misses(), step.misses) << step.name;
        EXPECT_EQ(cache.size(), step.entries) << step.name;
    }
    EXPECT_GT(cache.bytes(), 0u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

// The bytes never pass the bound: the least recently drawn text goes first, and a text whose
// image alone passes it is drawn without being kept.
TEST(TextCacheTest, EvictsTheLeastRecentlyUsedAtTheByteBound)
{
    wxBitmap bitmap(400, 100, 24);
    wxMemoryDC dc(bitmap);
    const wxFont font = wxFont(wxFontInfo(12));
    TextCache cache(48 * 1024);
    const auto text = [](int i) { return String(L"value " + std::to_wstring(1000 + i)); };
    constexpr int kDrawn = 400;
    for (int i = 0; i < kDrawn; ++i)
    {
        cache.draw(dc, font, kInk, text(i), 0, 0);
        ASSERT_LE(cache.bytes(), cache.capacity()) << i;
    }
    const int kept = static_cast<int>(cache.size());
    ASSERT_GT(kept, 4);
    ASSERT_LT(kept, kDrawn);
    const int oldest = kDrawn - kept;
    std::size_t misses = cache.misses();
    cache.draw(dc, font, kInk, text(oldest), 0, 0);
    cache.draw(dc, font, kInk, text(kDrawn - 1), 0, 0);
    EXPECT_EQ(cache.misses(), misses) << "the texts drawn last are kept";
    cache.draw(dc, font, kInk, text(kDrawn), 0, 0);
    cache.draw(dc, font, kInk, text(oldest), 0, 0);
    EXPECT_EQ(cache.misses(), misses + 1) << "a text drawn again is kept over older ones";
    cache.draw(dc, font, kInk, text(oldest - 1), 0, 0);
    EXPECT_EQ(cache.misses(), misses + 2) << "the oldest went";

    const String wide(std::wstring(300, L'W'));
    const std::size_t before = cache.size();
    cache.draw(dc, wxFont(wxFontInfo(60)), kInk, wide, 0, 0);
    EXPECT_LE(cache.size(), before);
    EXPECT_LE(cache.bytes(), cache.capacity());
}

// A cycle of large values that fits the bound as coverage keeps hitting once drawn again and
// again, as a gauge shows when the cursor goes back and forth: they are not turned into colour
// images that would no longer fit.
TEST(TextCacheTest, ACycleOfLargeTextsThatFitsKeepsHitting)
{
    wxBitmap bitmap(400, 200, 24);
    wxMemoryDC dc(bitmap);
    const wxFont large = wxFont(wxFontInfo(48));
    TextCache cache(256 * 1024);
    const auto cycle = [&]
    {
        for (int value = 100; value < 124; ++value)
            cache.draw(dc, large, kInk, String(std::to_wstring(value)), 0, 0);
    };
    cycle();
    cycle();
    const std::size_t misses = cache.misses();
    cycle();
    EXPECT_EQ(cache.misses(), misses);
    EXPECT_LE(cache.bytes(), cache.capacity());
}

// A theme switch and a DPI change empty the shared cache, so every text is laid out again.
TEST(TextCacheTest, TheSharedCacheEmptiesOnAThemeOrDpiChange)
{
    AppBesideSuite<ulvo::gui::wx::App> app;
    app.makeCurrent();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "texts");
    app->SetTopWindow(frame);
    TextCache& cache = TextCache::shared();
    wxBitmap bitmap(200, 60, 24);
    const String texts[] = {L"1", L"22", L"333"};
    const auto drawAll = [&]
    {
        wxMemoryDC dc(bitmap);
        for (const String& text : texts)
            cache.draw(dc, *wxNORMAL_FONT, kInk, text, 2, 2);
    };
    const std::function<void()> changes[] = {
        [] { ulvo::gui::wx::systemColoursChanged(); },
        [&]
        {
            wxSysColourChangedEvent event;
            frame->ProcessWindowEvent(event);
        },
        [&]
        {
            wxDPIChangedEvent event(wxSize(96, 96), wxSize(192, 192));
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
        },
    };
    for (const auto& change : changes)
    {
        drawAll();
        ASSERT_GE(cache.size(), 3u);
        change();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(cache.bytes(), 0u);
        const std::size_t misses = cache.misses();
        drawAll();
        EXPECT_EQ(cache.misses(), misses + 3);
    }
    frame->Destroy();
    app.reset();
    cache.clear();
}

} // namespace
