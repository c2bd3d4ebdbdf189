// The Dark and Print colours as a window paints them: dark backgrounds with light text, print
// white with black, both readable, judged by the relative luminance Python computes.
#include "theme_settings.h"

#include "python_oracle.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_colours.h"
#include "ulvo_predefinedgradients.h"
#include "ulvo_smartcolour.h"

#include <wx/dcclient.h>
#include <wx/panel.h>

#include <array>
#include <sstream>

namespace
{

// The order matters: the test picks texts and backgrounds by position, with texts at 1 and 3 and
// backgrounds at 0, 2 and 4.
constexpr std::array<const wchar_t*, 5> kSwatchKeys = {L"BaseBackground", L"BaseText", L"GraphBackground",
                                                       L"GraphText", L"GridBackground"};
constexpr std::array<const wchar_t*, 2> kSwatchThemes = {L"Dark-", L"Print-"};
// Five swatches of 40 by two rows of 50 fill the 200 by 100 panel exactly, so a change here must
// be matched in the panel and frame sizes.
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 50;

// One row per theme, one swatch per colour, each painted through its preference name.
class SwatchPanel : public wxPanel
{
public:
    explicit SwatchPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 100))
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    }

private:
    void paint()
    {
        wxPaintDC dc(this);
        for (std::size_t row = 0; row < kSwatchThemes.size(); ++row)
        {
            for (std::size_t column = 0; column < kSwatchKeys.size(); ++column)
            {
                const auto colour = ulvo::gui::wx::SmartColour::fromPreferenceName(
                    ulvo::String(kSwatchThemes[row]) + kSwatchKeys[column]);
                const wxColour painted = ulvo::gui::wx::toWxColour(colour.colour());
                dc.SetBrush(wxBrush(painted));
                // The outline gets the fill colour too; the default black pen would draw a border
                // around each swatch.
                dc.SetPen(wxPen(painted));
                dc.DrawRectangle(int(column) * kSwatchWidth, int(row) * kSwatchHeight, kSwatchWidth,
                                 kSwatchHeight);
            }
        }
    }
};

class ThemeSwatchTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // Gradients and themes have to be in place before the frame is shown, because painting
        // looks the colours up by name. The panel is created as a child of the frame, which
        // deletes it.
        ulvo::gui::wx::registerPredefinedGradients();
        // The process's user settings may already have built them; the names are the same.
        if (!ryn::installedThemes())
            ryn::constructThemes(themes);
        ShownFrameFixture::SetUp();
        frame->SetClientSize(200, 100);
        panel = new SwatchPanel(frame);
        settle();
    }

    ryn::ThemeArray themes;
    SwatchPanel* panel = nullptr;
};

TEST_F(ThemeSwatchTest, DarkAndPrintColoursAreReadableWhenPainted)
{
    const wxImage image = capture(panel);
    ASSERT_EQ(image.GetWidth(), 200);
    ASSERT_EQ(image.GetHeight(), 100);
    std::ostringstream input;
    for (std::size_t row = 0; row < kSwatchThemes.size(); ++row)
    {
        for (std::size_t column = 0; column < kSwatchKeys.size(); ++column)
        {
            // Samples the middle of a swatch, away from its edges: row 1, column 2 is read at
            // (100, 75).
            const int x = int(column) * kSwatchWidth + kSwatchWidth / 2;
            const int y = int(row) * kSwatchHeight + kSwatchHeight / 2;
            input << int(image.GetRed(x, y)) << ' ' << int(image.GetGreen(x, y)) << ' '
                  << int(image.GetBlue(x, y)) << '\n';
        }
    }
    const std::vector<std::string> lines =
        ryn::testing::runPythonOracle("app/theme/colour_oracle.py", "luminance", input.str());
    // Stops here on a short or long answer, since the loop below would otherwise index outside the
    // 2 by 5 table.
    ASSERT_EQ(lines.size(), 10u) << input.str();
    std::array<std::array<double, 5>, 2> luminance{};
    for (std::size_t i = 0; i < lines.size(); ++i)
        luminance[i / 5][i % 5] = std::stod(lines[i]);

    const std::array<bool, 5> isText = {false, true, false, true, false};
    for (std::size_t column = 0; column < kSwatchKeys.size(); ++column)
    {
        const std::string key = ulvo::String(kSwatchKeys[column]).utf8_string();
        if (isText[column])
        {
            EXPECT_GT(luminance[0][column], 0.8) << key;
            // Print text must be pure black and its backgrounds pure white, so these compare
            // exactly, while the dark theme only has to stay within bounds.
            EXPECT_EQ(luminance[1][column], 0.0) << key;
        }
        else
        {
            EXPECT_LT(luminance[0][column], 0.05) << key;
            EXPECT_EQ(luminance[1][column], 1.0) << key;
        }
    }
    // Each text against each background of its own theme.
    for (std::size_t theme = 0; theme < 2; ++theme)
    {
        for (std::size_t text : {1u, 3u})
        {
            for (std::size_t background : {0u, 2u, 4u})
            {
                const double light = std::max(luminance[theme][text], luminance[theme][background]);
                const double dark = std::min(luminance[theme][text], luminance[theme][background]);
                // The usual contrast ratio, with the lighter luminance on top. Print gives 1.05 /
                // 0.05 = 21; a dark pair that just meets the bounds above gives 0.85 / 0.10 = 8.5,
                // still over the required 7.
                EXPECT_GE((light + 0.05) / (dark + 0.05), 7.0) << theme << " " << text << " " << background;
            }
        }
    }
}

} // namespace
