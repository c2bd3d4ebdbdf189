// The Outputs page: columns, naming, moves, the zero flag and bar, copy and paste, grid state.
#include "kvt_pages_fixture.h"

#include "kvt_channelclipboard.h"
#include "kvt_outputspage.h"

#include "setup_logratemodel.h"
#include "setup_sampleformatdialog.h"
#include "setup_sensorselector.h"
#include "setup_sourceselector.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/modalhook.h>
#include <wx/utils.h>

#include <cstdio>
#include <fstream>

namespace ryn::testing
{
namespace
{

// Pages made by outputs share the fixture's clipboard, so a test can copy on one page, alter the
// held text, and paste on another.
class OutputsPageTest : public KvtPageTest
{
protected:
    // The names are appended after any outputs the setup already has, which is why tests find
    // their rows by counting back from itemCount. Each name is written straight to the channel,
    // not through the page's setName.
    SetupOutputsPage& outputs(std::uint16_t type, std::initializer_list<const wchar_t*> names = {})
    {
        SetupOutputsPage& made = page<SetupOutputsPage>(type);
        made.setClipboard(clipboard);
        for (const wchar_t* name : names)
            made.addOutput()->name = name;
        return made;
    }
    // The setup's output list can also hold maths channels. They are left out so that the result
    // can be compared with rowNames.
    static std::vector<std::string> setupOrder(LoggerSetupKvt& setup)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < setup.outputCount(); ++i)
            if (!setup.outputAt(i)->flags.maths)
                names.push_back(setup.outputAt(i)->name.utf8_string());
        return names;
    }
    static std::vector<std::string> rowNames(SetupOutputsPage& page) { return column(page.rows(), 1); }

    HeldClipboard clipboard;
};

TEST_F(OutputsPageTest, ShowsNineColumnsAndNamesNewOutputsAfterTheLargestNumber)
{
    SetupOutputsPage& page = outputs(25);
    EXPECT_EQ(titles(page.rows()), (std::vector<std::string>{"Rate", "Name", "Units", "Source", "Sample",
                                                             "Scaling", "Interpolate", "Format", "Zero"}));
    struct Case
    {
        std::vector<const wchar_t*> names;
        const char* next;
    };
    // The next number is one above the largest found. Channel 7 gives 8; "x" is no number and
    // "channel 9" has the wrong case. Hexadecimal is read, so 0x10 is 16 and gives 17. From -5 the
    // sum would be -4, but the result doesn't go below 0.
    const Case cases[] = {
        {{}, "Channel 0"},
        {{L"Channel 1", L"Channel 7", L"Channel x", L"channel 9"}, "Channel 8"},
        {{L"Channel 0x10"}, "Channel 17"},
        {{L"Oil", L"Channel -5"}, "Channel 0"},
    };
    for (const Case& c : cases)
    {
        // Names are taken from the rows in the model, so each case starts from an empty one.
        page.rows().clear();
        for (const wchar_t* name : c.names)
        {
            auto row = LogChannelInfo::create();
            row->name = name;
            page.rows().append(row);
        }
        EXPECT_EQ(page.nextChannelName().utf8_string(), c.next);
    }
}

TEST_F(OutputsPageTest, AddGivesAnOffOutputInTheSetupAndMarksItModified)
{
    SetupOutputsPage& page = outputs(25);
    const int before = page.itemCount();
    // Opening the page or filling it may have set the flag; clearing it ties the last check to
    // addOutput.
    page.editor()->setModified(false);
    const LogChannelInfo::Ptr added = page.addOutput();
    EXPECT_EQ(page.itemCount(), before + 1);
    // The lookup must return the very object that addOutput handed back, so later edits through
    // that pointer reach the setup.
    EXPECT_EQ(page.kvtSetup()->findOutput(added->name), added);
    EXPECT_EQ(cell(page.rows(), before, 0), "OFF");
    EXPECT_EQ(cell(page.rows(), before, 5), "");
    EXPECT_FALSE(page.rows().data(page.rows().index(before, 8), ulvo::RoleCheckState).toBool());
    EXPECT_NE(added->flags.word() & 0x200, 0u);
    EXPECT_TRUE(page.editor()->isModified());
}

TEST_F(OutputsPageTest, DownMovesSelectedRowsInTheSetupKeepingTheirOrder)
{
    SetupOutputsPage& page = outputs(25);
    page.rows().clear();
    page.updateFromSetup();
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"})
        page.addOutput()->name = name;
    // Rows b, c and d move as one block: e, below them, passes to the front of the block and the
    // order becomes a, e, b, c, d.
    selectRows(*page.grid(), {1, 2, 3});
    page.gridEditor().downButton()->clicked();
    EXPECT_EQ(setupOrder(*page.kvtSetup()), (std::vector<std::string>{"a", "e", "b", "c", "d"}));
    EXPECT_EQ(rowNames(page), setupOrder(*page.kvtSetup()));

    // Row 4 is d after the first move.
    selectRows(*page.grid(), {4});
    page.gridEditor().downButton()->clicked();
    EXPECT_EQ(setupOrder(*page.kvtSetup()), (std::vector<std::string>{"a", "e", "b", "c", "d"}))
        << "the last row has nowhere to go";
}

TEST_F(OutputsPageTest, ZeroCheckStoresZeroOrMinusOne)
{
    SetupOutputsPage& page = outputs(25, {L"a"});
    const int row = page.itemCount() - 1;
    const ulvo::ModelIndex zero = page.rows().index(row, 8);
    // Ticking the box stores 0 and clearing it stores -1.
    EXPECT_TRUE(page.rows().setData(zero, ulvo::RoleCheckState, ulvo::Variant(true)));
    EXPECT_EQ(page.rows().element(row)->zeroIndex, 0);
    EXPECT_TRUE(page.rows().setData(zero, ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_EQ(page.rows().element(row)->zeroIndex, -1);
    // An index other than 0 also shows as ticked. It is written directly here because the check
    // box itself stores just 0 or -1.
    page.rows().element(row)->zeroIndex = 3;
    EXPECT_TRUE(page.rows().data(zero, ulvo::RoleCheckState).toBool());
}

TEST_F(OutputsPageTest, ZeroTriggerBarShowsForRk3TypesWithTheAmpersandLiteral)
{
    SetupOutputsPage& rk1 = outputs(25);
    EXPECT_FALSE(rk1.zeroTriggerPanel()->IsShown());
    SetupOutputsPage& rk3 = outputs(30);
    EXPECT_TRUE(rk3.zeroTriggerPanel()->IsShown());

    LoggerSetupKvt& setup = *rk3.kvtSetup();
    // This is a local copy, so the trigger settings reach the setup through setLoggerOptions, and
    // the label is then refreshed by its own call.
    vmf::LoggerOptions options = setup.optionBlock();
    options.trigger.condition.channel = setup.outputAt(0);
    options.trigger.condition.comparator = 3;
    options.trigger.word = 0x0F;
    options.trigger.value = 1;
    setup.setLoggerOptions(options);
    rk3.updateZeroTriggerLabel();
    // wxWidgets reads a single & in a label as a shortcut marker, so a visible one must be
    // doubled. GetLabel returns the raw text with "&&", while GetLabelText returns what the user
    // sees, a plain "&".
    const std::string label = rk3.zeroTriggerLabel()->GetLabel().utf8_string();
    EXPECT_NE(label.find("&&"), std::string::npos) << label;
    EXPECT_NE(rk3.zeroTriggerLabel()->GetLabelText().utf8_string().find(" & "), std::string::npos);
}

TEST_F(OutputsPageTest, RateEditsReachEverySelectedRowAndNamesOnlyTheEditedOne)
{
    SetupOutputsPage& page = outputs(25, {L"a", L"b", L"c"});
    // Counting back from the end finds row a whatever outputs the setup began with.
    const int first = page.itemCount() - 3;
    selectRows(*page.grid(), {first, first + 1});
    const LogRate rate = LogRate::fromMilliseconds(10);
    // The edited row c is outside the selection of a and b, yet all three get the rate: the edit
    // covers the selected rows as well as its own.
    page.setRate(first + 2, rate);
    for (int row = first; row < first + 3; ++row)
        EXPECT_EQ(page.rows().element(row)->logRate, rate) << row;
    // Rows a and b are still selected, but a name is applied to the edited row alone, so b keeps
    // its own.
    page.setName(first, L"renamed");
    EXPECT_EQ(rowNames(page)[static_cast<std::size_t>(first + 1)], "b");
    EXPECT_EQ(rowNames(page)[static_cast<std::size_t>(first)], "renamed");
}

TEST_F(OutputsPageTest, PageDownInACellEditorMovesTheEditToTheNextRow)
{
    SetupOutputsPage& page = outputs(25, {L"a", L"b"});
    const int last = page.itemCount() - 1;
    ulvo::gui::wx::AbstractModelGrid* grid = page.grid();
    selectRows(*grid, {last - 1});
    // Column 1 is the name, edited here on the last row but one.
    grid->selectAndEditCell(last - 1, 1);
    settle();
    // The key must go to the control that has the focus inside the cell, not to the grid. The
    // ASSERT guards the calls made on it below.
    wxWindow* editor = wxWindow::FindFocus();
    ASSERT_NE(editor, nullptr);
    // The event is built by hand and given to the control's handler, so no real keyboard input is
    // needed.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_PAGEDOWN;
    down.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(down);
    // Posted work has to run before the cursor is checked, since the test has no event loop
    // running on its own.
    runPosted();
    settle();
    EXPECT_EQ(grid->cursorIndex().row(), last);
    // On the last row there is nowhere further to go.
    if (wxWindow* next = wxWindow::FindFocus())
    {
        // The same key is sent again from the last row; the cursor must stay there. If nothing has
        // the focus the step is skipped and the final check still applies.
        wxKeyEvent again(wxEVT_KEY_DOWN);
        again.m_keyCode = WXK_PAGEDOWN;
        again.SetEventObject(next);
        next->GetEventHandler()->ProcessEvent(again);
    }
    runPosted();
    settle();
    EXPECT_EQ(grid->cursorIndex().row(), last);
}

TEST_F(OutputsPageTest, GridStateIsKeptUnderThePageKey)
{
    SetupOutputsPage& page = outputs(25);
    // An unusual width makes the restored value easy to tell from a default.
    page.grid()->setColWidth(1, 333.0F);
    page.saveState();
    const ulvo::String saved =
        UserSettings::instance().valueForKey(L"SetupOutputsPage/grid", ulvo::Variant()).toString();
    // This looks just for the start of a tag in the stored text; the reload below checks the
    // content.
    EXPECT_NE(saved.Find(L"<ge"), wxNOT_FOUND);
    // Without this change the final check would pass even if loadState did nothing.
    page.grid()->setColWidth(1, 50.0F);
    page.loadState();
    // Widths are floating point, so a difference of up to one unit is accepted.
    EXPECT_NEAR(page.grid()->columnAxis()->itemSize(1), 333.0F, 1.0F);
}

TEST_F(OutputsPageTest, CopyWritesOneOutputElementPerRowWithItsFiveAttributes)
{
    SetupOutputsPage& page = outputs(25, {L"RPM", L"TPS"});
    const int first = page.itemCount() - 2;
    // The first row gets a rate so that its attribute can be compared with the rate's own
    // description.
    page.rows().element(first)->logRate = LogRate::fromMilliseconds(10);
    selectRows(*page.grid(), {first, first + 1});
    page.copy();
    // The held text is optional and is dereferenced below, so the test stops here if copying wrote
    // nothing.
    ASSERT_TRUE(clipboard.held);
    // xmllint reads the text independently of the archive that wrote it.
    const std::string path = sandbox / "copied.xml";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before xmllint opens it.
    std::ofstream(path) << clipboard.held->utf8_string();
    // Runs one XPath expression on the copied file. Error output is discarded, so a failed query
    // comes back as an empty string.
    const auto query = [&](const char* xpath)
    {
        const std::string command = "xmllint --xpath '" + std::string(xpath) + "' " + path + " 2>/dev/null";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        // Trailing line ends are stripped so that answers compare directly with the expected
        // values.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };
    EXPECT_EQ(query("count(/copydata/outputs/output)"), "2");
    EXPECT_EQ(query("string(/copydata/outputs/output[1]/@name)"), "RPM");
    EXPECT_EQ(query("string(/copydata/outputs/output[1]/@rate)"),
              LogRate::fromMilliseconds(10).describe().utf8_string());
    EXPECT_EQ(query("string(/copydata/outputs/output[2]/@source)"), "");
    const ulvo::String text = *clipboard.held;
    // Find gives the first position of each attribute, so the first output element decides the
    // order: name, source, sensor, rate, units.
    const int name = text.Find(L"name="), source = text.Find(L"source="), sensor = text.Find(L"sensor="),
              rate = text.Find(L"rate="), units = text.Find(L"units=");
    EXPECT_TRUE(name < source && source < sensor && sensor < rate && rate < units) << text.utf8_string();
}

TEST_F(OutputsPageTest, PastedRowsLookUpSourcesByNameAndFallBackToOneKilohertz)
{
    // Each call makes a separate Engine channel, one for each setup. A source equal to the second
    // setup's Engine therefore proves a lookup by name there and not a pointer carried over from
    // the first.
    const auto engine = []
    {
        auto input = LogChannelInfo::create();
        input->name = L"Engine";
        input->sourceKind = 1;
        return input;
    };
    SetupOutputsPage& from = outputs(25, {L"Copied"});
    from.kvtSetup()->addInput(engine());
    const int row = from.itemCount() - 1;
    from.setSource(row, from.kvtSetup()->findInput(L"Engine"));
    selectRows(*from.grid(), {row});
    from.copy();
    // Keeps its own copy of the text, independent of what the clipboard holds later.
    const ulvo::String copied = *clipboard.held;

    SetupOutputsPage& into = outputs(25, {L"first", L"second", L"third"});
    into.kvtSetup()->addInput(engine());
    into.setClipboard(clipboard);
    ulvo::String strangeRate = copied;
    // A new output copies as rate OFF. Swapping in a word that is no rate makes paste use its
    // fallback, an interval of 1/1000 second.
    strangeRate.Replace(L"rate=\"OFF\"", L"rate=\"sometimes\"");
    clipboard.held = strangeRate;
    // The selected row is the last one. Its index goes to the pasted row, so "third" moves to
    // third + 1 and the count becomes third + 2.
    const int third = into.itemCount() - 1;
    selectRows(*into.grid(), {third});
    into.editor()->setModified(false);
    into.paste();
    ASSERT_EQ(into.itemCount(), third + 2);
    const LogChannelInfo::Ptr pasted = into.rows().element(third);
    EXPECT_EQ(pasted->name.utf8_string(), "Copied");
    EXPECT_EQ(pasted->getBase(), into.kvtSetup()->findInput(L"Engine"))
        << "looked up by name in the new setup";
    EXPECT_EQ(pasted->logRate, LogRate::fixed(ulvo::Rational(1, 1000)));
    EXPECT_EQ(cell(into.rows(), third + 1, 1), "third") << "pasted before the selected row";
    // The paste has to land at the same place in the setup as in the grid.
    EXPECT_EQ(setupOrder(*into.kvtSetup()), rowNames(into));
    EXPECT_TRUE(into.editor()->isModified());
}

TEST_F(OutputsPageTest, PlainTextPastesNamesAndForeignOrBrokenTextPastesNothing)
{
    SetupOutputsPage& page = outputs(25);
    const int before = page.itemCount();
    // The double semicolon and the closing line end add no rows, while the space before TPS stays
    // part of the name.
    clipboard.held = ulvo::String(L"RPM, TPS;;Oil\r\n");
    page.paste();
    ASSERT_EQ(page.itemCount(), before + 3);
    const std::vector<std::string> names = rowNames(page);
    // Rows up to before were there already, so the comparison starts behind them.
    EXPECT_EQ(std::vector<std::string>(names.begin() + before, names.end()),
              (std::vector<std::string>{"RPM", " TPS", "Oil"}));
    EXPECT_EQ(cell(page.rows(), before, 0), "OFF");

    // Respectively a maths section instead of outputs, an output tag and a root left unclosed, and
    // a document type declaring an entity.
    const wchar_t* const refused[] = {
        L"<?xml version=\"1.0\"?><copydata><maths><channel name=\"m\"/></maths></copydata>",
        L"<copydata><outputs><output name=\"a\"></outputs>",
        L"<!DOCTYPE copydata [<!ENTITY big \"boom\">]><copydata><outputs><output "
        L"name=\"&big;\"/></outputs></copydata>",
    };
    for (const wchar_t* text : refused)
    {
        // The accepted paste above set the flag, so it has to be cleared before a refused one can
        // be judged.
        page.editor()->setModified(false);
        clipboard.held = ulvo::String(text);
        page.paste();
        EXPECT_EQ(page.itemCount(), before + 3) << ulvo::String(text).utf8_string();
        EXPECT_FALSE(page.editor()->isModified()) << ulvo::String(text).utf8_string();
    }
}

TEST_F(OutputsPageTest, SystemClipboardCarriesTheCopiedTextAsUnicode)
{
    // The first letter lies outside ASCII, so the name comes back intact only if the text travels
    // as Unicode.
    SetupOutputsPage& page = outputs(25, {L"Öldruck"});
    // Replaces the held clipboard with the real one. The test thus depends on the desktop's
    // clipboard and overwrites its content.
    page.setClipboard(TextClipboard::system());
    selectRows(*page.grid(), {page.itemCount() - 1});
    page.copy();
    EXPECT_TRUE(page.canPaste());
    // The last row is still selected, so paste puts the new row before it, at index before - 1,
    // and the copied row moves down to before.
    const int before = page.itemCount();
    page.paste();
    ASSERT_EQ(page.itemCount(), before + 1);
    EXPECT_EQ(page.rows().element(before - 1)->name, ulvo::String(L"Öldruck"));
}

// The rates and sources the page shows are those the setup's file keeps: a new RK3 setup reads
// the same before it is saved and once it is opened again.
TEST_F(OutputsPageTest, ANewRk3SetupShowsTheRatesAndSourcesItShowsWhenReopened)
{
    // This setup starts with two outputs, Battery and CJT, so Serial out is the third row in the
    // lists below.
    SetupOutputsPage& page = outputs(30, {L"Serial out"});
    page.setSource(page.itemCount() - 1, page.kvtSetup()->findInput(L"Serial 1"));
    // Both columns are recorded before saving, so the reloaded page is compared with what was
    // really shown.
    const std::vector<std::string> rates = column(page.rows(), 0);
    const std::vector<std::string> sources = column(page.rows(), 3);
    EXPECT_EQ(rates, (std::vector<std::string>{"OFF", "OFF", "OFF"}));
    EXPECT_EQ(sources, (std::vector<std::string>{"Internal Vbatt", "Internal Temp", "Serial 1"}));
    SetupEditor& editor = *page.editor();
    const ulvo::String path = ulvo::testing::pathText(sandbox / "rates.rk3");
    ASSERT_TRUE(editor.saveSetupTo(path));
    ASSERT_TRUE(editor.loadSetup(path));
    // Loading replaces what the editor holds; the page's rows are rebuilt from it by this call
    // before they are compared.
    page.updateFromSetup();
    EXPECT_EQ(rowNames(page), (std::vector<std::string>{"Battery", "CJT", "Serial out"}));
    EXPECT_EQ(column(page.rows(), 0), rates);
    EXPECT_EQ(column(page.rows(), 3), sources) << "a source picked on the page is saved";
}

TEST_F(OutputsPageTest, Screenshot)
{
    // The ampersand in the last name lets the picture show how the grid draws one.
    SetupOutputsPage& page = outputs(30, {L"RPM", L"Throttle", L"Oil & Water"});
    // Parent and page both get the size, and the layout must settle before the picture is taken.
    page.GetParent()->SetSize(wxSize(1000, 500));
    page.SetSize(wxSize(1000, 500));
    page.Layout();
    settle();
    saveShot(&page, "outputs.png");
    SUCCEED();
}

} // namespace
} // namespace ryn::testing

namespace ryn::testing
{
namespace
{

TEST_F(OutputsPageTest, CellsAndTheBarOpenTheSetupPickersAndDialogs)
{
    SetupOutputsPage& page = outputs(30);
    // Every cell below is in row 0, which the setup's own outputs must supply, as the test adds
    // none.
    ASSERT_GT(page.itemCount(), 0);
    ulvo::gui::wx::AbstractModelGrid* grid = page.grid();
    selectRows(*grid, {0});
    // Column 3 is Source. The cast gives null if the cell opened another kind of editor, and the
    // ASSERT then stops the test before it is used.
    auto* source = dynamic_cast<SetupSourceSelector*>(grid->editCell(0, 3, true));
    ASSERT_NE(source, nullptr);
    {
        // The recorder is in place before the popup opens, and one title means exactly one dialog
        // came up. Its block ends before the next cell is edited.
        DialogShots shots("source-chooser.png");
        source->openPopup();
        EXPECT_EQ(shots.titles.size(), 1u);
    }
    // Cancelling drops the edit, and the posted work is run so that this editor is finished before
    // the next cell opens one.
    grid->closeEditor(ulvo::CloseEditorAction::Cancel);
    runPosted();
    // Column 5 is Scaling, which is edited through the sensor picker.
    auto* sensor = dynamic_cast<SetupSensorSelector*>(grid->editCell(0, 5, true));
    ASSERT_NE(sensor, nullptr);
    {
        DialogShots shots("sensor-chooser.png");
        sensor->openPopup();
        EXPECT_EQ(shots.titles.size(), 1u);
    }
    grid->closeEditor(ulvo::CloseEditorAction::Cancel);
    runPosted();
    auto* sample = dynamic_cast<SampleFormatEditor*>(grid->editCell(0, 4, true));
    ASSERT_NE(sample, nullptr);
    // This dialog is reached through the editor while it is open, so the test takes the picture
    // and closes it itself instead of using DialogShots.
    sample->openDialog();
    settle();
    ASSERT_NE(sample->dialog(), nullptr);
    saveShot(sample->dialog(), "sample-format.png");
    sample->dialog()->Close();
    grid->closeEditor(ulvo::CloseEditorAction::Cancel);
    runPosted();
    {
        DialogShots shots("zero-trigger.png");
        // The last dialog comes from the zero trigger bar, not a cell; the bar is shown for this
        // setup type.
        page.zeroTriggerButton()->clicked();
        EXPECT_EQ(shots.titles.size(), 1u);
    }
}

} // namespace
} // namespace ryn::testing
