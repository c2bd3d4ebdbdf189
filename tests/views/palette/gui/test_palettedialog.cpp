/*
 * Tests the palette dialog against a real palette of channels (grid rows) by layers (grid
 * columns). Commands are called on the dialog and the outcome is read from the palette, the grid,
 * the clipboard, files on disk or captured pixels. Paste and load must change either everything or
 * nothing, which is checked by comparing the palette's whole XML text before and after. Palette,
 * layers and dialog refer to one another, so the order in which a test takes them down matters.
 */
#include "palette_dialog.h"
#include "palette_generatordialog.h"
#include "palette_layerconfigpanel.h"

#include "log_layers.h"
#include "log_palette.h"
#include "settings_usersettings.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_spinbox.h"

#include "gui_pump.h"
#include "scoped_program_colours.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <sys/resource.h>

namespace
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::SmartColour;

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string paletteFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Holds a palette of four channels by two layers and opens the dialog only on request, so a test
// can prepare the palette or attach layers first.
class PaletteDialogTest : public ShownFrameFixture
{
protected:
    // The images are registered with the application here, before any dialog that draws them can
    // be built.
    PaletteDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Keeps the tests from writing to the user's settings file.
        UserSettings::instance().setSavingEnabled(false);
        palette = std::make_unique<ryn::Palette>();
        palette->setNumChannels(4);
        palette->setNumLayers(2);
    }
    void TearDown() override
    {
        // A test may already have closed the dialog. If not, it goes first and its pending events
        // are run, since it works on the palette released next.
        if (dialog)
            dialog->Destroy();
        runPosted();
        palette.reset();
        ShownFrameFixture::TearDown();
    }

    void open()
    {
        dialog = new ryn::PaletteDialog(frame, *palette);
        dialog->Show();
        settle();
    }
    // Channels are rows and layers are columns, both counted from 0.
    ulvo::ModelIndex cell(int row, int column) { return palette->index(row, column); }
    Colour colourAt(int row, int column) { return palette->getColour(row, column).colour(); }

    ScopedProgramColours colours;
    ScopedUlvoApp app;
    std::unique_ptr<ryn::Palette> palette;
    // Turns null by itself when the dialog is destroyed, which several tests use to tell closed
    // from hidden.
    ulvo::GuardedPtr<ryn::PaletteDialog> dialog;
};

// Without layers attached the dialog has no layer controls at all, which is why it is opened
// twice. Counts beyond the limits are pulled back: 100 channels become 64, 0 becomes 1, and 40
// layers become 16.
TEST_F(PaletteDialogTest, CountsAndTheLayerRowFollowThePalette)
{
    // Ids the help file lacks are declared, not refused: the window still builds.
    ulvo::helpMap().clear();
    open();
    EXPECT_EQ(dialog->layerSpin(), nullptr);
    EXPECT_EQ(dialog->layerPanel(), nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Colour Palette");
    dialog->channelSpin().SetValue(100);
    EXPECT_EQ(dialog->channelSpin().GetValue(), 64);
    EXPECT_EQ(palette->numChannels(), 64u);
    EXPECT_EQ(dialog->grid().rowCount(), 64);
    dialog->channelSpin().SetValue(0);
    EXPECT_EQ(palette->numChannels(), 1u);
    EXPECT_EQ(dialog->grid().rowCount(), 1);
    // The layer controls are made when the dialog is built, so it has to go and be opened anew
    // after layers are attached.
    dialog->Destroy();
    runPosted();

    ryn::Layers layers(nullptr);
    palette->setLayers(&layers);
    palette->setNumChannels(4);
    open();
    ASSERT_NE(dialog->layerSpin(), nullptr);
    ASSERT_NE(dialog->layerPanel(), nullptr);
    dialog->layerSpin()->SetValue(40);
    EXPECT_EQ(palette->numLayers(), 16u);
    EXPECT_EQ(dialog->grid().columnCount(), 16);
    // Lowering a count keeps the colours beyond it.
    const Colour third = colourAt(2, 0);
    dialog->channelSpin().SetValue(2);
    dialog->channelSpin().SetValue(4);
    EXPECT_EQ(colourAt(2, 0), third);
    dialog->Destroy();
    runPosted();
    // The layers object is local while the palette lives on until the fixture is taken down, so
    // the link is cut before this scope ends.
    palette->setLayers(nullptr);
}

// Checks the swatch first as computed rectangles and then as drawn pixels. With brightness shown,
// a cell holds a grey box on the left and the colour on the right.
TEST_F(PaletteDialogTest, SwatchesShowBrightnessAndBlendOverTheBackground)
{
    palette->setNumChannels(3);
    palette->setNumLayers(1);
    palette->setColour(0, 0, SmartColour(Colour{255, 255, 255, 255}));
    palette->setColour(1, 0, SmartColour(Colour{0, 255, 0, 255}));
    palette->setColour(2, 0, SmartColour(Colour{255, 0, 0, 128}));
    open();
    ulvo::gui::wx::ModelGrid& grid = dialog->grid();
    grid.setBackground(SmartColour(Colour{0, 0, 0, 255}));
    // A cell 40 pixels wide inside its margins.
    const int line = grid.columnAxis()->lineWidth();
    // The column width includes margins and the grid line, so both are added to get exactly 40
    // pixels of content.
    grid.setColWidth(0, float(40 + 2 * ryn::PaletteCellRenderer::kMargin + line));
    dialog->brightnessBox().SetValue(true);
    // Setting the box from code does not run its handler, so it is called here.
    dialog->onShowBrightness();
    settle();

    const wxRect cellRect = grid.cellRect(0, 0);
    ASSERT_EQ(cellRect.width - 2 * ryn::PaletteCellRenderer::kMargin, 40);
    const ryn::PaletteSwatch white =
        ryn::paletteSwatch(cellRect.Deflate(2, 2), colourAt(0, 0), Colour{0, 0, 0, 255}, true);
    // The 40 pixels divide into 18 for grey, 3 of background, 18 for the colour and 1 left at the
    // right. The difference below is 4 because GetRight is the last pixel inside the box.
    EXPECT_EQ(white.greyBox.width, 18);
    EXPECT_EQ(white.colourBox.x - white.greyBox.GetRight(), 4);
    EXPECT_EQ(white.colourBox.width, 18);
    EXPECT_EQ(cellRect.Deflate(2, 2).GetRight() - white.colourBox.GetRight(), 1);
    EXPECT_EQ(white.brightness, 255u);
    // Brightness is weighted by colour: full green counts 149 of 255, where white counts 255.
    EXPECT_EQ(ryn::paletteSwatch(cellRect, colourAt(1, 0), {}, true).brightness, 149u);

    const wxImage image = capture(grid.viewport());
    const struct
    {
        int row;
        wxColour grey;
        wxColour colour;
    } rows[] = {{0, wxColour(255, 255, 255), wxColour(255, 255, 255)},
                {1, wxColour(149, 149, 149), wxColour(0, 255, 0)},
                // Half alpha over black shows at half intensity; the number is of the colour.
                {2, wxColour(76, 76, 76), wxColour(128, 0, 0)}};
    for (const auto& r : rows)
    {
        // The captured image covers only the viewport, so the cell is taken in viewport
        // coordinates. Offsets 1, 19 and 30 then fall in the grey box (0 to 17), the gap (18 to
        // 20) and the colour box (21 to 38).
        const wxRect rect = grid.viewCellRect(r.row, 0).Deflate(2, 2);
        const int bottom = rect.GetBottom() - 1;
        EXPECT_EQ(pixel(image, rect.x + 1, bottom), r.grey) << r.row << pixelText(image, rect.x + 1, bottom);
        EXPECT_EQ(pixel(image, rect.x + 19, bottom), wxColour(0, 0, 0)) << r.row;
        EXPECT_EQ(pixel(image, rect.x + 30, bottom), r.colour)
            << r.row << pixelText(image, rect.x + 30, bottom);
    }
}

// The clipboard text is passed in, so the menu can be tested without the real clipboard. Both
// colour entries need a cell under the pointer, while the palette entries do not.
TEST_F(PaletteDialogTest, TheMenuOffersPastesOnlyForTheirTexts)
{
    open();
    // For the palette entry it is enough that "<palette" occurs somewhere in the text, as "x
    // <palette" shows; whether the text can be read is found out when pasting. A preference name
    // is not accepted as a colour.
    const struct
    {
        bool valid;
        const wchar_t* clipboard;
        bool copyColour;
        bool pasteColour;
        bool pastePalette;
    } cases[] = {
        {true, L"#FF0000", true, true, false},
        {true, L"Preferences/GraphBackground", true, false, false},
        {true, L"<palette2><nchan>1</nchan></palette2>", true, false, true},
        {true, L"x <palette", true, false, true},
        {false, L"#FF0000", false, false, false},
        {true, L"", true, false, false},
    };
    for (const auto& c : cases)
    {
        const ulvo::ModelIndex index = c.valid ? cell(0, 0) : ulvo::ModelIndex::invalid;
        const auto menu = dialog->contextMenu(index, c.clipboard);
        const auto enabled = [&](const wchar_t* label)
        {
            // The items are found by their label, so renaming a menu entry makes this fail with
            // that label in the message.
            const int id = menu->FindItem(label);
            EXPECT_NE(id, wxNOT_FOUND) << label;
            return menu->IsEnabled(id);
        };
        EXPECT_EQ(enabled(L"Copy Colour"), c.copyColour) << c.clipboard;
        EXPECT_EQ(enabled(L"Paste Colour"), c.pasteColour) << c.clipboard;
        EXPECT_TRUE(enabled(L"Copy Palette"));
        EXPECT_EQ(enabled(L"Paste Palette"), c.pastePalette) << c.clipboard;
        EXPECT_TRUE(enabled(L"Reset to Default"));
    }
}

// Single colours travel as hex text and palettes as XML. Valid text replaces the target, and
// anything else must leave it untouched.
TEST_F(PaletteDialogTest, ColoursAndPalettesTravelThroughTheClipboard)
{
    open();
    palette->setColour(0, 0, SmartColour(Colour{18, 52, 86, 255}));
    dialog->copyColour(cell(0, 0));
    // 18, 52 and 86 are 12, 34 and 56 in hex.
    EXPECT_EQ(ryn::PaletteDialog::readClipboardText(), ulvo::String(L"#123456"));
    dialog->pasteColour(cell(3, 1));
    EXPECT_EQ(colourAt(3, 1), (Colour{18, 52, 86, 255}));
    // No source means the cell holds a plain colour and does not follow a preference.
    EXPECT_EQ(palette->getColour(3, 1).source(), nullptr);

    // Anything but a colour value leaves the cell.
    const Colour before = colourAt(2, 0);
    // A preference name, a digit too few, letters that are not hex, and a valid colour with text
    // after it are each refused.
    for (const wchar_t* text : {L"Preferences/GraphText", L"#12345", L"#GG0000", L"#123456 and more"})
    {
        ryn::PaletteDialog::writeClipboardText(text);
        dialog->pasteColour(cell(2, 0));
        EXPECT_EQ(colourAt(2, 0), before) << text;
    }

    ryn::Palette other;
    other.setNumChannels(7);
    other.setNumLayers(3);
    // The colour sits in the last cell of the 7 by 3 palette, so a paste that stops early or mixes
    // up rows and columns shows in the text comparison.
    other.setColour(6, 2, SmartColour(Colour{1, 2, 3, 255}));
    const ulvo::String text = other.toXmlText();
    ryn::PaletteDialog::writeClipboardText(text);
    dialog->pastePalette();
    EXPECT_EQ(palette->toXmlText(), text);
    EXPECT_EQ(dialog->grid().rowCount(), 7);
    EXPECT_EQ(dialog->channelSpin().GetValue(), 7);

    // A text cut short, or one with no palette in it, changes nothing.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    ryn::Palette third;
    third.setNumChannels(2);
    const ulvo::String thirdText = third.toXmlText();
    // The first text is two thirds of a real palette, so its XML never closes. The second is
    // complete XML but has a different root element. The palette must still equal the one pasted
    // before.
    for (const ulvo::String& pasted : {ulvo::String(thirdText.Left(thirdText.length() * 2 / 3)),
                                       ulvo::String(L"<palette3><nchan>2</nchan></palette3>")})
    {
        ryn::PaletteDialog::writeClipboardText(pasted);
        dialog->pastePalette();
        EXPECT_EQ(palette->toXmlText(), text) << pasted;
    }
    EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().StartsWith(L"Failed to paste:\n"));
}

TEST_F(PaletteDialogTest, ThePickerStoresAFixedColour)
{
    open();
    // Starts from a colour tied to a preference, so the check for no source after the pick proves
    // that the tie was cut.
    palette->setColour(1, 1, SmartColour("Preferences/GraphText"));
    const ulvo::gui::wx::ModelEditorStyle style;
    wxWindow* editor = dialog->createEditor(dialog->grid().viewport(), *palette, cell(1, 1), style, nullptr);
    auto* picker = dynamic_cast<ulvo::gui::wx::ColourPicker*>(editor);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->colour().colour(), colourAt(1, 1));
    // The picked colour itself comes from a preference, yet the cell stores only the value it has
    // now.
    picker->pickColour(SmartColour("Preferences/GraphBackground"));
    EXPECT_EQ(palette->getColour(1, 1).source(), nullptr);
    EXPECT_EQ(colourAt(1, 1), SmartColour::fromPreferenceName(L"GraphBackground").colour());
    editor->Destroy();
}

// Covers a load that breaks off and a save that cannot finish. The first must leave the palette
// and the last path alone, the second the file on disk.
TEST_F(PaletteDialogTest, FilesThatFailChangeNothing)
{
    ulvo::testing::ScratchFolder folder;
    open();
    EXPECT_EQ(ryn::PaletteDialog::fileFilter(), ulvo::String(L"Palettes (*.") + ryn::paletteFileExtension +
                                                    L")|*." + ryn::paletteFileExtension);
    const std::string path = folder / "one.rynpal";
    palette->setColour(1, 1, SmartColour(Colour{9, 8, 7, 255}));
    const ulvo::String saved = palette->toXmlText();
    dialog->saveFile(path);
    EXPECT_EQ(dialog->lastPath(), ulvo::String(path));
    // Save proposes the last file; load always starts without one.
    EXPECT_EQ(dialog->saveDialogSettings().path, ulvo::String(path));
    EXPECT_TRUE(dialog->loadDialogSettings().path.empty());
    EXPECT_EQ(dialog->loadDialogSettings().message, ulvo::String(L"Load Palette"));

    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    const std::string bytes = paletteFileBytes(path);
    const std::string truncated = folder.write("short.rynpal", bytes.substr(0, bytes.size() / 2));
    // Makes the palette differ from the saved file, so even a partly applied load would be
    // noticed.
    palette->setNumChannels(3);
    const ulvo::String before = palette->toXmlText();
    dialog->loadFile(truncated);
    EXPECT_EQ(palette->toXmlText(), before);
    EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().StartsWith(L"An error occurred: "));
    // A file that could not be loaded does not become the one proposed for the next save.
    EXPECT_EQ(dialog->lastPath(), ulvo::String(path));

    // A save that runs out of room leaves the old file whole.
    palette->setNumChannels(60);
    palette->setNumLayers(16);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the file size limit raises this signal, which would end the process by default.
    // Ignored, it lets the write fail with an error that the dialog can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    tight.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &tight);
    dialog->saveFile(path);
    // The limit holds for the whole process, test output included, so it is lifted right after the
    // save and before the signal handling is put back.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(paletteFileBytes(path), bytes);
    EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().StartsWith(L"An error occurred: "));

    dialog->loadFile(path);
    // The old file is still readable, and loading it brings back the four channels and the colour
    // saved at the start.
    EXPECT_EQ(palette->toXmlText(), saved);
    EXPECT_EQ(dialog->channelSpin().GetValue(), 4);
}

// Runs Save and Load through their commands, with the file dialog answered by the test. Both must
// use the chosen path, and the folder is remembered in the settings under "palette".
TEST_F(PaletteDialogTest, TheFileCommandsKeepTheirFolder)
{
    ulvo::testing::ScratchFolder folder;
    open();
    std::vector<ulvo::String> asked;
    const std::string path = folder / "chosen.rynpal";
    // Answers file dialogs while it is in scope, so none waits for a user. It refers to the
    // variables above, which therefore have to outlive it.
    ulvo::gui::wx::ScopedFileDialogRunner runner(
        [&](ulvo::gui::wx::FileDialog& shown)
        {
            asked.push_back(shown.GetMessage());
            ulvo::gui::wx::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = path;
            choice.directory = folder.path().string();
            return choice;
        });
    dialog->onSave();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(dialog->lastPath(), ulvo::String(path));
    EXPECT_EQ(UserSettings::instance().getLastFolder(L"palette"), ulvo::String(folder.path().string()));
    // Changes the channel count after saving, so that the return to 4 can only come from the file.
    palette->setNumChannels(9);
    dialog->onLoad();
    EXPECT_EQ(palette->numChannels(), 4u);
    EXPECT_EQ(asked, (std::vector<ulvo::String>{L"Save Palette", L"Load Palette"}));
}

// The dialog works on a palette it does not own. When that palette is destroyed the dialog must
// close by itself, even with its generator window open.
TEST_F(PaletteDialogTest, ClosesWhenThePaletteGoes)
{
    open();
    dialog->onGenerate();
    ryn::PaletteGeneratorDialog* generator = dialog->generator();
    ASSERT_NE(generator, nullptr);
    // A second press shows the generator already open.
    dialog->onGenerate();
    EXPECT_EQ(dialog->generator(), generator);
    // The fixture copes with this early end: its own reset then finds nothing to release.
    palette.reset();
    runPosted();
    EXPECT_FALSE(dialog);
}

// OK keeps the window for later use, while Close destroys it. This differs from the layer
// appearance dialog, which its close box only hides.
TEST_F(PaletteDialogTest, TheCloseBoxDestroysAndOkHides)
{
    open();
    dialog->finish(wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
    // Running the queue before the check shows that OK has not left a destruction waiting.
    runPosted();
    ASSERT_TRUE(dialog);
    dialog->Close();
    runPosted();
    EXPECT_FALSE(dialog);
}

// A cell shows what its layer's colour mode makes of it. In palette mode that is the cell's own
// colour, and in fixed mode the layer's colour whatever the row, here blue even in row 3.
TEST_F(PaletteDialogTest, LayerCellsShowTheColourTheLayerDraws)
{
    ryn::Layers layers(nullptr);
    palette->setLayers(&layers);
    palette->setColour(1, 0, SmartColour(Colour{200, 10, 10, 255}));
    open();
    layers.setColourMode(0, ryn::LayerColourMode::Palette);
    layers.setColourMode(1, ryn::LayerColourMode::Fixed);
    // Full opacity is set so that the expected alpha is 255.
    layers.setAlpha(1, 1.0);
    SmartColour blue(Colour{0, 0, 255, 255});
    layers.setLayerColour(1, blue);
    EXPECT_EQ(dialog->cellColour(cell(1, 0)), (Colour{200, 10, 10, 255}));
    EXPECT_EQ(dialog->cellColour(cell(3, 1)), (Colour{0, 0, 255, 255}));
    layers.setColourMode(1, ryn::LayerColourMode::MainLayer);
    // In main layer mode, column 1 takes the colour of the same channel in column 0.
    EXPECT_EQ(dialog->cellColour(cell(1, 1)), (Colour{200, 10, 10, 255}));
    dialog->Destroy();
    runPosted();
    // Done after the dialog is gone and before the local layers end, so neither the dialog nor the
    // palette is left pointing at them.
    palette->setLayers(nullptr);
}

} // namespace
