/*
 * Checks labels that wrap their text, keep ampersands and draw themselves, the divider line with
 * an optional heading, and two small layout helpers. The labels sit in a vertical sizer on a panel
 * that counts its layouts. A wrapped label changes its minimum height when resized and leaves the
 * new layout of its window to posted work, so the tests run that work at chosen points. Drawn
 * results are captured and compared by exact colour.
 */
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>
#include <wx/settings.h>

namespace
{

namespace uw = ulvo::gui::wx;

class LayoutCountingPanel : public wxPanel
{
public:
    explicit LayoutCountingPanel(wxWindow* parent) : wxPanel(parent) {}
    bool Layout() override
    {
        // Counts the request before passing it on, so calls by the test and by the label are both
        // included.
        ++layouts;
        return wxPanel::Layout();
    }
    int layouts = 0;
};

bool labelImageHasColour(const wxImage& image, const wxColour& colour)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Only an exact match counts, so pixels softened at a glyph's edge are not taken for
            // the text colour.
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                image.GetBlue(x, y) == colour.Blue())
                return true;
        }
    }
    return false;
}

class LabelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The colours are installed before the frame is made, so the windows are created with them
        // in place.
        uw::installToolkitSystemColours();
        ShownFrameFixture::SetUp();
        outer = new LayoutCountingPanel(frame);
        outer->SetSize(400, 300);
        sizer = new wxBoxSizer(wxVERTICAL);
        outer->SetSizer(sizer);
    }

    uw::Label* addLabel(uw::Label* label)
    {
        sizer->Add(label, 0, wxEXPAND);
        // The label gets its width here: wxEXPAND stretches it across the vertical sizer. settle()
        // then lets it be shown before the test measures or captures it.
        outer->Layout();
        settle();
        return label;
    }

    // A thick block glyph in a colour of its own, so whole pixels take the text colour.
    uw::Label* blockLabel()
    {
        // FromUTF8 keeps the glyphs independent of the compiler's source character set and of the
        // locale.
        auto* label = new uw::Label(outer, wxString::FromUTF8("\xE2\x96\x88\xE2\x96\x88"));
        wxFont font = label->GetFont();
        font.SetPointSize(28);
        label->SetFont(font);
        label->SetForegroundColour(wxColour(250, 0, 0));
        label->setOwnerDrawn(true);
        return addLabel(label);
    }

    LayoutCountingPanel* outer = nullptr;
    wxBoxSizer* sizer = nullptr;
};

TEST_F(LabelTest, WrappedLabelGrowsAndLaysItsWindowOutOnce)
{
    auto* label = new uw::Label(outer, "Every word of this label finds room on one wide line");
    label->setAutoWrap(true);
    addLabel(label);
    const int oneLine = label->GetSize().y;
    EXPECT_EQ(label->GetLabel().Find('\n'), wxNOT_FOUND);
    // Layouts posted while the label was being set up must be out of the way before the counter is
    // reset.
    runPosted();

    outer->layouts = 0;
    // Three resizes in a row each wrap the text anew, but they must share a single posted layout.
    // The count is 0 until the posted work runs, then 1.
    for (int width : {120, 90, 80})
        label->SetSize(width, oneLine);
    EXPECT_NE(label->GetLabel().Find('\n'), wxNOT_FOUND);
    EXPECT_GT(label->GetMinSize().y, 2 * oneLine);
    EXPECT_EQ(outer->layouts, 0);
    runPosted();
    EXPECT_EQ(outer->layouts, 1);
}

TEST_F(LabelTest, ANewTextIsWrappedFromItsFullForm)
{
    auto* label = new uw::Label(outer, "First words that wrap at a narrow width");
    label->setAutoWrap(true);
    addLabel(label);
    label->SetSize(80, 200);
    label->SetLabel("Second text standing alone");
    // Wrapping starts from the full text and not from the lines last shown, or old breaks would
    // remain in the new label.
    label->SetSize(80, 200);
    EXPECT_EQ(label->fullText(), "Second text standing alone");
    EXPECT_NE(label->GetLabel().Find('\n'), wxNOT_FOUND);
    wxString joined = label->GetLabel();
    // Breaks stand in for spaces, so turning them back must give the text without loss or
    // doubling.
    joined.Replace("\n", " ");
    EXPECT_EQ(joined, "Second text standing alone");
}

// Names and paths in labels keep their "&": a generic label has no mnemonic to give it.
TEST_F(LabelTest, EveryAmpersandIsShownAlsoWhenWrapped)
{
    const wxString name = "Brook & Vale Ring";
    auto* label = addLabel(new uw::Label(outer, name));
    EXPECT_EQ(label->GetLabelText(), name);
    EXPECT_EQ(label->fullText(), name);
    const uw::MeasuringDC dc = uw::MakeMeasuringDC(label->GetFont());
    // The best width is that of the text with its "&" measured as a character; if it were taken
    // for a mnemonic the label would come out too narrow.
    EXPECT_EQ(label->GetBestSize().x, dc.GetTextExtent(name).x);
    // A double "&&" must stay double as well, since no unescaping takes place.
    label->SetLabel("R&D && Q&A");
    EXPECT_EQ(label->GetLabelText(), "R&D && Q&A");

    auto* wrapped = new uw::Label(outer, "Tom & Jerry & Spike & Tyke at the Brook & Vale Ring");
    wrapped->setAutoWrap(true);
    addLabel(wrapped);
    wrapped->SetSize(90, 200);
    wxString joined = wrapped->GetLabelText();
    ASSERT_NE(joined.Find('\n'), wxNOT_FOUND);
    joined.Replace("\n", " ");
    EXPECT_EQ(joined, "Tom & Jerry & Spike & Tyke at the Brook & Vale Ring");
}

TEST_F(LabelTest, DividerRunsFromAfterTheTextToTheRightEdge)
{
    // The HTML form matches what pixelText() returns, so colours are compared as strings.
    const wxString line = uw::SystemColour(wxSYS_COLOUR_BTNSHADOW).GetAsString(wxC2S_HTML_SYNTAX);
    auto* bare = addLabel(new uw::LabelDivider(outer, ""));
    auto* heading = addLabel(new uw::LabelDivider(outer, "Heading"));
    bare->SetMinSize(wxSize(-1, 20));
    heading->SetMinSize(wxSize(-1, 20));
    outer->Layout();
    settle();

    const wxImage bareImage = capture(bare);
    const int middle = bare->GetClientSize().y / 2;
    EXPECT_EQ(pixelText(bareImage, 1, middle), line);
    EXPECT_EQ(pixelText(bareImage, bareImage.GetWidth() - 2, middle), line);

    const uw::MeasuringDC dc = uw::MakeMeasuringDC(heading->GetFont());
    // After the text comes a gap of one average character width. Probing 2 pixels before the start
    // and 1 after it leaves room for rounding.
    const int start = dc.GetTextExtent("Heading").GetWidth() + dc.GetCharWidth();
    const wxImage headingImage = capture(heading);
    const int headingMiddle = heading->GetClientSize().y / 2;
    EXPECT_NE(pixelText(headingImage, start - 2, headingMiddle), line);
    EXPECT_EQ(pixelText(headingImage, start + 1, headingMiddle), line);
    EXPECT_EQ(pixelText(headingImage, headingImage.GetWidth() - 2, headingMiddle), line);
}

TEST_F(LabelTest, DisabledOwnerDrawnTextIsGreyUnlessBuffered)
{
    uw::Label* plain = blockLabel();
    plain->Disable();
    settle();
    const wxImage greyed = capture(plain);
    EXPECT_FALSE(labelImageHasColour(greyed, wxColour(250, 0, 0)));
    // The text is drawn in the system's grey when disabled, so that colour must appear in place of
    // the label's own red.
    EXPECT_TRUE(labelImageHasColour(greyed, uw::SystemColour(wxSYS_COLOUR_GRAYTEXT)));

    uw::Label* buffered = blockLabel();
    // With double buffering the label's own colour stays, even when it is disabled.
    buffered->setDoubleBuffered();
    buffered->Disable();
    settle();
    EXPECT_TRUE(labelImageHasColour(capture(buffered), wxColour(250, 0, 0)));
}

TEST(TextAlignment, ReplacesOnlyTheAlignmentBits)
{
    wxFrame frame(nullptr, wxID_ANY, "alignment");
    auto* label = new uw::Label(&frame, "x", wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    uw::setTextAlignment(label, wxALIGN_CENTRE_HORIZONTAL);
    // The mask covers the old alignment, the new one and an unrelated flag: the first must be
    // gone, the second set and the third kept.
    EXPECT_EQ(label->GetWindowStyle() & (wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // Any freeze made during the change must be undone, otherwise the label would stop repainting.
    EXPECT_FALSE(label->IsFrozen());
}

TEST(DivBoxSizer, StartsWithAHeadingAndAStandardGap)
{
    wxFrame frame(nullptr, wxID_ANY, "div box");
    // Declared after the frame, so the sizer is destroyed first, while the heading window still
    // exists.
    uw::DivBoxSizer sizer(&frame, "Section");
    ASSERT_EQ(sizer.GetItemCount(), 2u);
    // The size_t cast picks the overload by index; a plain 0 could also mean a null window or
    // sizer pointer.
    EXPECT_NE(dynamic_cast<uw::LabelDivider*>(sizer.GetItem(size_t(0))->GetWindow()), nullptr);
    EXPECT_EQ(sizer.GetItem(size_t(0))->GetFlag(), wxEXPAND);
    EXPECT_TRUE(sizer.GetItem(size_t(1))->IsSpacer());
    EXPECT_EQ(sizer.GetItem(size_t(1))->GetMinSize().y, uw::StandardSpacing());
}

} // namespace
