/*
 * Checks how a font choice is described, resolved against a default font, stored as XML and fitted
 * to a pixel height, and how large a button without a label stays. Selections are set field by
 * field and judged through describe() and resolve(), which take the default font as their
 * argument. The round trip goes through saved() and loaded(), which have to enter the same "font"
 * element. The expected texts name DejaVu Sans and DejaVu Serif, so both faces must be installed
 * where the tests run.
 */
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselection.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

TEST(FontStyleText, WordsForSlantAndWeight)
{
    struct Case
    {
        int style;
        int weight;
        const char* text;
    };
    // Weight 700 reads as bold, while 600 and 300 add no word. A slant does not count as italic:
    // wxFONTSTYLE_SLANT at 400 gives "Normal".
    const Case cases[] = {
        {wxFONTSTYLE_NORMAL, 400, "Normal"}, {wxFONTSTYLE_NORMAL, 700, "Bold"},
        {wxFONTSTYLE_ITALIC, 400, "Italic"}, {wxFONTSTYLE_ITALIC, 700, "Bold Italic"},
        {wxFONTSTYLE_SLANT, 400, "Normal"},  {wxFONTSTYLE_NORMAL, 600, "Normal"},
        {wxFONTSTYLE_ITALIC, 300, "Italic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::fontStyleText(uw::FontStyle{c.style, c.weight}), c.text) << c.style << "/" << c.weight;
}

class FontSelectionTest : public ShownFrameFixture
{
protected:
    wxFont base{wxFontInfo(10).FaceName("DejaVu Sans")};
    wxFont serif{wxFontInfo(10).FaceName("DejaVu Serif")};

    // serialize() is the same call that fills a selection in loaded(), so it works on a copy here
    // and callers can pass a const object.
    static String saved(uw::FontSelection selection)
    {
        ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
        archive.enterChild(L"font");
        selection.serialize(archive);
        archive.leaveChild();
        String text;
        archive.toString(text, false);
        return text;
    }

    static uw::FontSelection loaded(const String& text, std::vector<String>* messages = nullptr)
    {
        uw::FontSelection selection;
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        archive.fromString(text);
        // Connected before serialize() runs, because a missing face is reported while the
        // selection is being read. The handler keeps the bare pointer, so the vector has to
        // outlive the loading.
        if (messages)
            archive.messages().connect([messages](const String& m) { messages->push_back(m); });
        archive.enterChild(L"font");
        selection.serialize(archive);
        return selection;
    }
};

TEST_F(FontSelectionTest, DescribeAndResolveFollowTheSwitches)
{
    uw::FontSelection selection;
    EXPECT_EQ(selection.describe(base), "Default: DejaVu Sans (Normal)");
    EXPECT_EQ(selection.resolve(base).GetFaceName(), "DejaVu Sans");

    selection.font = serif;
    // With the default face switched off the serif font supplies the name, but the 700 italic set
    // next stays without effect until defaultStyle is switched off too.
    selection.defaultFace = false;
    selection.weight = 700;
    selection.style = wxFONTSTYLE_ITALIC;
    // The default style is that of the default font, however the selection is set.
    EXPECT_EQ(selection.describe(base), "DejaVu Serif (Normal)");
    selection.defaultStyle = false;
    EXPECT_EQ(selection.describe(base), "DejaVu Serif (Bold Italic)");
    const wxFont resolved = selection.resolve(base);
    EXPECT_EQ(resolved.GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(resolved.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(resolved.GetStyle(), wxFONTSTYLE_ITALIC);

    // An invalid font falls back to the default face even though defaultFace is still false. The
    // style switch works on its own, so "Bold Italic" stays in the description.
    selection.font = wxFont();
    EXPECT_EQ(selection.describe(base), "Default: DejaVu Sans (Bold Italic)");
    EXPECT_EQ(selection.resolve(base).GetFaceName(), "DejaVu Sans");
}

TEST_F(FontSelectionTest, ArchiveRoundTripAndMissingFace)
{
    uw::FontSelection selection;
    selection.font = serif;
    selection.defaultFace = false;
    selection.defaultStyle = false;
    selection.weight = 700;
    selection.style = wxFONTSTYLE_ITALIC;
    const String text = saved(selection);
    // Weight and style are stored as words, not numbers: 700 becomes "bold". The replacements
    // further down rely on exactly this spelling.
    EXPECT_NE(text.Find("<weight>bold</weight>"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("<style>italic</style>"), wxNOT_FOUND) << text;

    const uw::FontSelection back = loaded(text);
    EXPECT_FALSE(back.defaultFace);
    EXPECT_FALSE(back.defaultStyle);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.style, wxFONTSTYLE_ITALIC);
    ASSERT_TRUE(back.font.IsOk());
    EXPECT_EQ(back.font.GetFaceName(), "DejaVu Serif");

    std::vector<String> messages;
    String missing = text;
    // The saved text is edited to name a face that is not installed and a weight word that is not
    // known. Loading then turns the default face on, leaves the font invalid and reads the weight
    // as 400. The single expected message shows that the unknown weight is not reported.
    missing.Replace("DejaVu Serif", "No Such Face 42");
    missing.Replace("<weight>bold</weight>", "<weight>heavy</weight>");
    const uw::FontSelection fallback = loaded(missing, &messages);
    EXPECT_TRUE(fallback.defaultFace);
    EXPECT_FALSE(fallback.font.IsOk());
    EXPECT_EQ(fallback.weight, 400);
    EXPECT_EQ(messages, std::vector<String>{"Font face not found: No Such Face 42, using default face."});

    // An empty face resolves to the default font although the default face is off.
    String empty = text;
    empty.Replace("DejaVu Serif", "");
    const uw::FontSelection none = loaded(empty, &messages);
    EXPECT_FALSE(none.defaultFace);
    EXPECT_EQ(none.resolve(base).GetFaceName(), "DejaVu Sans");
    // The same vector is passed again, so a count still at one means that the empty face added no
    // message.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FontSelectionTest, FittedFontIsTheLargestThatFitsAndNeverBelowFourPoints)
{
    // A fixed 96 DPI keeps the ratio of points to pixels the same on each machine. The source is
    // declared before the scope that refers to it, so it is destroyed after it.
    const uw::FixedDpiSource dpi(96);
    const uw::ScopedDpiSource scope(dpi);
    wxDC& dc = uw::screenDC();
    for (const int height : {12, 20, 40})
    {
        const wxFont fitted = uw::fitFontToHeight(base, height, dc);
        int h = 0;
        // The font is passed to the measurement itself, so the font selected in the shared screen
        // DC plays no part.
        dc.GetTextExtent("8", nullptr, &h, nullptr, nullptr, &fitted);
        EXPECT_LE(h, height);
        EXPECT_GT(h, 0);
        // One point more has to overflow the height, which proves that the fitted size is the
        // largest and not merely one that fits.
        wxFont larger(fitted);
        larger.SetPointSize(fitted.GetPointSize() + 1);
        dc.GetTextExtent("8", nullptr, &h, nullptr, nullptr, &larger);
        EXPECT_GT(h, height) << height;
    }
    // No font fits into 0 or 2 pixels, so the size stops at four points and the text is allowed to
    // be taller than asked.
    EXPECT_EQ(uw::fitFontToHeight(base, 0, dc).GetPointSize(), 4);
    EXPECT_EQ(uw::fitFontToHeight(base, 2, dc).GetPointSize(), 4);
}

TEST_F(FontSelectionTest, ButtonEditWithEmptyLabelKeepsARoomyButton)
{
    auto* edit = new uw::ButtonEdit(frame, "text", String());
    const int textHeight = uw::DefaultTextHeight();
    // With no label to measure, the minimum size has to come from the text height: at least 8
    // pixels more than it in both directions.
    EXPECT_GE(edit->button()->GetMinSize().GetWidth(), textHeight + 8);
    EXPECT_GE(edit->button()->GetMinSize().GetHeight(), textHeight + 8);
    EXPECT_EQ(edit->value(), "text");
    edit->setValue("other");
    EXPECT_EQ(edit->edit()->GetValue(), "other");
    // The control is made of parts, so a tip set on the whole has to reach the inner text field,
    // which is the window under the pointer there.
    edit->SetToolTip("tip");
    EXPECT_EQ(edit->edit()->GetToolTipText(), "tip");
}

} // namespace
