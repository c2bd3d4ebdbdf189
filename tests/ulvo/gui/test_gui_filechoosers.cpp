/*
 * Checks the wildcard helpers, the file dialog settings that remember a choice, and the path edits
 * with their browse buttons. Dialogs are answered in two ways: a scoped runner returns a prepared
 * choice, while NativeFileDialogKeys types into the real GTK dialog. The fixtures build on one
 * another: FileChooserTest records what a dialog was opened with, FileBrowseEditTest adds a file
 * edit and the paths it announces, and DirBrowseEditTest adds a folder edit. A runner or a set of
 * keys has to exist before show or browse is called, because those calls return only after the
 * dialog has been answered.
 */
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_settingsproperty.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "native_file_dialog_keys.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;
using ulvo::testing::ScratchFolder;

// Descriptions and patterns alternate between the bars, so this text holds three filters with the
// indexes 0 to 2. The first pattern contains the other two, which lets the tests tell a
// whole-pattern match from a partial one.
const String kGpsWildcard = "GPS Formats (*.gpx,*.kml,*.kmz)|*.gpx;*.kml;*.kmz|GPX Files (*.gpx)|*.gpx|"
                            "KML Files (*.kml,*.kmz)|*.kml;*.kmz";

// The two lookups are opposites for the whole pattern of a filter: "*.kml;*.kmz" gives 2, and 2
// gives it back. A pattern that is not found falls back to index 0, and an index out of range to
// an empty pattern.
TEST(FileDialogFilters, IndexOfWholePatternAndPatternAtIndex)
{
    struct Case
    {
        String wildcard;
        String pattern;
        int index;
    };
    // "*.kml" occurs inside two patterns but is the whole of neither, so it gives 0, just as an
    // empty pattern or an empty wildcard does. A result of 0 therefore does not prove a match.
    const Case cases[] = {
        {kGpsWildcard, "*.gpx;*.kml;*.kmz", 0},
        {kGpsWildcard, "*.gpx", 1}, // a prefix of the first filter's pattern is not that pattern
        {kGpsWildcard, "*.kml;*.kmz", 2},
        {kGpsWildcard, "*.kml", 0},
        {kGpsWildcard, "", 0},
        {"*.*", "*.*", 0},
        {"", "*.cal", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::filterIndexOf(c.wildcard, c.pattern), c.index) << c.pattern;

    EXPECT_EQ(uw::filterPatternAt(kGpsWildcard, 0), "*.gpx;*.kml;*.kmz");
    EXPECT_EQ(uw::filterPatternAt(kGpsWildcard, 1), "*.gpx");
    EXPECT_EQ(uw::filterPatternAt(kGpsWildcard, 2), "*.kml;*.kmz");
    EXPECT_EQ(uw::filterPatternAt(kGpsWildcard, 3), "");
    EXPECT_EQ(uw::filterPatternAt(kGpsWildcard, -1), "");
    // A wildcard without a bar has no separate pattern part, so index 0 of "*.*" gives nothing,
    // although filterIndexOf answers 0 for that same text. A description with nothing after its
    // bar gives an empty pattern too.
    EXPECT_EQ(uw::filterPatternAt("*.*", 0), "");
    EXPECT_EQ(uw::filterPatternAt("", 0), "");
    EXPECT_EQ(uw::filterPatternAt("Logs|", 0), "");
}

TEST(FileDialogFilters, NativeWildcardShowsFilesWithoutDotAndIgnoresCase)
{
    // GTK compares the pattern with the entire name, where "*.*" would demand a dot; "*" also lets
    // in a name such as README.
    EXPECT_EQ(uw::nativeFileWildcard("*.*", wxFD_OPEN), "*");
    // Letters become pairs such as [vV] because the native matching tells capitals from small
    // letters. Descriptions keep their text, so the "(*.*)" in the first label stays while its
    // pattern becomes "*".
    EXPECT_EQ(uw::nativeFileWildcard("All (*.*)|*.*|Logs (*.vmf)|*.vmf;*.*", wxFD_OPEN),
              "All (*.*)|*|Logs (*.vmf)|*.[vV][mM][fF];*");
    // Save dialogs take the extension from the pattern, which must stay as written.
    EXPECT_EQ(uw::nativeFileWildcard("Tracks|*.ryntrk", wxFD_SAVE), "Tracks|*.ryntrk");
}

TEST(FileDialogFilters, SavedNamesTakeTheFiltersExtensionUnlessTheyHaveOneItAccepts)
{
    struct Case
    {
        String path;
        String patterns;
        String completed;
    };
    // In v1.2 the ".2" counts as an extension the filter does not accept, so .kvt goes after it. A
    // trailing dot is not doubled: "hub." becomes hub.kvt. With two patterns the first supplies
    // the extension, yet hub.rk3 is left alone because the second accepts it. A path that ends in
    // a slash has no name to complete.
    const Case cases[] = {
        {"/s/hub", "*.kvt", "/s/hub.kvt"},
        {"/s/hub.kvt", "*.kvt", "/s/hub.kvt"},
        {"/s/hub.KVT", "*.kvt", "/s/hub.KVT"},
        {"/s/hub.txt", "*.kvt", "/s/hub.txt.kvt"},
        {"/s/v1.2", "*.kvt", "/s/v1.2.kvt"},
        {"/s/hub.", "*.kvt", "/s/hub.kvt"},
        {"/s/hub", "*.kvt;*.rk3", "/s/hub.kvt"},
        {"/s/hub.rk3", "*.kvt;*.rk3", "/s/hub.rk3"},
        // No plain extension to give: the name stays as typed.
        {"/s/hub", "*", "/s/hub"},
        {"/s/hub", "*.*", "/s/hub"},
        {"/s/hub", "*.kv?", "/s/hub"},
        {"/s/hub", "", "/s/hub"},
        {"/s/", "*.kvt", "/s/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::withFilterExtension(c.path, c.patterns), c.completed) << c.path << " " << c.patterns;
}

// Lets a test play the user with a prepared answer. The test hands the result of answer() to a
// ScopedFileDialogRunner, calls show, and then compares the record with the choice and with what
// was noted in opened.
class FileChooserTest : public ShownFrameFixture
{
protected:
    // Answers every dialog with `choice` and records what the dialog was opened with.
    uw::FileDialogRunner answer(uw::FileDialogChoice choice)
    {
        // The lambda holds its own copy of the choice, so it can answer several dialogs, but it
        // points to the fixture and must not outlive it.
        return [this, choice](uw::FileDialog& dialog)
        {
            // wxWidgets wants GetFilenames for a dialog that allows several files, so the single
            // name is asked for only without wxFD_MULTIPLE and stays empty otherwise.
            const String file = dialog.HasFlag(wxFD_MULTIPLE) ? String() : String(dialog.GetFilename());
            opened.push_back(
                {String(dialog.GetDirectory()), file, dialog.GetFilterIndex(), String(dialog.GetWildcard())});
            return choice;
        };
    }

    // The state of a dialog at the moment it would run: the folder, name, filter position and
    // native wildcard that it was given from the record.
    struct Opened
    {
        String directory;
        String file;
        int filterIndex;
        String wildcard;
    };
    // Gains one entry per answered dialog, in order, so its size also tells how many dialogs were
    // opened.
    std::vector<Opened> opened;
};

// An accepted choice overwrites path, paths, directory and filter. A cancelled one leaves these
// four as they were, and the next dialog starts from them, which the second show checks.
TEST_F(FileChooserTest, RecordRemembersChoiceAndCancelKeepsIt)
{
    ScratchFolder scratch;
    const String first = String(scratch / "tracks");
    const String second = String(scratch / "logs");
    wxMkdir(first);
    wxMkdir(second);

    uw::FileDialogSettings record;
    record.wildcard = kGpsWildcard;
    record.filter = "*.gpx";
    record.directory = first;
    {
        // The choice gives the exit code, the path, the list of paths, the folder and the filter
        // index. The list is empty here, yet record.paths must come back with the one path, and
        // index 2 is stored as its pattern.
        const uw::ScopedFileDialogRunner runner(answer({wxID_OK, second + "/lap.kml", {}, second, 2}));
        ASSERT_TRUE(record.show(frame));
    }
    ASSERT_EQ(opened.size(), 1u);
    // The stored pattern "*.gpx" was turned back into its position in the wildcard when the dialog
    // opened.
    EXPECT_EQ(opened[0].filterIndex, 1);
    EXPECT_EQ(record.path, second + "/lap.kml");
    EXPECT_EQ(record.paths, std::vector<String>{second + "/lap.kml"});
    EXPECT_EQ(record.directory, second);
    EXPECT_EQ(record.filter, "*.kml;*.kmz");

    // The cancelled choice below carries different values throughout, so anything taken from it
    // would differ from this copy.
    const uw::FileDialogSettings before = record;
    {
        const uw::ScopedFileDialogRunner runner(answer({wxID_CANCEL, "ignored", {"ignored"}, first, 0}));
        EXPECT_FALSE(record.show(frame));
    }
    ASSERT_EQ(opened.size(), 2u);
    // The stored path was split for the new dialog: its folder and the bare name lap.kml are
    // passed on separately.
    EXPECT_EQ(opened[1].directory, second);
    EXPECT_EQ(opened[1].file, "lap.kml");
    EXPECT_EQ(opened[1].filterIndex, 2);
    EXPECT_EQ(record.path, before.path);
    EXPECT_EQ(record.directory, before.directory);
    EXPECT_EQ(record.filter, before.filter);
    EXPECT_EQ(record.paths, before.paths);
}

// Several files leave no single path to name: show fills paths with the list and clears path, so
// that "old.cal" cannot be mistaken for the new choice.
TEST_F(FileChooserTest, SeveralFilesFillPathsAndEmptyPath)
{
    uw::FileDialogSettings record;
    record.path = "old.cal";
    record.style = wxFD_OPEN | wxFD_MULTIPLE;
    const std::vector<String> chosen{"/data/a.cal", "/data/b.cal", "/data/c.cal"};
    const uw::ScopedFileDialogRunner runner(answer({wxID_OK, String(), chosen, "/data", 0}));
    ASSERT_TRUE(record.show(frame));
    EXPECT_EQ(record.paths, chosen);
    EXPECT_TRUE(record.path.empty());
    // The default wildcard has a single filter, which stores no pattern.
    EXPECT_EQ(record.filter, "");
    // No wildcard was set on the record. Its default reaches the dialog in native form, which also
    // lets in names without a dot.
    EXPECT_EQ(opened.at(0).wildcard, "*");
}

// Runs ShowModal itself instead of a prepared answer, because the disabling belongs to the modal
// loop. The floating frame is looked at inside the loop and once more after it, to see that it was
// enabled again.
TEST_F(FileChooserTest, OtherWindowsAreDisabledWhileTheDialogRuns)
{
    auto* floating = new wxFrame(frame, wxID_ANY, "floating");
    floating->Show();
    uw::FileDialog dialog(frame, "Open", String(), String(), "*.*", wxFD_OPEN);
    // Starts as true, so the check below also fails if the timer did not get to read the window.
    bool floatingEnabled = true;
    // GTK shows the native dialog before its modal loop begins: answer from a timer that waits
    // until the loop runs.
    const AnsweredByTest answering;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   if (!dialog.IsModal())
                       return;
                   // Stopped first, so that no later tick calls EndModal again on a dialog that is
                   // already closing.
                   timer.Stop();
                   floatingEnabled = floating->IsEnabled();
                   dialog.EndModal(wxID_CANCEL);
               });
    timer.Start(20);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(floatingEnabled);
    EXPECT_TRUE(floating->IsEnabled());
    floating->Destroy();
}

// GTK enables Open and Save only a moment after the typed name changed: a Return typed at once
// still accepts the name.
TEST_F(FileChooserTest, ReturnRightAfterTypingAPathAcceptsIt)
{
    ScratchFolder scratch;
    // The dialog starts in an empty folder, so an accepted name has to come from the typing and
    // not from an entry the chooser had selected.
    wxMkdir(String(scratch / "empty"));
    scratch.write("cans/engine.dbc", "VERSION \"\"\n");
    const String existing = String(scratch / "cans/engine.dbc");
    struct Case
    {
        const char* what;
        int style;
        String typed;
        String chosen;
    };
    // The open case types a full path outside the starting folder. The save case types a bare
    // name, which is joined to the starting folder.
    const Case cases[] = {
        {"open", wxFD_OPEN | wxFD_FILE_MUST_EXIST, existing, existing},
        {"save", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "hub.dbc", String(scratch / "empty/hub.dbc")},
    };
    for (const Case& c : cases)
    {
        uw::FileDialogSettings record;
        record.directory = String(scratch / "empty");
        record.wildcard = "DBC Files *.dbc|*.dbc";
        record.style = c.style;
        // The keys have to be in place before show, which does not return until the dialog has
        // closed.
        const NativeFileDialogKeys keys({NativeFileDialogKeys::typedAndEntered(c.typed.utf8_string())});
        EXPECT_TRUE(record.show(frame)) << c.what;
        EXPECT_EQ(record.path, c.chosen) << c.what;
    }
}

// On a busy machine other programs make and remove entries in the temporary folder all the time;
// the toolkit leaks what it read of those that vanish from a folder it completes a typed path in,
// which the sanitizer build's leak check finds at exit. The passing entry here shares the scratch
// folder's name, as its typed path completes it, and every run gives the toolkit a chance to read it.
TEST_F(FileChooserTest, PathsTypedWhileTheTemporaryFolderChangesAreAccepted)
{
    ScratchFolder scratch;
    wxMkdir(String(scratch / "empty"));
    const String existing = scratch.write("cans/engine.dbc", "VERSION \"\"\n");
    // Atomic because this thread clears it while the other one reads it in its loop.
    std::atomic<bool> typing{true};
    // The thread refers to scratch and typing, so it has to be joined before they go out of scope.
    // The checks in the loop below are EXPECT for that reason: a failed ASSERT would leave the
    // test ahead of the join.
    std::thread others(
        [&]
        {
            // The suffix is added to the folder's own path, so the entry lies beside the scratch
            // folder and not inside it.
            const std::filesystem::path passing = scratch.path().string() + "-passing";
            while (typing)
            {
                // The unnamed stream creates the file and closes it at the end of the statement,
                // so the entry exists for a moment before it is removed.
                std::ofstream{passing};
                std::filesystem::remove(passing);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (int run = 0; run < 4; ++run)
    {
        uw::FileDialogSettings record;
        record.directory = String(scratch / "empty");
        record.wildcard = "DBC Files *.dbc|*.dbc";
        record.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        const NativeFileDialogKeys keys({NativeFileDialogKeys::typedAndEntered(existing.utf8_string())});
        EXPECT_TRUE(record.show(frame)) << run;
        EXPECT_EQ(record.path, existing) << run;
    }
    // Cleared before the join, which would otherwise wait for a loop that does not end.
    typing = false;
    others.join();
}

// The extension comes from the selected filter, not from the first one in the wildcard: with
// "*.rk3" selected, hub becomes hub.rk3. A typed path that leads to another folder is completed
// there.
TEST_F(FileChooserTest, ASavedNameWithoutExtensionTakesTheSelectedFilters)
{
    ScratchFolder scratch;
    const String folder = String(scratch / "setups");
    wxMkdir(folder);
    struct Case
    {
        String filter;
        std::string typed;
        String chosen;
    };
    const Case cases[] = {
        {"*.kvt", "hub", folder + "/hub.kvt"},
        {"*.rk3", "hub", folder + "/hub.rk3"},
        {"*.kvt", "hub.kvt", folder + "/hub.kvt"},
        {"*.kvt", scratch / "elsewhere", String(scratch / "elsewhere.kvt")},
    };
    for (const Case& c : cases)
    {
        uw::FileDialogSettings record;
        record.directory = folder;
        record.wildcard = "Setups (*.kvt)|*.kvt|Old Setups (*.rk3)|*.rk3";
        record.filter = c.filter;
        record.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        // Return is a step of its own after a wait for the accept button, so this test does not
        // depend on how quickly GTK follows the typing.
        const NativeFileDialogKeys keys({NativeFileDialogKeys::typed(c.typed),
                                         NativeFileDialogKeys::acceptEnabled(),
                                         NativeFileDialogKeys::pressed("Return")});
        EXPECT_TRUE(record.show(frame)) << c.typed;
        EXPECT_EQ(record.path.utf8_string(), c.chosen.utf8_string());
    }
}

// The toolkit's chooser in the dialog.
GtkWidget* chooserOf(wxFileDialog& dialog)
{
    // Stays null if no direct child of the dialog's content area is a file chooser widget.
    GtkWidget* chooser = nullptr;
    GList* children = gtk_container_get_children(
        GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog.GetHandle()))));
    for (GList* child = children; child != nullptr; child = child->next)
        if (GTK_IS_FILE_CHOOSER_WIDGET(child->data))
            chooser = GTK_WIDGET(child->data);
    // This frees the list and not the widgets in it. The returned chooser is still owned by its
    // dialog, so a caller that keeps it longer has to take a reference.
    g_list_free(children);
    return chooser;
}

// GTK answers a changed name a moment later, from a timeout only freeing the chooser stops. Work
// GTK still had in hand, held here, keeps the chooser of a dialog that closed on completing the
// name alive past the dialog: the answer finds the chooser whole, and the chooser goes after it.
TEST_F(FileChooserTest, AChooserHeldPastItsDialogAnswersTheCompletedNameWhole)
{
    ScratchFolder scratch;
    const String folder = String(scratch / "setups");
    wxMkdir(folder);
    GtkWidget* chooser = nullptr;
    GSource* answer = nullptr;
    // Filled by the callback when the chooser goes: that it went, and whether its answer was still
    // waiting at that moment.
    struct Gone
    {
        // A second pointer to the source, because the callback captures nothing and reaches only
        // what is passed to it as data.
        GSource* answer = nullptr;
        bool gone = false;
        bool beforeItsAnswer = false;
    } gone;
    // The real dialog runs inside this runner, which then looks at the chooser while the dialog
    // object still exists, before show goes on with the choice.
    const uw::ScopedFileDialogRunner runner(
        [&](uw::FileDialog& dialog)
        {
            const uw::FileDialogChoice choice = uw::runFileDialogModal(dialog);
            // This reference plays the part of the work GTK had in hand. Without it the chooser
            // could go together with its dialog, and there would be nothing to observe.
            chooser = GTK_WIDGET(g_object_ref(chooserOf(dialog)));
            // A null context means the default one. The search finds a timeout whose callback data
            // is the chooser and returns it without a reference, so one is taken; the source can
            // then still be asked about after it has run.
            answer = g_main_context_find_source_by_funcs_user_data(nullptr, &g_timeout_funcs, chooser);
            if (answer != nullptr)
                g_source_ref(answer);
            gone.answer = answer;
            // A weak reference does not keep the chooser alive. Its callback runs when the chooser
            // is disposed of, which can happen while ordinary references still hold its memory.
            g_object_weak_ref(
                G_OBJECT(chooser),
                [](gpointer data, GObject*)
                {
                    auto* noted = static_cast<Gone*>(data);
                    noted->gone = true;
                    // A source that is not yet destroyed here means that the chooser went first,
                    // which is the order the test rules out.
                    noted->beforeItsAnswer =
                        noted->answer != nullptr && !g_source_is_destroyed(noted->answer);
                },
                &gone);
            return choice;
        });
    uw::FileDialogSettings record;
    record.directory = folder;
    record.wildcard = "Setups (*.kvt)|*.kvt";
    record.style = wxFD_SAVE;
    {
        const NativeFileDialogKeys keys({NativeFileDialogKeys::typedAndEntered("hub")});
        ASSERT_TRUE(record.show(frame));
    }
    EXPECT_EQ(record.path.utf8_string(), (folder + "/hub.kvt").utf8_string());
    ASSERT_NE(answer, nullptr) << "the completed name is answered later";
    EXPECT_STREQ(g_source_get_name(answer), "[gtk+] location_changed_timeout_cb");
    // Waits for both events in either order; which came first is judged afterwards from what the
    // callback noted.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return g_source_is_destroyed(answer) && gone.gone; }));
    EXPECT_FALSE(gone.beforeItsAnswer);
    g_source_unref(answer);
    g_object_unref(chooser);
}

// GTK asked about the name as typed: the completed one is asked about before it is replaced, and
// No leads back to the dialog.
TEST_F(FileChooserTest, ACompletedNameOfAnExistingFileIsAskedAbout)
{
    ScratchFolder scratch;
    scratch.write("setups/hub.kvt", "old");
    const String folder = String(scratch / "setups");
    for (const int answer : {wxID_NO, wxID_YES})
    {
        uw::FileDialogSettings record;
        record.directory = folder;
        record.wildcard = "Setups (*.kvt)|*.kvt";
        record.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        std::string reopenedWith;
        // The callback answers the program's own question, whose text ends up in others. The steps
        // follow through take because keys.inRun(2) needs the object to exist already.
        NativeFileDialogKeys keys([answer](const std::string&) { return answer; });
        // With Yes, Return ends the first run and the later steps are not needed. With No, the
        // dialog runs a second time: the shown name is read there and Escape gives up, so show
        // returns false.
        keys.take({NativeFileDialogKeys::typed("hub"), NativeFileDialogKeys::acceptEnabled(),
                   NativeFileDialogKeys::pressed("Return"), keys.inRun(2),
                   [&](wxFileDialog& dialog)
                   {
                       reopenedWith = NativeFileDialogKeys::shownName(dialog);
                       return true;
                   },
                   NativeFileDialogKeys::pressed("Escape")});
        EXPECT_EQ(record.show(frame), answer == wxID_YES);
        // One question in either round, and it names the completed file although only "hub" was
        // typed.
        EXPECT_EQ(keys.others, std::vector<std::string>{"\"hub.kvt\" already exists.  Overwrite?"});
        EXPECT_EQ(keys.runs, answer == wxID_YES ? 1 : 2);
        if (answer == wxID_NO)
            EXPECT_EQ(reopenedWith, "hub.kvt");
        else
            EXPECT_EQ(record.path.utf8_string(), (folder + "/hub.kvt").utf8_string());
    }
}

// GTK asks itself about a typed name of an existing file; the program does not ask again.
TEST_F(FileChooserTest, AFileGtkAskedAboutIsNotAskedAboutAgain)
{
    ScratchFolder scratch;
    scratch.write("setups/hub.kvt", "old");
    const String folder = String(scratch / "setups");
    uw::FileDialogSettings record;
    record.directory = folder;
    record.wildcard = "Setups (*.kvt)|*.kvt";
    record.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    // The callback would answer a question from the program with No and so lead back to the
    // dialog. A second question would therefore show in the result as well as in others.
    const NativeFileDialogKeys keys({NativeFileDialogKeys::typed("hub.kvt"),
                                     NativeFileDialogKeys::acceptEnabled(),
                                     NativeFileDialogKeys::pressed("Return"),
                                     NativeFileDialogKeys::gtkQuestionAnswered(GTK_RESPONSE_ACCEPT)},
                                    [](const std::string&) { return wxID_NO; });
    EXPECT_TRUE(record.show(frame));
    EXPECT_TRUE(keys.others.empty());
    EXPECT_EQ(record.path.utf8_string(), (folder + "/hub.kvt").utf8_string());
}

// Adds a file edit to the shown frame and collects the paths it announces, so that a test can tell
// silent changes from announced ones.
class FileBrowseEditTest : public FileChooserTest
{
protected:
    void SetUp() override
    {
        // Comes first because the base makes the frame that the edit needs as its parent.
        FileChooserTest::SetUp();
        // The frame owns the edit: wxWidgets destroys child windows together with their parent, so
        // the fixture does not delete it.
        edit = new uw::FileBrowseEdit(frame);
        edit->SetSize(10, 10, 300, -1);
        edit->pathChanged.connect([this](const String& path) { changes.push_back(path); });
    }

    // Replaces the whole text and then sends the Enter event by hand, since writing text does not
    // by itself complete the input. ProcessEvent runs the handlers before it returns, so the
    // effects can be checked straight after the call.
    static void typeAndEnter(uw::TextEdit* text, const String& typed)
    {
        text->SelectAll();
        text->WriteText(typed);
        wxCommandEvent event(wxEVT_TEXT_ENTER, text->GetId());
        event.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(event);
    }

    static void drop(wxWindow* window, const std::vector<String>& names)
    {
        wxArrayString list;
        for (const String& name : names)
            list.push_back(name);
        // The cast gives null for a window without a drop target or with one of another kind.
        // ASSERT_NE then leaves this helper, but not the test that called it.
        auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
        ASSERT_NE(target, nullptr);
        // A copy is offered and a link is answered: the edit takes the path of the file, not the
        // file.
        EXPECT_EQ(target->OnDragOver(1, 1, wxDragCopy), wxDragLink);
        EXPECT_TRUE(target->OnDropFiles(1, 1, list));
    }

    uw::FileBrowseEdit* edit = nullptr;
    std::vector<String> changes;
};

// One accepted dialog gives one announcement, and the path, the shown text and the folder of the
// next dialog follow it. A cancelled one adds no announcement and keeps the path.
TEST_F(FileBrowseEditTest, BrowseAnnouncesOnceAndMovesTheFolder)
{
    ScratchFolder scratch;
    const String folder = String(scratch / "calibrations");
    wxMkdir(folder);
    const String chosen = folder + "/engine.cal";
    scratch.write("calibrations/engine.cal", "x");
    {
        const uw::ScopedFileDialogRunner runner(answer({wxID_OK, chosen, {}, folder, 0}));
        EXPECT_TRUE(edit->browse());
    }
    EXPECT_EQ(changes, std::vector<String>{chosen});
    EXPECT_EQ(edit->path(), chosen);
    EXPECT_EQ(edit->value(), chosen);
    EXPECT_EQ(edit->dialogSettings().directory, folder);

    const uw::ScopedFileDialogRunner cancel(answer({wxID_CANCEL, "other", {}, "/", 0}));
    EXPECT_FALSE(edit->browse());
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(edit->path(), chosen);
}

// A typed path that is no existing folder counts as a file, and its parent becomes the next
// folder; new.kps need not exist for that. A typed path that is an existing folder becomes the
// next folder itself.
TEST_F(FileBrowseEditTest, TypedPathMovesTheNextDialogsFolder)
{
    ScratchFolder scratch;
    const String folder = String(scratch / "setups");
    wxMkdir(folder);

    typeAndEnter(edit->edit(), folder + "/new.kps");
    EXPECT_EQ(changes, std::vector<String>{folder + "/new.kps"});
    EXPECT_EQ(edit->dialogSettings().directory, folder);

    typeAndEnter(edit->edit(), folder);
    EXPECT_EQ(changes.back(), folder);
    EXPECT_EQ(edit->dialogSettings().directory, folder);
}

// setPath changes the text and the tooltip without an announcement, so a listener can call it
// without setting off another round. clearPath announces the empty path.
TEST_F(FileBrowseEditTest, SetPathIsSilentAndClearPathAnnounces)
{
    edit->setPath("/logs/a.vmf");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(edit->value(), "/logs/a.vmf");
    EXPECT_EQ(edit->edit()->GetToolTipText(), "/logs/a.vmf");
    edit->clearPath();
    EXPECT_EQ(changes, std::vector<String>{String()});
    EXPECT_TRUE(edit->path().empty());
}

// Three names dropped together give one path and one announcement. A drop on the inner text edit
// counts as one on the control, and a drop without names is accepted but changes nothing.
TEST_F(FileBrowseEditTest, DropTakesTheFirstFile)
{
    drop(edit, {"/logs/one.vmf", "/logs/two.vmf", "/logs/three.vmf"});
    EXPECT_EQ(edit->path(), "/logs/one.vmf");
    EXPECT_EQ(changes, std::vector<String>{"/logs/one.vmf"});
    drop(edit->edit(), {"/logs/four.vmf"});
    EXPECT_EQ(changes.back(), "/logs/four.vmf");
    drop(edit, {});
    EXPECT_EQ(changes.size(), 2u);
}

// The first setHistory makes the button and the second keeps it and replaces the entries, so the
// sizer still holds three items.
TEST_F(FileBrowseEditTest, HistoryButtonOnceAndMenuOfTheLatestList)
{
    edit->setHistory({"/a/first.cal", "/b/second.cal"});
    uw::Button* button = edit->historyButton();
    ASSERT_NE(button, nullptr);
    edit->setHistory({"/c/third.cal"});
    EXPECT_EQ(edit->historyButton(), button);
    // Edit, history button, browse button.
    wxSizer* sizer = edit->GetSizer();
    ASSERT_EQ(sizer->GetItemCount(), 3u);
    // The type is spelled out because a plain 0 could also be a null window or sizer pointer in
    // the other overloads of GetItem.
    EXPECT_EQ(sizer->GetItem(std::size_t{0})->GetWindow(), edit->edit());
    EXPECT_EQ(sizer->GetItem(std::size_t{1})->GetWindow(), button);
    EXPECT_EQ(sizer->GetItem(std::size_t{2})->GetWindow(), edit->button());

    auto menu = edit->historyMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    wxCommandEvent event(wxEVT_MENU, menu->FindItemByPosition(0)->GetId());
    menu->ProcessEvent(event);
    EXPECT_EQ(edit->path(), "/c/third.cal");
    EXPECT_EQ(changes, std::vector<String>{"/c/third.cal"});

    edit->setHistory({});
    // Asked for again because a menu holds the entries of the moment it was made.
    menu = edit->historyMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "No file history");
    // The placeholder can be triggered like a real entry, but it must leave the path and the
    // announcements alone.
    wxCommandEvent inert(wxEVT_MENU, menu->FindItemByPosition(0)->GetId());
    menu->ProcessEvent(inert);
    EXPECT_EQ(edit->path(), "/c/third.cal");
    EXPECT_EQ(changes.size(), 1u);
}

// The two settings read and write the edit's own state, so a value set through one shows in the
// edit at once. Restoring a path this way is silent, unlike typing it.
TEST_F(FileBrowseEditTest, SettingsKeepPathAndFolder)
{
    const auto name = edit->fileNameSetting("page/file");
    const auto folder = edit->directorySetting("page/folder");
    name->setValue(ulvo::Variant(String("/x/y.cal")));
    folder->setValue(ulvo::Variant(String("/x")));
    EXPECT_EQ(edit->path(), "/x/y.cal");
    EXPECT_EQ(edit->dialogSettings().directory, "/x");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(name->getValue().toString(), "/x/y.cal");
    EXPECT_EQ(folder->getValue().toString(), "/x");
    name->setValue(ulvo::Variant(String()));
    EXPECT_TRUE(edit->path().empty());
}

// Builds on the file edit's fixture for its frame and its drop helper. The texts are recorded from
// the inner edit's editingFinished, which shows when a drop or a browse counts as completed input.
class DirBrowseEditTest : public FileBrowseEditTest
{
protected:
    void SetUp() override
    {
        FileBrowseEditTest::SetUp();
        dirs = new uw::DirBrowseEdit(frame, "...");
        dirs->edit()->editingFinished.connect([this](const String& text) { finished.push_back(text); });
    }

    uw::DirBrowseEdit* dirs = nullptr;
    std::vector<String> finished;
};

// With a single folder, a drop replaces the value by the first folder dropped. With several
// allowed, folders are appended after a semicolon. Files are skipped in both modes, and a drop of
// files alone announces nothing.
TEST_F(DirBrowseEditTest, DropsSetOrAppendFoldersAndSkipFiles)
{
    ScratchFolder scratch;
    const String a = String(scratch / "a");
    const String b = String(scratch / "b");
    wxMkdir(a);
    wxMkdir(b);
    scratch.write("file.txt", "x");
    const String file = String(scratch / "file.txt");

    drop(dirs, {a, b});
    EXPECT_EQ(dirs->value(), a);
    drop(dirs, {file});
    EXPECT_EQ(dirs->value(), a);
    EXPECT_EQ(finished, std::vector<String>{a});

    dirs->setMultiple(true);
    struct Case
    {
        String before;
        std::vector<String> dropped;
        String after;
    };
    // Blanks and empty parts at the ends of the present value go before the folder is appended, so
    // "a;;" and "  a; " both become "a;b". An empty value gets no leading semicolon.
    const Case cases[] = {
        {a + ";;", {b}, a + ";" + b},
        {"  " + a + "; ", {b}, a + ";" + b},
        {"", {b}, b},
        {a, {file, b}, a + ";" + b},
    };
    for (const Case& c : cases)
    {
        dirs->setValue(c.before);
        drop(dirs->edit(), c.dropped);
        EXPECT_EQ(dirs->value(), c.after) << c.before;
        EXPECT_EQ(finished.back(), c.after);
    }
}

// Empty parts are dropped: "a;;b;" splits into four parts, of which two have text. An empty value
// gives no folders, and firstFolder then returns an empty text.
TEST_F(DirBrowseEditTest, FoldersSplitAtSemicolons)
{
    dirs->setValue("a;;b;");
    EXPECT_EQ(dirs->folders(), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(dirs->firstFolder(), "a");
    dirs->setValue("");
    EXPECT_TRUE(dirs->folders().empty());
    EXPECT_EQ(dirs->firstFolder(), "");
}

TEST_F(DirBrowseEditTest, BrowseStartsAtDefaultAndCancelChangesNothing)
{
    std::vector<String> starts;
    // An empty answer stands for a cancelled dialog. The runner reads this variable by reference,
    // so assigning to it changes the next answer.
    String answerWith;
    const uw::ScopedDirSelectorRunner runner(
        [&](const String&, const String& start, long, wxWindow*)
        {
            starts.push_back(start);
            return answerWith;
        });
    dirs->setDefaultPath("/projects");
    dirs->browse();
    EXPECT_EQ(dirs->value(), "");
    EXPECT_TRUE(finished.empty());

    answerWith = "/projects/new";
    dirs->browse();
    EXPECT_EQ(dirs->value(), "/projects/new");
    EXPECT_EQ(finished, std::vector<String>{"/projects/new"});

    dirs->setMultiple(true);
    answerWith = "/projects/more";
    dirs->browse();
    EXPECT_EQ(dirs->value(), "/projects/new;/projects/more");
    // The second dialog still starts at the default because the cancelled one left the value
    // empty. The third starts at the folder chosen before it.
    EXPECT_EQ(starts, (std::vector<String>{"/projects", "/projects", "/projects/new"}));
}

} // namespace
