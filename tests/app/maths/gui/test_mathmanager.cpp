/*
 * Tests the maths manager by calling its panel and dialog directly and, where focus, clicks or
 * keys matter, by sending X pointer and keyboard input under a test window manager. The shared
 * fixture loads two log files, puts one channel into the global library and gives the project to a
 * panel; tests change the libraries through that panel, then read them back from the project. The
 * panel's snapshot text stands for a whole state, and its snapshot count shows how many undo steps
 * a change cost. Deletions, posted work and window placement can come after the call that caused
 * them, so tests pump events before checking such results.
 */
#include "maths_channelselect.h"
#include "maths_luteditor.h"
#include "maths_managerdialog.h"
#include "maths_managerpanel.h"
#include "maths_mathstext.h"

#include "../../project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "scoped_settings_app.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "user_resize.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "log_channel.h"
#include "maths_matheditor.h"
#include "maths_mathlexer.h"
#include "maths_scriptpanel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_treegrid.h"

#include <wx/clipbrd.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace uw = ulvo::gui::wx;

// Returns a new object on each call, so two calls with the same name still give two separate
// definitions. Past what initMaths() sets, only the maths flag, the name and the script are filled
// in.
ryn::LogChannelInfoPtr mathsDefinition(const wchar_t* name, const wchar_t* script)
{
    auto definition = std::make_shared<ryn::LogChannelInfo>();
    definition->initMaths();
    definition->flags.maths = 1;
    definition->name = name;
    definition->script = script;
    return definition;
}

// Builds the text through a temporary library, so tests paste what the library's own writer
// produces and need no hand-written XML. The names {A, B} give a document of two channels in that
// order, each with the script "1".
ulvo::String mathsTextOfNames(std::initializer_list<const wchar_t*> names)
{
    ryn::MathLibrary library;
    for (const wchar_t* name : names)
        library.addChannel(mathsDefinition(name, L"1"));
    return mathsTextOf(library);
}

// Keeps the library's own order, so a comparison with an expected list checks the order of the
// channels as well as their names.
std::vector<std::wstring> namesOf(const ryn::MathLibrary& library)
{
    std::vector<std::wstring> names;
    for (const ryn::LogChannelInfoPtr& definition : library.channels())
        names.push_back(definition->name.ToStdWstring());
    return names;
}

class MathManagerTest : public ShownFrameFixture
{
protected:
    // The fixture's members exist by now, so the application can take the image table. The images
    // and the lexer are in place before SetUp() builds the panel.
    MathManagerTest()
    {
        app.app().resources().addTable(programImageResources());
        ryn::registerMathLexer();
    }
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // A failed ASSERT leaves SetUp() at once, so panel can still be null when TearDown() runs.
        ASSERT_TRUE(first.ok() && second.ok());
        // The order of opening fixes the numbering used below: the first file's library is
        // local(0), the second file's is local(1).
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(first.sized().c_str())));
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(second.sized().c_str())));
        // Loading goes on after openLogFile() returns, so both files are awaited before anything
        // relies on them.
        ASSERT_TRUE(projecttest::awaitLoaded(project, 2));
        // Added before the panel gets the project, so "Speed x2" belongs to the first snapshot and
        // is not an undo step. Its script "1 * 2" is what the keyboard tests type onto the end of.
        project.logFileModel().addGlobalChannel(mathsDefinition(L"Speed x2", L"1 * 2"));
        panel = new MathManagerPanel(frame);
        // The drag test turns tree cells into screen points, which needs a panel with a size and a
        // finished layout.
        frame->SetSize(wxSize(700, 400));
        panel->SetSize(frame->GetClientSize());
        panel->setProject(&project);
        settle();
    }
    void TearDown() override
    {
        if (panel)
        {
            // The panel lets go of the project while both still exist; the project is a fixture
            // member and is destroyed only after TearDown().
            panel->setProject(nullptr);
            panel->Destroy();
        }
        runPosted();
        ShownFrameFixture::TearDown();
    }

    ryn::MathLibrary& global() { return project.logFileModel().getGlobalLibrary(); }
    const ryn::MathLibrary& local(unsigned i) { return *project.logFileModel().getLocalLibrary(i); }
    // Children of the "File Local" folder are numbered like the project's log files, so
    // localNode(1) shows local(1).
    MathManagerGroupNode* localNode(int i) { return panel->fileLocalNode()->child(i); }
    // Reading the state adds no step to the history, so a test may call this between changes
    // without disturbing the count.
    ulvo::String snapshot()
    {
        ulvo::String text;
        panel->snapshotText(text);
        return text;
    }
    // Rows are numbered as in the current group's model, whatever the grid shows, so {1, 2} means
    // the second and third channels. The current group must be the one whose channels are meant.
    void selectChannelRows(std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (const int row : rows)
            selection.add(ulvo::ModelIndex(row, 1));
        panel->channelGrid().setSelectionFromModel(panel->currentGroup()->channels.get(), selection);
    }
    // Finds the node's row as the tree shows it, then a point 5 pixels in from the cell's left
    // edge and halfway down. A cell at x 0, y 20 with height 20 gives (5, 30) in the viewport,
    // which is then turned into screen coordinates. The node's row has to be showing.
    wxPoint screenPointOfGroup(const MathManagerGroupNode* node)
    {
        uw::TreeGrid& tree = panel->groupsTree();
        const ulvo::ModelIndex shown = tree.indexFromRoot(panel->groupsModel().indexOf(node));
        const wxRect cell = tree.viewCellRect(shown.row(), 0);
        return tree.viewport()->ClientToScreen(wxPoint(cell.x + 5, cell.y + cell.height / 2));
    }
    // Plays a drag without a mouse by making the calls in their order: started, dropped, finished.
    // The current selection is what gets dragged, so it must be set first. finished() is told the
    // opposite of what drop() returned, so a refused drop ends as a drag that moved nothing.
    bool dragChannelsTo(const wxPoint& screen)
    {
        uw::DragInfo info;
        info.current = screen;
        panel->dragStarted(info);
        const bool taken = panel->drop(false, info);
        panel->finished(!taken, info);
        return taken;
    }

    // Declared ahead of the other members, so it is constructed before the project and destroyed
    // after it.
    ScopedUlvoApp app;
    projecttest::LogFolder first;
    projecttest::LogFolder second;
    projecttest::RecordingFrame mainFrame;
    AppProject project;
    // Not owned by the fixture as a smart pointer would own it: the panel is a child window of the
    // frame, and TearDown() destroys it explicitly.
    MathManagerPanel* panel = nullptr;
};

TEST_F(MathManagerTest, TheTreeFollowsTheProjectsLogFiles)
{
    uw::TreeGrid& tree = panel->groupsTree();
    ASSERT_EQ(panel->groupsModel().rowCount(), 2);
    EXPECT_EQ(tree.cellText(0, 0), L"Project Global");
    EXPECT_EQ(tree.cellText(1, 0), L"File Local");
    ASSERT_EQ(panel->fileLocalNode()->childCount(), 2);
    // Pointers are compared, not contents: each node must refer to the project's own library, or
    // changes made through the panel would miss it.
    EXPECT_EQ(localNode(0)->value.library, &local(0));
    EXPECT_EQ(localNode(1)->value.library, &local(1));
    // "Project Global" is shown, its rows made from the library.
    ASSERT_EQ(panel->currentLibrary(), &global());
    ASSERT_EQ(panel->currentGroup()->channels->count(), 1);
    EXPECT_EQ(panel->currentGroup()->channels->element(0)->name(), L"Speed x2");

    panel->selectGroup(panel->fileLocalNode());
    // The folder only groups the files and has no library of its own, so the current library is
    // null while it is selected.
    EXPECT_EQ(panel->currentLibrary(), nullptr);

    // Closing a log file changes the tree but is not a maths edit, so the count must stay as it is
    // here.
    const std::size_t snapshots = panel->snapshotCount();
    project.closeLogFile(project.logFileAt(1));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return panel->fileLocalNode()->childCount() == 1; }));
    EXPECT_EQ(panel->snapshotCount(), snapshots);
}

TEST_F(MathManagerTest, UndoAndRedoWalkEveryChangeBackAndForth)
{
    // Entry 0 is the state before any change and each record() adds one more. The six changes
    // below leave seven states, numbered 0 to 6.
    std::vector<ulvo::String> states{snapshot()};
    // The history also holds the starting state, so its count equals states.size(): 2 after the
    // first change, 7 after the last. A change that stored twice or not at all fails here, at the
    // step that caused it.
    const auto record = [&]
    {
        states.push_back(snapshot());
        EXPECT_EQ(panel->snapshotCount(), states.size()) << "one step per change";
    };

    panel->pasteText(mathsTextOfNames({L"A", L"B"}), &global());
    record();
    panel->createLookupTable();
    record();
    panel->setChannelEnabled(*panel->currentGroup()->channels->element(0), false);
    record();
    {
        // Through the maths editor's Apply: one bracket, one step.
        MathMgrChannelPtr row = panel->currentGroup()->channels->element(1);
        // Row 1 is "A", as row 0 is "Speed x2". The editor is looked up by the row's address, so
        // the same row object must be used for opening and finding.
        panel->openChannelEditor(*row, panel);
        ryn::MathEditor* editor = ryn::MathEditor::findEditor(row.get());
        ASSERT_NE(editor, nullptr);
        editor->setName(L"Edited");
        editor->setScript(L"2 + 3");
        editor->apply();
        // Destroy() on a top level window only schedules its deletion, so posted work is run while
        // this block still holds the row.
        editor->Destroy();
        runPosted();
    }
    record();
    panel->selectGroup(localNode(0));
    panel->pasteText(mathsTextOfNames({L"L1"}), &local(0));
    record();
    {
        // Answers Yes to a dialog the deletion puts up, which would otherwise wait for a user. It
        // lasts only to the end of this block.
        FixedAnswer yes(wxID_YES);
        // The last paste left a local group current; the global group must be chosen again before
        // row 0 means "Speed x2".
        panel->selectGroup(panel->groupsModel().root().child(0));
        selectChannelRows({0});
        panel->deleteSelectedChannels();
    }
    record();
    ASSERT_EQ(panel->snapshotCount(), states.size());
    EXPECT_EQ(namesOf(global()), (std::vector<std::wstring>{L"Edited", L"B"}));

    // Starts at the newest state: the first undo, with i = 6, must give states[5], and the last,
    // with i = 1, must give states[0].
    for (std::size_t i = states.size() - 1; i > 0; --i)
    {
        panel->undo();
        EXPECT_EQ(snapshot(), states[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_EQ(namesOf(global()), std::vector<std::wstring>{L"Speed x2"});
    for (std::size_t i = 1; i < states.size(); ++i)
    {
        panel->redo();
        EXPECT_EQ(snapshot(), states[i]) << "redo to step " << i;
    }
    // A redo with nothing left to redo must leave the newest state in place.
    panel->redo();
    EXPECT_EQ(snapshot(), states.back());
}

TEST_F(MathManagerTest, ASnapshotThatFailsPartWayChangesNothing)
{
    const ulvo::String before = snapshot();
    // The global part is well formed and has no channels; the error comes only afterwards, in the
    // local part's uuid. A restore that applied each part as it read it would already have emptied
    // the global library, and "Speed x2" would be gone.
    const ulvo::String bad = L"<maths><global name=\"\"><channels/></global><local><lib uuid=\"not a uuid\"/>"
                             L"</local></maths>";
    // While this exists a message is kept for pendingMessage() to read, so no modal box stops the
    // test.
    uw::msgbox::SuppressMessageBoxes quiet;
    panel->restoreSnapshot(bad);
    EXPECT_TRUE(uw::msgbox::pendingMessage().StartsWith(L"Error:\n"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(namesOf(global()), std::vector<std::wstring>{L"Speed x2"});
}

TEST_F(MathManagerTest, TheHistoryKeepsItsNewestStepsOnly)
{
    // With the starting state this offers 301 snapshots. If kMaxSnapshots were raised above that,
    // the loop would no longer reach the limit and would have to grow too.
    for (int i = 0; i < 300; ++i)
        panel->markModified();
    EXPECT_EQ(panel->snapshotCount(), MathManagerPanel::kMaxSnapshots);
    // The position counts up to and including the current step, so being equal to the count means
    // the newest step is the current one after old ones were dropped.
    EXPECT_EQ(panel->snapshotPosition(), MathManagerPanel::kMaxSnapshots);
}

TEST_F(MathManagerTest, CopyThenPasteIntoAnotherGroupAddsTheSameChannels)
{
    panel->pasteText(mathsTextOfNames({L"A", L"B"}), &global());
    // Row 0, "Speed x2", is left out, so the text must hold the selected channels and not the
    // whole library.
    selectChannelRows({1, 2});
    const ulvo::String text =
        panel->channelsToText(*panel->currentGroup()->channels,
                              panel->channelGrid().selectionForModel(panel->currentGroup()->channels.get()));
    // The maths text is the library writer's own document of the same channels.
    ryn::MathLibrary same;
    same.addChannel(global().channels()[1]);
    same.addChannel(global().channels()[2]);
    EXPECT_EQ(text, mathsTextOf(same));

    // copy() takes the rows selected above and paste() goes to the current group, so the group is
    // changed between the two calls.
    panel->copy();
    panel->selectGroup(localNode(1));
    const std::size_t snapshots = panel->snapshotCount();
    panel->paste();
    EXPECT_EQ(namesOf(local(1)), (std::vector<std::wstring>{L"A", L"B"}));
    // Both entries are "A", yet the pasted one gets an identity of its own; sharing it would leave
    // two channels in the project under one guid.
    EXPECT_NE(local(1).channels()[0]->guid, global().channels()[1]->guid);
    // Two channels came in by one paste, and that is one undo step, not two.
    EXPECT_EQ(panel->snapshotCount(), snapshots + 1);
    EXPECT_EQ(panel->currentGroup()->channels->count(), 2);
}

TEST_F(MathManagerTest, OutsideTextThatFailsAnyCheckAddsNothing)
{
    // Well formed text with 100001 empty items. At 7 characters an item it is a little over
    // 700,000 characters, and it has to stay under kMaxClipboardChars, or this case would be just
    // a second text that is too large.
    std::wstring many = L"<maths><channels>";
    for (int i = 0; i < 100001; ++i)
        many += L"<item/>";
    many += L"</channels></maths>";
    // what names the case in a failure, and message is compared only with the start of the text
    // shown. The oversized text is one character past the limit, the shortest that must be
    // refused.
    const struct
    {
        const char* what;
        ulvo::String text;
        const wchar_t* message;
    } cases[] = {
        {"not XML", L"<maths><channels><item>", L"Failed to paste:\n"},
        {"too large", ulvo::String(std::wstring(MathManagerPanel::kMaxClipboardChars + 1, L' ')),
         L"Failed to paste:\nClipboard data is too large."},
        {"too many entries", ulvo::String(many), L"Failed to paste:\n"},
    };
    for (const auto& c : cases)
    {
        uw::msgbox::SuppressMessageBoxes quiet;
        const std::size_t snapshots = panel->snapshotCount();
        panel->pasteText(c.text, &global());
        EXPECT_TRUE(uw::msgbox::pendingMessage().StartsWith(c.message)) << c.what;
        EXPECT_EQ(namesOf(global()), std::vector<std::wstring>{L"Speed x2"}) << c.what;
        // A refused paste must not leave an empty undo step behind.
        EXPECT_EQ(panel->snapshotCount(), snapshots) << c.what;
    }
}

TEST_F(MathManagerTest, DraggedRowsMoveOntoAnotherGroupOnly)
{
    panel->pasteText(mathsTextOfNames({L"A", L"B"}), &global());
    const std::size_t snapshots = panel->snapshotCount();
    // Refused: the folder, the own group, empty space; the source stays selected.
    for (const wxPoint point :
         {screenPointOfGroup(panel->fileLocalNode()),
          screenPointOfGroup(panel->groupsModel().root().child(0)), wxPoint(-500, -500)})
    {
        // Selected anew in each round, so every refusal starts from the same two rows even if the
        // one before had disturbed them.
        selectChannelRows({1, 2});
        EXPECT_FALSE(dragChannelsTo(point));
        EXPECT_EQ(panel->currentLibrary(), &global());
        // "Speed x2", "A" and "B": nothing may leave the source when the target refuses.
        EXPECT_EQ(global().channelCount(), 3u);
        EXPECT_EQ(panel->channelGrid().selectionForModel(panel->currentGroup()->channels.get()).rows(),
                  (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(panel->snapshotCount(), snapshots);

    selectChannelRows({1, 2});
    EXPECT_TRUE(dragChannelsTo(screenPointOfGroup(localNode(0))));
    EXPECT_EQ(namesOf(global()), std::vector<std::wstring>{L"Speed x2"});
    EXPECT_EQ(namesOf(local(0)), (std::vector<std::wstring>{L"A", L"B"}));
    // A drop that is taken also makes the target the current group, while a refused one left the
    // source current.
    EXPECT_EQ(panel->currentLibrary(), &local(0));
    // A move adds two steps to the history, where a paste adds one.
    EXPECT_EQ(panel->snapshotCount(), snapshots + 2);
}

class ImportExportTest : public MathManagerTest
{
protected:
    // Answers the file dialog with the path and the selection dialog with its OK.
    template<class Run>
    void withFile(const std::string& path, bool selectOk, Run run)
    {
        // The runner and the hook below last until run() returns, so the whole import or export
        // has to take place inside run.
        const uw::ScopedFileDialogRunner chooser(
            [&](uw::FileDialog&)
            {
                uw::FileDialogChoice choice;
                choice.result = wxID_OK;
                choice.path = ulvo::fromUtf8(path.c_str());
                choice.directory = ulvo::fromUtf8(std::filesystem::path(path).parent_path().c_str());
                return choice;
            });
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                // Only the selection dialog sets offered, but every dialog that reaches the hook
                // is ended, so none can block the test.
                if (auto* select = dynamic_cast<ryn::MathImportExportDialog*>(dialog))
                    offered = select->panel().rowCount();
                dialog->EndModal(selectOk ? wxID_OK : wxID_CANCEL);
            });
        run();
    }
    std::string file(const char* name) const { return first.path(name); }

    // Stays -1 until a selection dialog has appeared. It is not reset between calls, so after a
    // call that shows no such dialog it still holds the earlier count.
    int offered = -1;
};

TEST_F(ImportExportTest, ExportWritesTheLibraryFileOfTheChosenChannels)
{
    const std::string path = file("out.umlib");
    withFile(path, true, [&] { panel->onExport(); });
    // The expected bytes come from saving the same channel directly, so the test need not know the
    // file format and follows it when it changes.
    ryn::MathLibrary same;
    same.addChannel(global().channels()[0]);
    const std::string expected = file("expected.umlib");
    // saveFile() returns a text that is empty on success.
    ASSERT_TRUE(same.saveFile(ulvo::fromUtf8(expected.c_str())).empty());
    std::ifstream a(path, std::ios::binary), b(expected, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(a), {}};
    // Without this check, two files that could not be read would both give an empty string and
    // compare as equal.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, std::string(std::istreambuf_iterator<char>(b), {}));
}

TEST_F(ImportExportTest, ImportReadsLibrariesAndProjectsByExtension)
{
    ryn::MathLibrary library;
    library.addChannel(mathsDefinition(L"U1", L"1"));
    library.addChannel(mathsDefinition(L"U2", L"2"));
    // The extension is in capitals on purpose: the kind of file must be recognised without regard
    // to case.
    const std::string umlib = file("Two.UMLIB");
    ASSERT_TRUE(library.saveFile(ulvo::fromUtf8(umlib.c_str())).empty());
    withFile(umlib, true, [&] { panel->onImport(); });
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(namesOf(global()), (std::vector<std::wstring>{L"Speed x2", L"U1", L"U2"}));

    // A project: its global maths, then the listed files' own, empty libraries left out.
    const std::string rynp = file("maths.rynp");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it. It has one global channel, G1, an empty library for file a and one
    // channel, F1, for file b, which makes two channels to offer.
    std::ofstream(rynp) << "<project><data><global_maths name=\"\"><channels><item><name>G1</name>"
                           "<script>1</script></item></channels></global_maths><model><files>"
                           "<file name=\"a\"><local_maths/></file><file name=\"b\"><local_maths name=\"\">"
                           "<channels><item><name>F1</name><script>2</script></item></channels>"
                           "</local_maths></file></files></model></data></project>";
    // An import goes into the current group's library, so local(0) is chosen to receive both
    // channels.
    panel->selectGroup(localNode(0));
    withFile(rynp, true, [&] { panel->onImport(); });
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(namesOf(local(0)).size(), 2u);

    // Cancel adds nothing.
    withFile(umlib, false, [&] { panel->onImport(); });
    // With OK the two channels of the library file would have made this 4.
    EXPECT_EQ(namesOf(local(0)).size(), 2u);

    uw::msgbox::SuppressMessageBoxes quiet;
    const std::string text = file("notes.txt");
    std::ofstream(text) << "x";
    withFile(text, true, [&] { panel->onImport(); });
    // The extension is quoted without its dot.
    EXPECT_EQ(uw::msgbox::pendingMessage(), L"Unrecognised file extension: 'txt'.  Can't import library.");
}

TEST_F(MathManagerTest, EditingALogsMathsChannelOpensOneEditorOnItsRow)
{
    // Added through the project and not through the panel, so the panel has had no call of its own
    // about this channel.
    project.addLocalMathChannel(&local(1), mathsDefinition(L"Local Only", L"3"));
    ryn::LogFile* file = project.logFileAt(1);
    ryn::LogChannelPtr channel;
    // The log's own channel appears only some time after its definition was added. The condition
    // stores what it finds, so channel is set once the wait succeeds.
    ASSERT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return (channel = file->findChannel(L"Local Only")) != nullptr; }));
    // The group was never shown: the lookup fills it first.
    MathMgrChannelPtr row = panel->findChannelRow(channel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name(), L"Local Only");
    panel->editChannel(channel, frame);
    // The second request must come back to the editor already open; the count of shown editors
    // below would otherwise be 2.
    panel->editChannel(channel, frame);
    ryn::MathEditor* editor = ryn::MathEditor::findEditor(row.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), L"Edit Channel");
    EXPECT_EQ(editor->name(), L"Local Only");
    int editors = 0;
    for (wxWindow* window : wxTopLevelWindows)
        editors += dynamic_cast<ryn::MathEditor*>(window) && window->IsShown() ? 1 : 0;
    EXPECT_EQ(editors, 1);
    editor->Destroy();
    runPosted();
}

// Stands in for the lookup table dialog: it keeps what it is given, and show() only notes which
// editor was asked for. m_function is public so that a test can change it as a user's edit would.
// The pointer in shown is usable only as long as the test keeps that editor alive.
class FakeLutEditor : public MathLutEditorDialog
{
public:
    void load(const ryn::MathFunction& function, const ulvo::Uuid& library) override
    {
        m_function = function;
        m_library = library;
    }
    const ryn::MathFunction& function() const override { return m_function; }
    const ulvo::Uuid& libraryUuid() const override { return m_library; }
    void show() override { shown = this; }

    ryn::MathFunction m_function;
    ulvo::Uuid m_library;
    static inline FakeLutEditor* shown = nullptr;
};

TEST_F(MathManagerTest, ALookupTableEditComesBackIntoItsLibrary)
{
    std::vector<std::unique_ptr<FakeLutEditor>> made;
    // The vector owns the editors and the factory hands out plain pointers, so the editor stays
    // valid for the checks below.
    MathLutEditorDialog::setFactory([&](wxWindow*) { return made.emplace_back(new FakeLutEditor).get(); });
    panel->selectGroup(localNode(0));
    panel->createLookupTable();
    ASSERT_EQ(local(0).functions().size(), 1u);
    EXPECT_EQ(local(0).functions()[0].name, L"untitled");
    panel->editLookupTable(panel->currentGroup()->lookupTables->element(0), panel);
    // The global group is made current while the editor is still open. The edit must therefore
    // find its way back by the library it was loaded with; going by the current group would put it
    // into the global library.
    panel->selectGroup(panel->groupsModel().root().child(0));
    ASSERT_NE(FakeLutEditor::shown, nullptr);
    FakeLutEditor::shown->m_function.setName(L"edited");
    FakeLutEditor::shown->applied(FakeLutEditor::shown);
    EXPECT_EQ(local(0).functions()[0].name, L"edited");
    EXPECT_TRUE(global().functions().empty());
    // The factory refers to the local vector, so it must be taken out before the test returns.
    MathLutEditorDialog::setFactory(nullptr);
}

TEST_F(MathManagerTest, RowsSortByNameIgnoringCaseAndProposeTheNextName)
{
    panel->pasteText(mathsTextOfNames({L"Maths 1", L"b", L"Maths 3", L"A", L"Maths 7x"}), &global());
    // The highest number that follows "Maths " and ends the name is 3, so 4 comes next. The gap at
    // 2 is not filled, and "Maths 7x" does not count, or the answer would be "Maths 8".
    EXPECT_EQ(panel->nextChannelName(), L"Maths 4");
    MathMgrChannelModel& rows = *panel->currentGroup()->channels;
    // Sorting rearranges this list of row numbers, here 0 to 5, and leaves the model's rows where
    // they are; the names are then read through it.
    ulvo::ModelRowMap order;
    for (int i = 0; i < rows.count(); ++i)
        order.push_back(i);
    rows.sort(nullptr, order, 1, ulvo::ModelSortMode::Ascending);
    std::vector<std::wstring> sorted;
    for (const auto row : order)
        sorted.push_back(rows.element(static_cast<int>(row))->name().ToStdWstring());
    // With capitals sorted before small letters, "b" would come last instead of second.
    EXPECT_EQ(sorted,
              (std::vector<std::wstring>{L"A", L"b", L"Maths 1", L"Maths 3", L"Maths 7x", L"Speed x2"}));
    EXPECT_EQ(rows.text(ulvo::ModelIndex(0, 0), ulvo::RoleText), L"");
    EXPECT_EQ(rows.columnHeaderText(4), L"Enable");
    EXPECT_EQ(panel->currentGroup()->lookupTables->columnHeaderText(2), L"Edit");
}

TEST_F(MathManagerTest, OneEditorBracketStoresOnce)
{
    MathMgrChannelPtr row = panel->currentGroup()->channels->element(0);
    const std::size_t snapshots = panel->snapshotCount();
    // From here to endChanges() the setters only collect, whether or not they change a value. The
    // five calls would otherwise be stored one by one and each undone separately.
    row->beginChanges();
    row->setName(L"Renamed");
    row->setAutoScale(row->autoScale());
    row->setRange(1.0, 5.0);
    row->setResample(row->resample(), row->resampleRate());
    row->setScript(L"4");
    row->endChanges();
    EXPECT_EQ(panel->snapshotCount(), snapshots + 1);
    EXPECT_EQ(global().channels()[0]->name, L"Renamed");
    EXPECT_EQ(global().channels()[0]->script, L"4");
    // An unchanged name reports nothing; an unchanged script still does.
    row->setName(L"Renamed");
    // Outside a bracket a reported change is stored at once: the count stays at plus 1 after the
    // name and reaches plus 2 after the script.
    EXPECT_EQ(panel->snapshotCount(), snapshots + 1);
    row->setScript(L"4");
    EXPECT_EQ(panel->snapshotCount(), snapshots + 2);
}

// The selection dialog works on a plain list of channels, so these tests need the application and
// a frame but no project.
class ChannelSelectTest : public ShownFrameFixture
{
protected:
    ScopedUlvoApp app;
};

TEST_F(ChannelSelectTest, SelectAllShowsNoneSomeOrAll)
{
    auto* dialog = new ryn::MathImportExportDialog(frame, L"Select Channels To Import");
    ryn::MathChannelSelectPanel& list = dialog->panel();
    // Channels start out chosen, so the box begins fully checked.
    list.setChannels({mathsDefinition(L"a", L"1"), mathsDefinition(L"b", L"2")});
    uw::CheckBox& all = dialog->selectAllBox();
    EXPECT_EQ(all.Get3StateValue(), wxCHK_CHECKED);
    // Toggling row 0 takes "a" out. One of two rows is left, which the box shows as undetermined,
    // and only "b" is returned.
    list.toggleRow(0);
    EXPECT_EQ(all.Get3StateValue(), wxCHK_UNDETERMINED);
    std::vector<ryn::LogChannelInfoPtr> chosen;
    list.selectedChannels(chosen);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->name, L"b");
    // From a mixed state the first call chooses everything; only the next one, with all rows
    // chosen, clears them.
    list.toggleAll();
    EXPECT_EQ(all.Get3StateValue(), wxCHK_CHECKED);
    list.toggleAll();
    EXPECT_EQ(all.Get3StateValue(), wxCHK_UNCHECKED);
    // An empty list counts as none chosen, although none of its rows is unchosen.
    list.setChannels({});
    EXPECT_EQ(all.Get3StateValue(), wxCHK_UNCHECKED);
    dialog->Destroy();
    runPosted();
}

// At its default size the grid is narrower than its columns: it scrolls rather than squeeze them.
TEST_F(MathManagerTest, TheDialogOpensWithEveryColumnHeaderWholeAndAUsersResizeGoesToTheLastColumn)
{
    auto* dialog = new MathManagerDialog(frame);
    dialog->setProject(&project);
    dialog->Show();
    settle();
    uw::AbstractModelGrid& grid = dialog->panel().channelGrid();
    ASSERT_NE(grid.model(), nullptr);
    for (int column = 1; column < grid.columnCount(); ++column)
    {
        const ulvo::String title = grid.model()->columnHeaderText(column);
        SCOPED_TRACE(title.utf8_string());
        // A header needs its text's width and 16 pixels more: a title 40 pixels wide asks for a
        // column of at least 56.
        EXPECT_GE(grid.viewCellRect(0, column).GetWidth(), grid.GetTextExtent(title).GetWidth() + 16);
    }
    dialog->SetSize(wxSize(1000, 400));
    settle();
    const int last = grid.columnCount() - 1;
    const auto width = [&](int column) { return grid.viewCellRect(0, column).GetWidth(); };
    const int lastBefore = width(last);
    // Column 1 grows by 40 and the last column must give up exactly 40, so the columns together
    // keep their width.
    grid.resizeColumnFromHeader(1, static_cast<float>(width(1) + 40));
    settle();
    EXPECT_EQ(width(last), lastBefore - 40);
    dialog->setProject(nullptr);
    dialog->Destroy();
    settle();
}

// Under a window manager, as the user has it: the editor of a row opened from the shown manager
// sits over it, takes the keys and closes on Escape; a second opening does the same.
TEST_F(MathManagerTest, TheEditChannelWindowOpensOverTheManagerAndTakesTheKeys)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    auto* dialog = new MathManagerDialog(frame);
    dialog->setProject(&project);
    dialog->Show();
    wxRect placed;
    // Two looks in a row, 100 ms apart, must find the same rectangle. placed starts out empty, so
    // the first look cannot end the wait for a window that has a size.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            const wxRect now = dialog->GetScreenRect();
            const bool still = now == placed;
            placed = now;
            wxMilliSleep(100);
            return still;
        }))
        << "the window manager settles the manager";
    MathManagerPanel& shown = dialog->panel();
    ulvo::ModelSelection selection;
    selection.add(ulvo::ModelIndex(0, 1));
    shown.channelGrid().setSelectionFromModel(shown.currentGroup()->channels.get(), selection);
    MathMgrChannel* row = shown.currentGroup()->channels->element(0).get();
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        shown.editSelectedChannel();
        ryn::MathEditor* editor = ryn::MathEditor::findEditor(row);
        ASSERT_NE(editor, nullptr);
        // Becomes null when the editor is deleted, which is how the test sees that Escape closed
        // it; the plain pointer must not be used after that.
        const ulvo::GuardedPtr<ryn::MathEditor> alive(editor);
        EXPECT_EQ(editor->GetParent(), dialog);
        uw::CodeEditor& script = editor->scriptPanel().editor();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return editor->IsActive() && script.HasFocus(); }))
            << "the focus stays on the manager";
        // The window manager may still be placing either window.
        const auto centreOffset = [&]
        {
            // The editor's centre minus the manager's. A manager at (100, 100) of 700 by 400 and
            // an editor at (200, 150) of 500 by 300 both have their centre at (450, 300), so the
            // offset is (0, 0). Up to 30 pixels either way is accepted below.
            const wxRect over = dialog->GetScreenRect();
            const wxRect rect = editor->GetScreenRect();
            return rect.GetPosition() + rect.GetSize() / 2 - over.GetPosition() - over.GetSize() / 2;
        };
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const wxPoint offset = centreOffset();
                return std::abs(offset.x) <= 30 && std::abs(offset.y) <= 30;
            }))
            << "centred over the manager, off by " << centreOffset().x << "," << centreOffset().y;

        // The caret goes to the end of "1 * 2", so the typed 0 gives "1 * 20"; typed anywhere else
        // it would give another script.
        script.DocumentEnd();
        ulvo::testing::XTestKeyboard::tap("0");
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return editor->script() == L"1 * 20"; }))
            << editor->script();
        // The typed 0 is removed and the modified mark cleared, so Escape meets an unchanged
        // editor and the second opening starts from the same script.
        script.DeleteBack();
        editor->setModified(false);
        ulvo::testing::XTestKeyboard::tap("Escape");
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !alive; })) << "Escape closes it";
    }
    dialog->setProject(nullptr);
    dialog->Destroy();
    settle();
}

// As the user opens it: a double click on a channel's row opens "Edit Channel", which takes the
// typed keys, and Escape closes it alone.
TEST_F(MathManagerTest, TheEditChannelWindowOpenedByADoubleClickTakesTheKeysAndEscapeClosesItAlone)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    const ulvo::testing::TestWindowManager windowManager;
    auto* dialog = new MathManagerDialog(frame);
    const ulvo::GuardedPtr<MathManagerDialog> manager(dialog);
    dialog->setProject(&project);
    dialog->Show();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
    MathManagerPanel& shown = dialog->panel();
    uw::AbstractModelGrid& grid = shown.channelGrid();
    MathMgrChannel* row = shown.currentGroup()->channels->element(0).get();
    wxRect cell;
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            // The grid may not be laid out yet. An empty rectangle equals the initial one, so it
            // must be ruled out or the wait would end at once.
            const wxRect now = grid.viewCellRect(0, 2);
            const bool still = now == cell && !now.IsEmpty();
            cell = now;
            wxMilliSleep(100);
            return still;
        }))
        << "the window manager settles the manager";
    const wxPoint at = grid.viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2);
    ulvo::testing::XTestPointer::moveTo(at.x, at.y);
    // The X server moves the pointer in its own time, and a press sent too early would land where
    // the pointer was before.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == at; }));
    // A hand lets go of the second click only after the window it opens is there.
    const auto pumpFor = [](int milliseconds)
    {
        const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
        while (wxGetLocalTimeMillis() < end)
            ulvo::testing::pumpGuiUntil([] { return true; }), wxMilliSleep(5);
    };
    ulvo::testing::XTestPointer::press(1);
    pumpFor(40);
    ulvo::testing::XTestPointer::release(1);
    pumpFor(80);
    // The second press comes about 120 ms after the first, near enough to count as a double click.
    // The button stays down while the editor opens and is released only 80 ms after it was found.
    ulvo::testing::XTestPointer::press(1);
    ryn::MathEditor* editor = nullptr;
    ASSERT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return (editor = ryn::MathEditor::findEditor(row)) != nullptr; }));
    pumpFor(80);
    ulvo::testing::XTestPointer::release(1);
    const ulvo::GuardedPtr<ryn::MathEditor> alive(editor);
    uw::CodeEditor& script = editor->scriptPanel().editor();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return editor->IsActive() && script.HasFocus(); }))
        << "the keys go to Edit Channel";
    // What a slow machine still delivers of the clicks comes in before the keys.
    settle();
    runPosted();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(editor->IsActive() && script.HasFocus()) << "the keys stay with Edit Channel";

    script.DocumentEnd();
    ulvo::testing::XTestKeyboard::tap("0");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return editor->script() == L"1 * 20"; }))
        << editor->script();
    script.DeleteBack();
    editor->setModified(false);
    ulvo::testing::XTestKeyboard::tap("Escape");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !alive; })) << "Escape closes Edit Channel";
    // Gives the Escape time to reach the manager as well, if it were passed on, before the manager
    // is checked.
    settle();
    runPosted();
    ASSERT_TRUE(manager) << "Edit Maths stays";
    EXPECT_TRUE(dialog->IsShown()) << "Edit Maths stays";
    dialog->setProject(nullptr);
    dialog->Destroy();
    settle();
}

// However the second click of a double click lets go, the Edit Channel it opens holds the keys and
// no window keeps the mouse: its Cancel closes it at one click, and the main window takes clicks.
TEST_F(MathManagerTest, AfterADoubleClickOpensEditChannelTheMouseWorksInEveryWindow)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    const ulvo::testing::TestWindowManager windowManager;
    // The fixture's panel would otherwise cover the button that is placed on the same frame.
    panel->Hide();
    auto* mainButton = new wxButton(frame, wxID_ANY, "Main", wxPoint(20, 20), wxSize(120, 40));
    int mainClicks = 0;
    mainButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++mainClicks; });
    for (const bool releaseAfterOpening : {false, true})
    {
        SCOPED_TRACE(releaseAfterOpening ? "released after the window opened" : "released at once");
        auto* dialog = new MathManagerDialog(frame);
        const ulvo::GuardedPtr<MathManagerDialog> manager(dialog);
        dialog->setProject(&project);
        // Placed to the right of the main window, so that the manager does not lie over the button
        // clicked at the end.
        dialog->Move(frame->GetScreenRect().GetRight() + 20, frame->GetScreenPosition().y);
        dialog->Show();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
        MathManagerPanel& shown = dialog->panel();
        MathMgrChannel* row = shown.currentGroup()->channels->element(0).get();
        uw::AbstractModelGrid& grid = shown.channelGrid();
        const wxRect cell = ulvo::testing::settledRect([&] { return grid.viewCellRect(0, 2); });
        // The condition decides when the second click is let go. In the first round it is true at
        // once; in the second it turns true only when the editor exists, so the release arrives
        // with the new window already open.
        ASSERT_TRUE(ulvo::testing::doubleClickAt(
            grid.viewport()->ClientToScreen(ulvo::testing::centreOf(cell)),
            [&] { return !releaseAfterOpening || ryn::MathEditor::findEditor(row); }));
        ryn::MathEditor* editor = nullptr;
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&] { return (editor = ryn::MathEditor::findEditor(row)) != nullptr && editor->IsActive(); }));
        const ulvo::GuardedPtr<ryn::MathEditor> alive(editor);
        settle();
        runPosted();
        // A window that kept the capture would receive the clicks meant for the others, and the
        // two clicks below would go astray.
        EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "no window holds the mouse";

        wxWindow* cancel = editor->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        // The window manager may still be moving the editor, so the button's place is taken only
        // once it has stopped changing.
        ASSERT_TRUE(ulvo::testing::clickAt(
            ulvo::testing::centreOf(ulvo::testing::settledRect([&] { return cancel->GetScreenRect(); }))));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !alive; })) << "one click on Cancel closes it";
        ASSERT_TRUE(manager);
        EXPECT_TRUE(dialog->IsShown()) << "Edit Maths stays";

        // Exactly one more is expected: a lost click leaves the count as it was.
        const int before = mainClicks;
        ASSERT_TRUE(ulvo::testing::clickAt(ulvo::testing::centreOf(mainButton->GetScreenRect())));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return mainClicks == before + 1; }))
            << "the main window takes the click";
        dialog->setProject(nullptr);
        dialog->Destroy();
        settle();
    }
}

// The channel grid's menu lists Ctrl+C, Ctrl+V and Escape: the keys do what the menu does, and
// Escape that unselects rows leaves the manager open.
TEST_F(MathManagerTest, TheChannelGridsMenuShortcutsWorkFromTheKeyboard)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    auto* dialog = new MathManagerDialog(frame);
    const ulvo::GuardedPtr<MathManagerDialog> manager(dialog);
    dialog->setProject(&project);
    dialog->Show();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
    MathManagerPanel& shown = dialog->panel();
    uw::AbstractModelGrid& grid = shown.channelGrid();
    // The shortcuts belong to the grid, so its viewport must have the focus before any key is
    // sent.
    grid.viewport()->SetFocus();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == grid.viewport(); }));
    ulvo::ModelSelection selection;
    selection.add(ulvo::ModelIndex(0, 1));
    grid.setSelectionFromModel(shown.currentGroup()->channels.get(), selection);
    ASSERT_EQ(global().channels().size(), 1u);

    ulvo::testing::XTestKeyboard::tapWith("Control_L", "c");
    settle();
    ulvo::testing::XTestKeyboard::tapWith("Control_L", "v");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return global().channels().size() == 2u; }))
        << "Ctrl+V pastes what Ctrl+C copied";
    // Selected again, since the paste may have changed the selection and Escape needs a row to
    // unselect.
    grid.setSelectionFromModel(shown.currentGroup()->channels.get(), selection);
    ulvo::testing::XTestKeyboard::tap("Escape");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid.selection().isEmpty(); })) << "Select None";
    settle();
    // Checked after the events have settled, so an Escape that also reached the dialog would have
    // shown its effect.
    ASSERT_TRUE(manager);
    EXPECT_TRUE(dialog->IsShown());
    dialog->setProject(nullptr);
    dialog->Destroy();
    settle();
}

// Escape with no rows to unselect puts the manager away as Ok does, from its channel grid or its
// group tree: hidden beside the main window, not closed.
TEST_F(MathManagerTest, EscapeWithNothingToUnselectPutsTheManagerAway)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    using Focus = wxWindow* (*)(MathManagerPanel&);
    // The lambdas capture nothing and so convert to plain function pointers; the stated return
    // type makes both fit Focus, whatever window type viewport() returns.
    const std::vector<std::pair<const char*, Focus>> cases = {
        {"channel grid", [](MathManagerPanel& shown) -> wxWindow* { return shown.channelGrid().viewport(); }},
        {"group tree", [](MathManagerPanel& shown) -> wxWindow* { return shown.groupsTree().viewport(); }},
    };
    for (const auto& [name, focusOf] : cases)
    {
        SCOPED_TRACE(name);
        // A new window each time: one shown again may still read as active from its last showing.
        auto* dialog = new MathManagerDialog(frame);
        const ulvo::GuardedPtr<MathManagerDialog> manager(dialog);
        dialog->setProject(&project);
        dialog->Show();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
        EXPECT_FALSE(dialog->IsModal());
        wxWindow* focus = focusOf(dialog->panel());
        focus->SetFocus();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == focus; }));
        // With a row selected, Escape would only unselect it and the manager would stay open.
        dialog->panel().channelGrid().setSelection(ulvo::ModelSelection());
        ulvo::testing::XTestKeyboard::tap("Escape");
        // Ends on either outcome, hidden or deleted, and the guarded pointer then tells them
        // apart. Waiting only for the hidden state would touch a deleted dialog if it had been
        // closed.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !manager || !dialog->IsShown(); }));
        ASSERT_TRUE(manager) << "put away, not closed";
        dialog->setProject(nullptr);
        dialog->Destroy();
        settle();
    }
}

// Its place is stored when it is put away or closed, while the application keeps the settings; a
// dialog destroyed after the application goes quietly.
TEST(MathManagerDialogSettings, AreSavedOnHidingAndClosingAndADialogOutlivingTheApplicationGoesQuietly)
{
    ScopedSettingsApp app;
    app.app().resources().addTable(programImageResources());
    // Reads the store itself rather than asking the dialog, and gives an empty text as long as no
    // geometry has been written.
    const auto stored = [&]
    {
        const auto found = app.store().values.find(L"MathManagerDialog/geometry");
        return found == app.store().values.end() ? ulvo::String() : found->second.toString();
    };
    auto* dialog = new MathManagerDialog(nullptr);
    // Only a size the user gives is stored.
    const auto resizeAsTheUser = [&](const wxSize& size)
    {
        ulvo::testing::resizeAsTheUser(dialog, size);
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->GetSize() == size; }));
    };
    dialog->Show();
    resizeAsTheUser(wxSize(640, 480));
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown());
    const ulvo::String hidden = stored();
    EXPECT_NE(hidden, L"") << "Ok puts it away with its place";
    dialog->Show();
    // The size must differ from 640 by 480, or the geometry stored on closing could equal the one
    // stored on hiding and prove nothing.
    resizeAsTheUser(wxSize(660, 500));
    dialog->Close(true);
    EXPECT_NE(stored(), hidden) << "closing stores the new place";

    auto* outliving = new MathManagerDialog(nullptr);
    // A new dialog opens with the size last stored, that of the closing and not that of the
    // hiding.
    EXPECT_EQ(outliving->GetSize(), wxSize(660, 500));
    // The application goes first here, so its end cannot be relied on to delete the window; the
    // dialog is deleted directly and must do without the settings store.
    app.reset();
    delete outliving;
}

// After a channel was made and the manager closed, a new manager makes channels as the first did.
TEST_F(MathManagerTest, PlusOpensTheCreateChannelWindowAgainAfterTheManagerWasReopened)
{
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        auto* dialog = new MathManagerDialog(frame);
        dialog->setProject(&project);
        dialog->Show();
        settle();
        dialog->panel().createChannel();
        // The panel keeps hold of the editor it opened for a new channel. In the second round it
        // must be a fresh one, not one left over from the closed manager.
        ryn::MathEditor* editor = dialog->panel().createEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->IsShown());
        EXPECT_EQ(editor->GetTitle(), L"Create Channel");
        // Only the script is given; the name is left as the editor proposes it.
        editor->scriptPanel().setText(L"3.6");
        editor->accept();
        runPosted();
        dialog->Close(true);
        runPosted();
    }
    // The fixture's "Speed x2" and one new channel from each of the two openings.
    EXPECT_EQ(global().channels().size(), 3u);
}

} // namespace
