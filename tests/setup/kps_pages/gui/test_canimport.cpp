// The CAN page's "Import DBC..." of a schema-based setup, driven by the display's own pointer: the
// file is asked for, the ticked frames become messages of the protocol with their multiplexors,
// groups and signals as one undo step, a name the protocol has already is replaced, kept beside
// or skipped as answered, and a broken file is named with its line.
#include "kps_pages_fixture.h"

#include "kpspages_canpage.h"

#include "can_nameconflict.h"
#include "dbc_reader.h"
#include "import_canmessageview.h"
#include "import_kpsdbcdialog.h"
#include "setup_itemvalues.h"

#include "gui_pump.h"
#include "x_test_pointer.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <wx/button.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestPointer;
namespace uw = ulvo::gui::wx;

// Chassis is written without the colon after its name, as some tools write it.
constexpr const char* kDbc = R"(VERSION ""

BU_: ECU

BO_ 2147484161 Chassis 8 ECU
 SG_ Speed : 0|16@1+ (0.01,0) [0|655.35] "km/h" Vector__XXX
 SG_ Accel : 23|12@0- (0.1,-40) [-40|200] "g" Vector__XXX

BO_ 768 Gearbox: 4 ECU
 SG_ Select M : 0|4@1+ (1,0) [0|15] "" Vector__XXX
 SG_ Gear m0 : 8|4@1+ (1,0) [0|15] "" Vector__XXX
 SG_ Clutch m1 : 8|8@1+ (0.5,0) [0|100] "%" Vector__XXX
 SG_ Oil m1 : 16|8@1+ (1,0) [0|150] "degC" Vector__XXX

BO_ 256 Engine: 8 ECU
 SG_ RPM : 0|16@1+ (0.25,0) [0|16383] "rpm" Vector__XXX

CM_ BO_ 768 "Gearbox status";
)";

// Answers every "Name Conflict" question with one answer, counting them.
struct ConflictAnswers : wxModalDialogHook
{
    // The hook acts from construction to destruction, so it must be created before the click that
    // raises the question and live until the answer is taken.
    explicit ConflictAnswers(int answer) : answer(answer) { Register(); }
    ~ConflictAnswers() override { Unregister(); }
    // The hook is registered by its address; a copy would not be registered and would still
    // unregister itself.
    ConflictAnswers(const ConflictAnswers&) = delete;
    ConflictAnswers& operator=(const ConflictAnswers&) = delete;

    int Enter(wxDialog* dialog) override
    {
        // Any result other than wxID_NONE stops wx from showing the dialog and becomes the result
        // of ShowModal(). Other modal dialogs are thus cancelled unseen, and they don't count as
        // asked.
        if (dialog->GetTitle() != "Name Conflict")
            return wxID_CANCEL;
        ++asked;
        return answer;
    }
    void Exit(wxDialog*) override {}

    int answer;
    int asked = 0;
};

class CanImportTest : public KpsPageTest
{
protected:
    void SetUp() override
    {
        KpsPageTest::SetUp();
        // The clicks go through the X server, so without a test pointer nothing below can work. A
        // fatal failure in SetUp() keeps the test body from running.
        ASSERT_TRUE(XTestPointer::available());
        // An output stream doesn't create directories, so they have to exist first. The temporary
        // stream in the next statement is closed at its end, and the file is complete before a
        // test opens it.
        std::filesystem::create_directories(dbc.parent_path());
        std::ofstream(dbc) << kDbc;
    }

    SetupPageKpsCan& canPage(SetupEditor& editor)
    {
        auto* page = new SetupPageKpsCan(&editor);
        page->SetSize(1000, 600);
        // A real pointer hits whatever lies on top, so the page has to be above its siblings.
        page->Raise();
        // The import button depends on the selection; "Raw" is the protocol that takes imports.
        page->collection().setSelection({item(editor, "Raw")});
        page->updateButtons();
        settle();
        return *page;
    }
    void click(wxWindow* window)
    {
        wxGetTopLevelParent(window)->Raise();
        settle();
        const wxRect rect = window->GetScreenRect();
        // Aims at the centre: a button at (100, 50) of size 80 by 24 is clicked at (140, 62).
        const wxPoint at = rect.GetPosition() + rect.GetSize() / 2;
        XTestPointer::moveTo(at.x, at.y);
        // The X server moves the pointer on its own time. Without this wait the press could land
        // where the pointer was before. A failure here leaves only this helper, not the test.
        ASSERT_TRUE(pumpGuiUntil([&] { return wxGetMousePosition() == at; }));
        XTestPointer::press(1);
        XTestPointer::release(1);
    }
    // The dialog the button opened on the file; none when the click opened none.
    kps::ImportDbcDialog* clickImport(SetupEditor& editor, SetupPageKpsCan& page,
                                      const std::filesystem::path& file)
    {
        // The wait below takes a non-empty list as the sign that this click asked for a file, so
        // an entry from an earlier click would end it at once.
        titles.clear();
        // Stands in for the file dialog as long as it lives, so it must exist before the click. It
        // picks the given file as if the user had chosen it and records title and filter.
        const uw::ScopedFileDialogRunner runner(
            [&](uw::FileDialog& dialog)
            {
                titles.push_back(dialog.GetMessage().utf8_string());
                wildcards.push_back(dialog.GetWildcard().utf8_string());
                uw::FileDialogChoice choice;
                choice.result = wxID_OK;
                choice.path = ulvo::testing::pathText(file.string());
                choice.directory = ulvo::testing::pathText(file.parent_path().string());
                return choice;
            });
        click(page.importButton());
        EXPECT_TRUE(pumpGuiUntil([&] { return !titles.empty(); })) << "no file was asked for";
        settle();
        // The result is null when no import dialog is open, as after a file that can't be read.
        return dynamic_cast<kps::ImportDbcDialog*>(editor.importDialog(SetupEditor::ImportKind::SchemaDbc));
    }
    // Until the dialog has gone, or `done` holds.
    void clickOk(kps::ImportDbcDialog* dialog, const std::function<bool()>& done = nullptr)
    {
        // The dialog may be destroyed while events are pumped. The weak reference then turns null,
        // where the plain pointer would dangle.
        const wxWeakRef<wxWindow> open(dialog);
        click(&dialog->okButton());
        EXPECT_TRUE(pumpGuiUntil([&] { return !open || !open->IsShown() || (done && done()); }));
        settle();
        runPosted();
    }
    // Names come in storage order and for one type only; multiplexors, for example, don't appear
    // among the signals.
    static std::vector<std::string> childNames(BL5_Item parent, std::uint16_t type)
    {
        std::vector<std::string> names;
        for (int i = 0; i < BL5_getItemCount(parent, type); ++i)
            names.push_back(kps::Item(BL5_getItem(parent, type, i)).name());
        return names;
    }

    // The file's stem matters: the DBC text has no DBName, so the network is expected to be called
    // "chassis".
    std::filesystem::path dbc = std::filesystem::path(sandbox / "dbc") / "chassis.dbc";
    std::vector<std::string> titles;
    std::vector<std::string> wildcards;
};

TEST_F(CanImportTest, TheTickedFramesBecomeMessagesOfTheProtocolInOneUndoStep)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsCan& page = canPage(editor);
    ASSERT_TRUE(page.importButton()->IsEnabled());
    const int before = file(editor)->undoPosition();
    kps::ImportDbcDialog* dialog = clickImport(editor, page, dbc);
    EXPECT_EQ(titles, std::vector<std::string>{"Import CAN"});
    EXPECT_EQ(wildcards, std::vector<std::string>{"Signal Database Files (*.dbc)|*.[dD][bB][cC]"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown()) << "the dialog runs beside the editor";
    EXPECT_EQ(dialog->GetTitle(), "Import CAN");
    const auto& models = dialog->models();
    EXPECT_EQ(models.networks.text(models.networks.index(0, 0, {}), ulvo::RoleText), "chassis")
        << "a file without DBName names its network";
    ASSERT_EQ(models.frames.count(), 3);
    // The file gives 2147484161, which is 0x80000201. Bit 31 only marks the extended frame, so the
    // list shows the identifier without it.
    EXPECT_EQ(models.frames.text(models.frames.index(0, 1, {}), ulvo::RoleText), "0x00000201");
    // Engine is unticked and stays out.
    models.frames.element(2)->setSelected(false);

    clickOk(dialog);
    ASSERT_EQ(editor.importDialog(SetupEditor::ImportKind::SchemaDbc), nullptr) << "a finished import closes";
    const BL5_Item raw = item(editor, "Raw");
    // Imported messages are added behind the existing ones; "Engine" is still the one from the
    // fixture.
    EXPECT_EQ(childNames(raw, kTidMessage),
              (std::vector<std::string>{"Engine", "Plain", "Chassis", "Gearbox"}));
    EXPECT_EQ(file(editor)->undoPosition(), before + 1);
    EXPECT_EQ(lastStep(editor), "Import DBC");

    const kps::Item chassis(item(editor, "Chassis"));
    // The item keeps bit 31, unlike the text in the dialog.
    EXPECT_EQ(chassis.valueOr<std::uint32_t>(10063, 0), 0x80000201u);
    EXPECT_EQ(chassis.valueOr<std::uint16_t>(1044, 0), 8);
    EXPECT_EQ(childNames(chassis.handle(), kTidSignal), (std::vector<std::string>{"Speed", "Accel"}));
    const kps::Item accel(item(editor, "Accel"));
    // Accel is written as 23|12@0- (0.1,-40): the minus sign makes it signed, 0.1 is the factor
    // and -40 the offset, so a raw 0 reads -40.
    EXPECT_EQ(kps::dataType(accel.handle()), 2u) << "signed";
    EXPECT_EQ(accel.valueOr<double>(1011, 0), 0.1);
    EXPECT_EQ(accel.valueOr<double>(1012, 0), -40);
    EXPECT_EQ(kps::displayRange(accel.handle()), (std::pair<double, double>{-40, 200}));
    EXPECT_EQ(kps::Item::units(findByName(chassis.handle(), "Speed")).toString(), "km/h")
        << "the logger's channel of that name is another item";
    // The layout the message editor draws from the items is the DBC frame's.
    const auto database = sdb::dbc::load(dbc);
    ASSERT_NE(database, nullptr);
    CanMessageView::Layout fromItems;
    // The second argument is the multiplexor value to load the groups for. Chassis has no
    // multiplexor, so 0 does no harm here.
    fromItems.loadMessageItem(chassis, 0);
    fromItems.mapCells();
    CanMessageView::Layout fromFile;
    fromFile.loadFrame(*database->network(0)->frame(0));
    fromFile.mapCells();
    EXPECT_EQ(fromItems.cellMap, fromFile.cellMap);

    const kps::Item gearbox(item(editor, "Gearbox"));
    EXPECT_EQ(gearbox.utf8(4003), "Gearbox status");
    // The signal marked M becomes a multiplexor item and not a signal. Each distinct m number
    // gives one group, so Gear goes to m=0, and Clutch and Oil share m=1.
    EXPECT_EQ(childNames(gearbox.handle(), kTidMultiplexor), std::vector<std::string>{"Select"});
    const BL5_Item select = item(editor, "Select");
    EXPECT_EQ(childNames(select, kTidMuxGroup), (std::vector<std::string>{"m=0", "m=1"}));
    CanMessageView::Layout pageOne;
    pageOne.loadMessageItem(gearbox, 1);
    std::vector<std::string> shown;
    for (const CanMessageView::SignalEntry& entry : pageOne.entries)
        shown.push_back(entry.name.utf8_string());
    // For value 1 the layout has the multiplexor and the signals of its group; Gear, from group 0,
    // is left out.
    EXPECT_EQ(shown, (std::vector<std::string>{"Select", "Clutch", "Oil"}));

    // One step back takes out both messages with everything below them.
    file(editor)->setUndoPosition(before);
    EXPECT_EQ(childNames(raw, kTidMessage), (std::vector<std::string>{"Engine", "Plain"}));
}

TEST_F(CanImportTest, ANameTheProtocolHasIsReplacedKeptBesideOrSkippedAsAnswered)
{
    const struct
    {
        int answer;
        std::vector<std::string> messages;
        const char* oldSignal;
    } cases[] = {
        {A2LImport::OverwriteExisting, {"Engine", "Plain", "Chassis", "Gearbox"}, nullptr},
        {A2LImport::KeepBoth, {"Engine", "Plain", "Chassis", "Gearbox", "Engine (1)"}, "Throttle"},
        {A2LImport::SkipNewItem, {"Engine", "Plain", "Chassis", "Gearbox"}, "Throttle"},
        {A2LImport::CancelImport, {"Engine", "Plain"}, "Throttle"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        SetupEditor& editor = fixtureEditor();
        SetupPageKpsCan& page = canPage(editor);
        const int before = file(editor)->undoPosition();
        kps::ImportDbcDialog* dialog = clickImport(editor, page, dbc);
        ASSERT_NE(dialog, nullptr);
        ConflictAnswers answers(c.answer);
        // After a cancel the dialog stays open, so waiting for it to close would time out; the
        // question having been asked is enough.
        clickOk(dialog, [&] { return answers.asked > 0; });
        EXPECT_EQ(answers.asked, 1);
        EXPECT_EQ(childNames(item(editor, "Raw"), kTidMessage), c.messages);
        // Throttle exists only in the fixture's Engine, so it is gone exactly when that message
        // was replaced.
        EXPECT_EQ(item(editor, "Throttle") != nullptr, c.oldSignal != nullptr);
        if (c.answer == A2LImport::CancelImport)
        {
            EXPECT_EQ(file(editor)->undoPosition(), before) << "a cancel changed the setup";
            EXPECT_EQ(editor.importDialog(SetupEditor::ImportKind::SchemaDbc), dialog) << "the dialog stays";
            // Nothing else closes the dialog in this case, so it has to go before the next one;
            // the checks below hold for a finished import only.
            dialog->Destroy();
            runPosted();
            continue;
        }
        EXPECT_EQ(file(editor)->undoPosition(), before + 1);
        if (c.answer == A2LImport::OverwriteExisting)
        {
            // The old signals went with the replaced message; the new one doesn't merge with them.
            EXPECT_EQ(childNames(item(editor, "Engine"), kTidSignal), std::vector<std::string>{"RPM"});
        }
    }
}

TEST_F(CanImportTest, ABrokenFileIsNamedWithItsLineAndOpensNoDialog)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsCan& page = canPage(editor);
    const std::filesystem::path broken = dbc.parent_path() / "broken.dbc";
    // The unclosed comment starts on the fourth line, counting the empty one, and the message must
    // name that line and not the end of the file.
    std::ofstream(broken) << "VERSION \"\"\n\nBO_ 1 A: 8 X\nCM_ BO_ 1 \"never closed;\n";
    // Has to be in place before the click, because the error message comes up while the import is
    // being opened.
    ScriptedAnswers answers({wxID_OK});
    EXPECT_EQ(clickImport(editor, page, broken), nullptr);
    EXPECT_EQ(answers.messages, std::vector<std::string>{"\"" + broken.string() +
                                                         "\", line 4: expected the closing quote (\") of the "
                                                         "comment (CM_) that starts on this line, but the "
                                                         "file ends first."});
}

} // namespace
} // namespace ryn::testing
