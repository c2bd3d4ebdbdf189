/*
 * Checks the colours in which a MathScriptPanel really draws its text, and saves pictures of the
 * panel and of the whole editor for people to look at. The colour test captures the editor under a
 * light and a dark scheme, picks the strongest pixel of each token and asks whether it is the
 * scheme's colour blended over the background. The picture test places captures of the editor and
 * its pop-ups on one bitmap. Images are written when RYN_SHOT_FOLDER is set; the colour test runs
 * either way.
 */
#include "maths_gui_fixture.h"
#include "maths_matheditor.h"
#include "maths_scriptpanel.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_standarditemgrid.h"
#include "ulvo_gui_wx_transientwindow.h"

#include "modal_answer_hook.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <cstdlib>

namespace
{

using ulvo::gui::wx::CodeEditorColourScheme;

class ScriptPanelLookTest : public ryn::testing::MathGuiFixture
{
protected:
    static wxColour slotColour(const CodeEditorColourScheme& scheme, int slot)
    {
        const auto& c = scheme[slot].colour();
        return wxColour(c.red, c.green, c.blue);
    }
    // Sums the differences of the three channels, from 0 for equal colours to 765 between black
    // and white.
    static int distance(const wxColour& a, const wxColour& b)
    {
        return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
    }
    // The pixel of the rectangle that differs most from the background: a glyph pixel, covered
    // wholly or, in thin strokes, mostly.
    static wxColour glyphColour(const wxImage& image, const wxRect& rect, const wxColour& background)
    {
        // Starting from the background means that a rectangle without glyphs returns the
        // background itself, which isBlendOf then rejects with a coverage of 0.
        wxColour best = background;
        // GetBottom and GetRight name the last row and column inside the rectangle, hence the
        // inclusive comparisons.
        for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
            for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
                if (distance(pixel(image, x, y), background) > distance(best, background))
                    best = pixel(image, x, y);
        return best;
    }
    // Whether `drawn` is `expected` blended over the background with a coverage of at least half.
    static bool isBlendOf(const wxColour& drawn, const wxColour& expected, const wxColour& background)
    {
        const double d[3] = {double(drawn.Red() - background.Red()),
                             double(drawn.Green() - background.Green()),
                             double(drawn.Blue() - background.Blue())};
        const double e[3] = {double(expected.Red() - background.Red()),
                             double(expected.Green() - background.Green()),
                             double(expected.Blue() - background.Blue())};
        const double length = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        // Projects the drawn offset from the background onto the expected one. Over white with
        // blue expected, e is (-255, -255, 0); a drawn (127, 127, 255) gives d = (-128, -128, 0)
        // and a coverage of about 0.502, which passes. An expected colour equal to the background
        // has length 0 and counts as not covered, which also avoids dividing by zero.
        const double coverage = length > 0 ? (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / length : 0;
        // Measures what the blend does not explain, so a wrong hue fails even with enough
        // coverage. Red drawn where blue is expected, over white, has a coverage of 0.5 but a
        // residual of 127.5 + 127.5 + 255 = 510. The 30 allowed leaves room for rounding and
        // smoothing.
        double residual = 0;
        for (int c = 0; c < 3; ++c)
            residual += std::abs(d[c] - coverage * e[c]);
        return coverage >= 0.5 && residual <= 30;
    }
    // Takes the area in screen coordinates and paints the windows in the order given, so a later
    // one covers an earlier one.
    void saveScreen(const wxRect& area, const char* name, std::vector<wxWindow*> windows)
    {
        settle();
        // Each shown window where it stands on screen, pop-ups after the windows they belong to.
        wxBitmap bitmap(area.GetSize());
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxLIGHT_GREY_BRUSH);
        memory.Clear();
        for (wxWindow* window : windows)
        {
            // The completion pop-up or the call tip may not exist or may be hidden at this moment,
            // so callers can pass them regardless.
            if (!window || !window->IsShown())
                continue;
            wxBitmap shot;
            ulvo::gui::wx::captureWindow(window, shot);
            // Turns the window's screen position into a position inside the bitmap.
            const wxPoint at = window->GetScreenPosition() - area.GetPosition();
            memory.DrawBitmap(shot, at);
        }
        // The bitmap has to be released from the memory DC before it is converted.
        memory.SelectObject(wxNullBitmap);
        saveImage(bitmap.ConvertToImage(), name);
    }
    // The dark set as a dark desktop shows it: the test display's system colours are light.
    static CodeEditorColourScheme darkScheme()
    {
        CodeEditorColourScheme scheme;
        scheme.setDarkDefaults();
        scheme[CodeEditorColourScheme::Background] = ulvo::gui::wx::SmartColour("#1E1E1E");
        scheme[CodeEditorColourScheme::Margin] = ulvo::gui::wx::SmartColour("#2D2D2D");
        scheme[CodeEditorColourScheme::Text] = ulvo::gui::wx::SmartColour("#D4D4D4");
        return scheme;
    }
    static void saveImage(const wxImage& image, const char* name)
    {
        const char* folder = std::getenv("RYN_SHOT_FOLDER");
        if (!folder)
            return;
        // The handler is registered once per process and belongs to wxImage afterwards.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(wxString(folder) + "/" + name, wxBITMAP_TYPE_PNG);
    }
};

// One line holding every style: each token's glyphs take its scheme slot's colour.
TEST_F(ScriptPanelLookTest, EachStyleIsDrawnInItsSchemeSlotsColour)
{
    auto* panel = new ryn::MathScriptPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->SetSize(640, 200);
    frame->Layout();
    panel->setInfoProvider(&provider);
    // Plain ASCII, so an index in this string is also the byte position that the editor expects.
    const std::string line = "'RPM'[rpm] 42 speed*abs(PI) $1 $v x # note";
    panel->setText(ulvo::String::FromUTF8(line));
    // Token text, its slot.
    const std::pair<const char*, int> tokens[] = {
        {"'RPM'", 3}, {"[rpm]", 5}, {"42", 6}, {"speed", 7}, {"*", 8},  {"abs", 10},   {"(", 2},
        {"PI", 11},   {"$", 12},    {"1", 12}, {"v", 12},    {"x", 12}, {"# note", 9},
    };
    // The same panel takes both schemes in turn, so colours kept from the light pass would fail
    // the dark one.
    for (const bool dark : {false, true})
    {
        SCOPED_TRACE(dark ? "dark" : "light");
        CodeEditorColourScheme scheme;
        if (dark)
            scheme = darkScheme();
        else
            scheme.setLightDefaults();
        panel->setColourScheme(scheme);
        // Styles the whole text now instead of waiting for a paint, so that the capture sees
        // finished styles.
        panel->editor().Colourise(0, -1);
        panel->editor().Refresh();
        settle();
        const wxImage image = capture(&panel->editor());
        const wxColour background = slotColour(scheme, CodeEditorColourScheme::Background);
        const int height = panel->editor().TextHeight(0);
        std::size_t from = 0;
        for (const auto& [token, slot] : tokens)
        {
            const std::size_t start = line.find(token, from);
            ASSERT_NE(start, std::string::npos);
            from = start + std::strlen(token);
            const wxPoint left = panel->editor().PointFromPosition(static_cast<int>(start));
            const wxPoint right = panel->editor().PointFromPosition(static_cast<int>(from));
            // Runs from the token's left edge to the left edge of what follows. The last column is
            // right.x - 1, which keeps the neighbour's glyphs out.
            const wxRect rect(left.x, left.y, right.x - left.x, height);
            const wxColour found = glyphColour(image, rect, background);
            // A failing token does not end the test, so the others are still checked and the
            // picture is still saved.
            EXPECT_TRUE(isBlendOf(found, slotColour(scheme, slot), background))
                << token << " drawn " << found.GetAsString(wxC2S_HTML_SYNTAX) << " for slot " << slot << " "
                << slotColour(scheme, slot).GetAsString(wxC2S_HTML_SYNTAX);
        }
        saveImage(image, dark ? "panel_dark.png" : "panel_light.png");
    }
}

// Pictures of the whole editor for people to look at: errors listed, the completion list and a
// call tip. Only drawn when RYN_SHOT_FOLDER names a folder.
TEST_F(ScriptPanelLookTest, EditorPictures)
{
    if (!std::getenv("RYN_SHOT_FOLDER"))
        GTEST_SKIP() << "RYN_SHOT_FOLDER is not set";
    for (const int mode : {0, 1})
    {
        // The theme is set before the editor is created, so its windows are built under it.
        ulvo::gui::wx::App::setThemeMode(mode);
        auto* editor = new ryn::MathEditor(frame, L"Edit Channel", nullptr, ryn::MathEditor::kChannelFields);
        editor->setMathInfoProvider(&provider);
        editor->setName(L"Wheel Speed Ratio");
        // The script holds two mistakes on purpose, sqrt with two arguments and the unknown
        // channel 'Nowhere', so that the error list has rows to show.
        editor->setScript(L"# ratio of engine to road speed\n$r = 'Engine Speed' / 'Speed'[km/h];\n"
                          L"sqrt($r, 2) * 'Nowhere' + Gain");
        editor->checkScript();
        if (mode == 1)
            editor->scriptPanel().setColourScheme(darkScheme());
        editor->Show();
        editor->SetPosition(wxPoint(20, 20));
        settle();
        // Starts at the screen's origin and is larger than the editor, which stands at (20, 20),
        // to leave room for pop-ups that reach past its edges.
        const wxRect area(0, 0, editor->GetSize().x + 120, editor->GetSize().y + 200);
        ryn::MathScriptPanel& panel = editor->scriptPanel();
        // Looks the windows up again at each call, because the pop-up and the call tip come and go
        // between pictures.
        const auto shown = [&]() -> std::vector<wxWindow*> {
            return {editor, panel.editor().completionHandler().popupWindow(), panel.editor().callTip()};
        };
        saveScreen(area, mode ? "editor_errors_dark.png" : "editor_errors_light.png", shown());
        panel.editor().GotoPos(panel.editor().GetLength());
        type(panel.editor(), L" + 'En");
        pressCtrlSpace(panel.editor());
        settle();
        EXPECT_TRUE(panel.editor().isCompletionShown()) << ulvo::toUtf8(panel.text());
        saveScreen(area, mode ? "editor_completion_dark.png" : "editor_completion_light.png", shown());
        // Without this the quote typed next would accept the selected entry instead of just ending
        // the name.
        panel.cancelCompletion();
        type(panel.editor(), L"' * max(1, ");
        settle();
        saveScreen(area, mode ? "editor_calltip_dark.png" : "editor_calltip_light.png", shown());
        // The editor is gone before the next pass changes the theme and builds another.
        editor->Destroy();
        runPosted();
    }
    // The theme mode belongs to the application, so it is set back for tests that run later in the
    // process.
    ulvo::gui::wx::App::setThemeMode(0);
}

} // namespace
