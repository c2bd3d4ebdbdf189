/*
 * Checks the wxWidgets side of the colour code: conversion between wxColour and Colour, system
 * colours read through the application, and gradients painted on a device context or written into
 * an image. The gradient tests share a fixture that paints on an off-screen bitmap and hands back
 * its pixels, which are compared with what colourAt() gives for the matching position. They
 * therefore test where each colour lands and take the interpolation as given. The system colour
 * test makes its own application and tears it down before its last check.
 */
#include "ulvo_colourgroups.h"
#include "ulvo_gradient.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_smartcolour.h"

#include "app_beside_suite.h"
#include "colour_printer.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::Gradient;
using ulvo::gui::wx::SmartColour;

// Gives the signal connection an owner, so that the test can drop it again through
// disconnectReceiver().
struct ColoursTestReceiver : ulvo::GuardedObject
{
};

TEST(ContrastingTextColour, BlackOnLightAndWhiteOnDark)
{
    // The two greys pin the switching point: 128 still gets black text, 127 already gets white.
    const struct
    {
        wxColour background;
        wxColour text;
    } cases[] = {
        {*wxWHITE, *wxBLACK},
        {*wxBLACK, *wxWHITE},
        {wxColour(128, 128, 128), *wxBLACK},
        {wxColour(127, 127, 127), *wxWHITE},
        {wxColour(0, 0, 255), *wxWHITE},
        {wxColour(255, 255, 0), *wxBLACK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::gui::wx::contrastingTextColour(c.background), c.text) << c.background.GetAsString();
}

TEST(SmartColourToolkit, FixedFromAndToTheToolkitsColour)
{
    // The alpha of 128 must survive the conversion in both directions, so it is deliberately not
    // the opaque 255.
    const wxColour half(10, 20, 30, 128);
    SmartColour colour(half);
    EXPECT_EQ((Colour{10, 20, 30, 128}), colour.colour());
    EXPECT_EQ(colour.colour(), colour.defaultColour());
    EXPECT_EQ(nullptr, colour.source());

    // Built from an index rather than a colour; setting a fixed colour must leave no source
    // behind. A wxColour given without alpha is opaque, hence the 255 expected below.
    SmartColour following(5);
    following.setColour(wxColour(1, 2, 3));
    EXPECT_EQ(nullptr, following.source());
    EXPECT_EQ((Colour{1, 2, 3, 255}), following.colour());
    EXPECT_EQ(half, ulvo::gui::wx::toWxColour(Colour{10, 20, 30, 128}));
}

// The application reads system colours from the toolkit and tells the colour system once per
// change, from the top window only.
TEST(SmartColourToolkit, SystemColoursComeFromTheToolkitAndChangesFromTheTopWindow)
{
    AppBesideSuite<ulvo::gui::wx::App> app;
    app.makeCurrent();
    EXPECT_EQ(ulvo::gui::wx::fromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)),
              SmartColour(wxSYS_COLOUR_HIGHLIGHT).colour());
    // wxSYS_COLOUR_MAX is one past the last valid index, so the lookup has to answer with a
    // default Colour.
    EXPECT_EQ(Colour(), ulvo::gui::wx::toolkitSystemColour(wxSYS_COLOUR_MAX));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "colours");
    auto* child = new wxWindow(frame, wxID_ANY);
    // The frame must be the top window before the events are sent, because the application reacts
    // to that window's event alone.
    app->SetTopWindow(frame);
    ColoursTestReceiver receiver;
    int changes = 0;
    ulvo::gui::wx::systemColoursChanged.connect(&receiver, [&changes] { ++changes; });
    wxSysColourChangedEvent toFrame;
    // ProcessWindowEvent() handles the event before it returns, so the counter can be read at once
    // without running an event loop.
    frame->ProcessWindowEvent(toFrame);
    EXPECT_EQ(1, changes);
    wxSysColourChangedEvent toChild;
    child->ProcessWindowEvent(toChild);
    EXPECT_EQ(1, changes);

    // The signal lives at namespace scope and outlasts this test, while the slot holds a reference
    // to the local counter. It has to be disconnected before both go out of scope.
    ulvo::gui::wx::systemColoursChanged.disconnectReceiver(&receiver);
    frame->Destroy();
    app.reset();
    // Without an application the colour system falls back to black.
    EXPECT_EQ(Colour(), SmartColour(wxSYS_COLOUR_HIGHLIGHT).colour());
}

class GradientDrawing : public ::testing::Test
{
protected:
    GradientDrawing()
        : m_gradient(Gradient::Stop(SmartColour(Colour{0, 0, 0}), 0.3),
                     Gradient::Stop(SmartColour(Colour{255, 255, 255}), 0.5))
    {
        // Black and white alone would give equal red, green and blue everywhere. This stop makes
        // the channels differ, so that swapped channels show up in the comparisons.
        m_gradient.addStop(Gradient::Stop(SmartColour(Colour{200, 40, 0}), 0.5), 0.5);
    }

    // Draws on a bitmap cleared to the marker colour and returns its pixels.
    template<class Draw>
    static wxImage drawn(int width, int height, Draw draw)
    {
        wxBitmap bitmap(width, height, 24);
        {
            // The inner block ends the device context's life before the bitmap is converted: a
            // bitmap should not be read while it is still selected into a memory DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(kMarker));
            dc.Clear();
            draw(dc);
        }
        return bitmap.ConvertToImage();
    }

    Colour expectedAt(double x) const { return m_gradient.colourAt(x); }

    static Colour pixel(const wxImage& image, int x, int y)
    {
        return Colour{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }

    // The toolkit's renderer rounds colours its own way and softens outlines a little.
    static ::testing::AssertionResult near(const Colour& expected, const Colour& actual, int tolerance = 2)
    {
        // The largest difference of the three channels decides, and alpha is left out. Expected
        // (100, 100, 100) against (101, 98, 103) gives 3, which fails the default tolerance of 2.
        const int worst =
            std::max({std::abs(expected.red - actual.red), std::abs(expected.green - actual.green),
                      std::abs(expected.blue - actual.blue)});
        if (worst <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << ::testing::PrintToString(expected) << " drawn as " << ::testing::PrintToString(actual);
    }

    // Pixels that still have this colour after drawing were not painted.
    static inline const wxColour kMarker{1, 2, 3};
    Gradient m_gradient;
};

TEST_F(GradientDrawing, EachDirectionDrawsOneLinePerPixel)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 8;
    const struct
    {
        // 1 runs left to right, 3 right to left, 2 top to bottom and 0 bottom to top. The position
        // is the pixel's distance from the starting edge divided by the full length, so it begins
        // at 0 and never reaches 1: across 16 pixels the last is at 15/16 = 0.9375.
        int direction;
        // The gradient position of pixel (x, y).
        double (*position)(int x, int y);
    } cases[] = {
        {1, [](int x, int) { return double(x) / kWidth; }},
        {3, [](int x, int) { return double(kWidth - 1 - x) / kWidth; }},
        {2, [](int, int y) { return double(y) / kHeight; }},
        {0, [](int, int y) { return double(kHeight - 1 - y) / kHeight; }},
    };
    for (const auto& c : cases)
    {
        const wxImage image = drawn(
            kWidth, kHeight, [&](wxDC& dc) { m_gradient.draw(dc, 0, 0, kWidth, kHeight, c.direction); });
        // ASSERT stops at the first wrong pixel instead of reporting up to 128 of them for one
        // direction.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_TRUE(near(expectedAt(c.position(x, y)), pixel(image, x, y)))
                    << "direction " << c.direction << " at " << x << "," << y;
    }
    // 4 is none of the directions above, and drawing with it must leave the cleared background as
    // it was.
    const wxImage untouched =
        drawn(kWidth, kHeight, [&](wxDC& dc) { m_gradient.draw(dc, 0, 0, kWidth, kHeight, 4); });
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(ulvo::gui::wx::fromWxColour(kMarker), pixel(untouched, x, kHeight / 2)) << x;
}

TEST_F(GradientDrawing, SwatchHasAnOutlineAroundALeftToRightGradient)
{
    const wxColour outline(0, 0, 255);
    const wxImage image =
        drawn(12, 6, [&](wxDC& dc) { m_gradient.drawSwatch(dc, wxRect(0, 0, 12, 6), outline); });
    const Colour blue{0, 0, 255};
    // The outline is one pixel wide. Its tolerance is 24 instead of 2 because the renderer may
    // blend it slightly with its surroundings.
    for (int x = 0; x < 12; ++x)
    {
        EXPECT_TRUE(near(blue, pixel(image, x, 0), 24));
        EXPECT_TRUE(near(blue, pixel(image, x, 5), 24));
    }
    for (int y = 0; y < 6; ++y)
    {
        EXPECT_TRUE(near(blue, pixel(image, 0, y), 24));
        EXPECT_TRUE(near(blue, pixel(image, 11, y), 24));
    }
    // The gradient fills only the ten columns inside the outline, so its positions count from
    // column 1: x = 1 is at 0 and x = 10 at 0.9.
    for (int x = 1; x < 11; ++x)
        EXPECT_TRUE(near(expectedAt(double(x - 1) / 10), pixel(image, x, 3))) << x;
}

TEST_F(GradientDrawing, ImageRowsRepeatTheColourOfEachColumn)
{
    wxImage image(10, 3);
    // No renderer takes part here, so the colours are compared exactly and not with a tolerance.
    m_gradient.fillImage(image);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(expectedAt(double(x) / 10), pixel(image, x, y)) << x << "," << y;
}

} // namespace
