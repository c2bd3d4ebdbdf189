/*
 * Drives the palette generator dialog in a shown frame and watches the palette it edits live:
 * changes to the controls show up in the palette at once, cancelling brings back its former state
 * and accepting keeps the last result. The tests compare the palette's XML text before and after
 * each step. Closing takes effect through posted work, so a test pumps with runPosted() before it
 * looks at the outcome.
 */
#include "palette_generator.h"
#include "palette_generatordialog.h"
#include "palette_variancecontrols.h"

#include "log_palette.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_smartcolour.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using ryn::ColourRestrictions;
using ulvo::gui::wx::Colour;

class PaletteGeneratorDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
        palette.setNumChannels(10);
        palette.setNumLayers(2);
        // Must be taken before the dialog is built, because opening it already recolours the
        // palette.
        before = palette.toXmlText();
        dialog = new ryn::PaletteGeneratorDialog(frame, palette);
        dialog->Show();
        settle();
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    Colour at(int channel, int layer) { return palette.getColour(channel, layer).colour(); }

    ScopedUlvoApp app;
    ryn::Palette palette;
    ulvo::String before;
    // Becomes null once the window is gone. TearDown() relies on this to avoid destroying a dialog
    // that a test has closed itself.
    ulvo::GuardedPtr<ryn::PaletteGeneratorDialog> dialog;
};

TEST_F(PaletteGeneratorDialogTest, OpeningRegeneratesAndCancelRestoresExactly)
{
    EXPECT_EQ(dialog->snapshot(), before);
    const ulvo::String generated = palette.toXmlText();
    EXPECT_NE(generated, before);
    // Layer columns seed apart.
    EXPECT_NE(at(0, 0), at(0, 1));

    dialog->seedBox().SetValue(4711);
    dialog->modeBox().selectValue(ColourRestrictions::Mode::RedBlue);
    dialog->generate();
    // Ticking the box from code reports no change, so the flag takes effect with the next line,
    // where the spin box does report one and the palette is regenerated.
    dialog->hue().sequential().SetValue(true);
    dialog->brightness().maximum().SetValue(120);
    const ulvo::String seeded = palette.toXmlText();
    EXPECT_NE(seeded, generated);
    // The same controls give the same palette.
    dialog->generate();
    EXPECT_EQ(palette.toXmlText(), seeded);

    // Changes the palette's shape behind the dialog, so that reject() has to restore the channel
    // count of 10 as well as the colours.
    palette.setNumChannels(3);
    dialog->reject();
    runPosted();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(palette.toXmlText(), before);
}

TEST_F(PaletteGeneratorDialogTest, ModesAndRangesShapeTheColours)
{
    dialog->modeBox().selectValue(ColourRestrictions::Mode::Grayscale);
    dialog->generate();
    for (int channel = 0; channel < 10; ++channel)
    {
        const Colour c = at(channel, 0);
        EXPECT_TRUE(c.red == c.green && c.green == c.blue) << channel;
    }

    dialog->modeBox().selectValue(ColourRestrictions::Mode::All);
    // No generate() call follows: the range change regenerates, here with both ends at 128, which
    // leaves one brightness for both layers.
    dialog->brightness().minimum().SetValue(128);
    dialog->brightness().maximum().SetValue(128);
    for (int layer = 0; layer < 2; ++layer)
        for (int channel = 0; channel < 10; ++channel)
            EXPECT_LE(std::abs(int(ryn::PaletteGenerator::brightnessOf(at(channel, layer))) - 128), 3)
                << channel << "," << layer;

    // The generator sees the graph background as it is now.
    EXPECT_EQ(dialog->restrictions().background,
              ulvo::gui::wx::SmartColour::fromPreferenceName(L"GraphBackground").colour());
    EXPECT_EQ(dialog->restrictions().tolerance, 32u);

    const ulvo::String last = palette.toXmlText();
    dialog->onNewSeed();
    EXPECT_LT(dialog->seedBox().GetValue(), 100000);
    EXPECT_GE(dialog->seedBox().GetValue(), 0);
    // Equal seeds and controls give equal palettes, so a draw that repeats the seed in use would
    // change nothing; a draw of 0 is left out of the comparison.
    if (dialog->seedBox().GetValue() != 0)
    {
        EXPECT_NE(palette.toXmlText(), last);
    }

    // OK keeps the palette as last generated.
    const ulvo::String kept = palette.toXmlText();
    dialog->accept();
    runPosted();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(palette.toXmlText(), kept);
}

TEST_F(PaletteGeneratorDialogTest, TheMinimumNeverPassesTheMaximum)
{
    ryn::PaletteVarianceControls& range = dialog->brightness();
    int changes = 0;
    range.changed.connect([&changes] { ++changes; });
    // Raising the minimum to 230 drags the maximum along, yet both moves count as one change.
    range.minimum().SetValue(230);
    EXPECT_EQ(range.maximum().GetValue(), 230);
    EXPECT_EQ(changes, 1);
    range.maximum().SetValue(40);
    EXPECT_EQ(range.minimum().GetValue(), 40);
    EXPECT_EQ(changes, 2);
    // A click on "Sequential" is a change too.
    range.sequential().SetValue(true);
    // SetValue() above left the count at 2; this hand-made event stands for the user's click and
    // brings it to 3.
    wxCommandEvent click(wxEVT_CHECKBOX, range.sequential().GetId());
    click.SetEventObject(&range.sequential());
    click.SetInt(1);
    range.sequential().ProcessWindowEvent(click);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(range.range().sequential);
    range.maximum().SetValue(999);
    EXPECT_EQ(range.maximum().GetValue(), 255);
    range.step().SetValue(0);
    EXPECT_EQ(range.step().GetValue(), 1);
    EXPECT_EQ(dialog->hue().maximum().GetValue(), 360);
    dialog->hue().maximum().SetValue(999);
    EXPECT_EQ(dialog->hue().maximum().GetValue(), 720);
}

TEST_F(PaletteGeneratorDialogTest, APaletteThatWentLeavesNothingToDo)
{
    auto doomed = std::make_unique<ryn::Palette>();
    auto* other = new ryn::PaletteGeneratorDialog(frame, *doomed);
    // The dialog outlives its palette here. There is nothing to compare, so the test passes if
    // generating and cancelling get by without one.
    doomed.reset();
    other->generate();
    other->reject();
    runPosted();
}

} // namespace
