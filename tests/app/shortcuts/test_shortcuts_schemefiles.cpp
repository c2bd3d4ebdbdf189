// The shortcut model over a made-up action table: its scheme files read back as written, under
// any display language, and a file changes only the categories and rows it names; the start-up
// step applies the stored assignment.
#include "shortcuts_actiongroupmodel.h"
#include "shortcuts_fake_actions.h"

#include "console_app.h"
#include "test_sandbox.h"

#include "ulvo_exception.h"

#include <wx/translation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using ulvo::String;

// Reads in binary mode, so line ends are compared as stored. A file that cannot be opened gives an
// empty string, so the callers assert that the save succeeded before they look at the bytes.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Searches the categories in order for an exact name. The reference points into the model, so
// assigning to its shortcut edits the model itself. An unknown key throws, which stops a test from
// passing on a row that does not exist.
ActionInfo& rowOf(ActionGroupModel& model, const String& key)
{
    for (int g = 0; g < model.count(); ++g)
    {
        ActionInfoModel& rows = model.group(g).actions;
        for (int row = 0; row < rows.count(); ++row)
            if (rows.element(row).action->name() == key)
                return rows.element(row);
    }
    throw std::runtime_error("no row " + key.utf8_string());
}

// Uses the toolkit's untranslated text, so expected values such as "Ctrl+S" hold under any display
// language. An entry with neither key nor flags counts as no shortcut and gives an empty string.
std::string raw(const wxAcceleratorEntry& shortcut)
{
    return shortcut.GetKeyCode() == 0 && shortcut.GetFlags() == 0 ? std::string()
                                                                  : shortcut.ToRawString().utf8_string();
}

// Each test gets its own sandbox and its own action table. The data directory is redirected in the
// constructor, before a test body can read or store the user's assignment.
class ShortcutFiles : public ::testing::Test
{
protected:
    ShortcutFiles()
    {
        ulvo::testing::ensureConsoleApp();
        std::filesystem::create_directories(sandbox / "appdata");
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
    }

    std::string writeScheme(const std::string& name, const std::string& body)
    {
        const std::string path = sandbox / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. An existing file of that name is replaced.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << body;
        return path;
    }

    testsupport::Sandbox sandbox;
    FakeActions actions;
};

TEST_F(ShortcutFiles, ChangedClearedAndUnchangedRowsReadBackByteForByteInTheirStructure)
{
    ActionGroupModel edited(actions);
    // The fixed seed makes a given build repeat the same edits, so a failure can be reproduced.
    std::mt19937 random(86);
    const int flagChoices[] = {0, wxACCEL_ALT, wxACCEL_CTRL, wxACCEL_CTRL | wxACCEL_SHIFT,
                               wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT};
    const int keyChoices[] = {'K', '7', WXK_F5, WXK_ESCAPE, WXK_RETURN, WXK_TAB, WXK_NUMPAD_ADD, WXK_DELETE};
    int changed = 0;
    int cleared = 0;
    for (int g = 0; g < edited.count(); ++g)
    {
        ActionInfoModel& rows = edited.group(g).actions;
        for (int row = 0; row < rows.count(); ++row)
        {
            ActionInfo& info = rows.element(row);
            switch (random() % 3)
            {
            case 0:
                break;
            case 1:
                // Counted before clear() takes the shortcut away. Clearing a row that had none
                // leaves it as it was, so it does not count towards the cleared defaults the test
                // needs.
                cleared += info.hasShortcut() ? 1 : 0;
                info.clear();
                break;
            default:
                info.shortcut = wxAcceleratorEntry(flagChoices[random() % 5], keyChoices[random() % 8], -1);
                ++changed;
            }
        }
    }
    ASSERT_GT(changed, 10);
    ASSERT_GT(cleared, 0) << "the made-up table gives some rows a default to clear";
    edited.schemeName = L"Mixed";
    const std::string first = sandbox / "first.uas";
    ASSERT_TRUE(edited.saveScheme(first));

    // The second model starts without the edits made in the first, so what it shows after loading
    // has to come from the file.
    ActionGroupModel read(actions);
    ASSERT_TRUE(read.loadScheme(first));
    EXPECT_EQ(read.schemeName, L"Mixed");
    // Expected structure: per category, every row that differs from its default, with its text.
    std::ostringstream expected;
    for (int g = 0; g < edited.count(); ++g)
    {
        const ActionInfoModel& rows = edited.group(g).actions;
        // A category gets a line even when none of its rows changed. With an edit the line reads
        // like "File|file_save_=Ctrl+K"; a cleared default ends in "=" with nothing after it.
        expected << edited.group(g).name.utf8_string();
        for (int row = 0; row < rows.count(); ++row)
        {
            const ActionInfo& info = rows.element(row);
            EXPECT_TRUE(sameShortcut(rowOf(read, info.action->name()).shortcut, info.shortcut))
                << info.action->name().utf8_string();
            // Compared with the default instead of recording which rows were edited, because a
            // random pick can equal the default: flags 0 with WXK_ESCAPE is what edit_select_none_
            // already has. Such a row does not belong in the file.
            if (!sameShortcut(info.shortcut, info.action->defaultAccelerator()))
                expected << "|" << info.action->name().utf8_string() << "=" << raw(info.shortcut);
        }
        expected << "\n";
    }
    // Saving what was just read must give the same bytes, so a value or an ordering lost on the
    // way in shows up here even if the shortcuts compare equal.
    const std::string second = sandbox / "second.uas";
    ASSERT_TRUE(read.saveScheme(second));
    EXPECT_EQ(bytesOf(first), bytesOf(second));

    std::ofstream(sandbox / "expected.txt") << expected.str();
    // The script parses the file with Python's own XML reader, independently of the model. It
    // rebuilds the lines of expected.txt from the elements, and also checks the category order,
    // the exact attribute set and the form of each shortcut text. Modifiers must be the English
    // names, followed by one key such as "F5" or "Num +".
    std::ofstream(sandbox / "check.py")
        << "import sys, re, xml.etree.ElementTree as ET\n"
           "root = ET.parse(sys.argv[1]).getroot()\n"
           "assert root.tag == 'actions' and root.get('name') == 'Mixed', root.attrib\n"
           "order = ['File', 'Edit', 'Logger', 'Data', 'Playback', 'View', 'Add', 'Layout', 'Quick Mode',"
           " 'Configure', 'Context Menu']\n"
           "assert [g.get('name') for g in root] == order and all(g.tag == 'group' for g in root)\n"
           "lines = []\n"
           "for g in root:\n"
           "    for a in g:\n"
           "        assert a.tag == 'action' and set(a.attrib) == {'name', 'accel'}, a.attrib\n"
           "        assert a.get('accel') == '' or re.fullmatch(r'((Alt|Ctrl|Shift)\\+)*(Num \\+|[A-Za-z0-9_ "
           "]+)', "
           "a.get('accel')), a.get('accel')\n"
           "    lines.append('|'.join([g.get('name')] + [a.get('name') + '=' + a.get('accel') for a in g]))\n"
           "want = open(sys.argv[2]).read().splitlines()\n"
           "assert lines == want, (lines, want)\n"
           "assert any(a.get('accel') == '' for a in root.iter('action')), 'a cleared default is written'\n";
    // A failed assert ends Python with a nonzero status, so zero means the whole script ran
    // through. Both files were written by temporaries that are closed by now.
    EXPECT_EQ(
        std::system(
            ("python3 " + (sandbox / "check.py") + " " + first + " " + (sandbox / "expected.txt")).c_str()),
        0);
}

// A catalogue in the gettext binary format that turns the toolkit's key names into German ones.
std::string germanKeyCatalogue()
{
    // The entry with the empty original is the catalogue's own header in gettext, and it declares
    // the character set of the translations.
    std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
    };
    // Gettext stores a message with a context as the context, a \x04 byte and the text. Adding the
    // names with and without the context covers a lookup of either kind.
    for (const char* context : {"", "keyboard key\x04"})
    {
        entries.emplace_back(std::string(context) + "Ctrl+", "Strg+");
        entries.emplace_back(std::string(context) + "Ctrl", "Strg");
        entries.emplace_back(std::string(context) + "Shift+", "Umschalt+");
        entries.emplace_back(std::string(context) + "Shift", "Umschalt");
    }
    // The format wants the originals in ascending order, since readers may use a binary search.
    // The empty original sorts to the front.
    std::sort(entries.begin(), entries.end());
    const auto count = static_cast<std::uint32_t>(entries.size());
    // Seven words make a 28-byte header, which is where the table of originals starts. Each table
    // takes 8 bytes per entry, so with the 9 entries here the translations start at 28 + 72 = 100.
    // The last two words say that there is no hash table.
    std::vector<std::uint32_t> header = {0x950412de, 0, count, 28, 28 + 8 * count, 0, 0};
    std::string strings;
    std::vector<std::uint32_t> originals;
    std::vector<std::uint32_t> translations;
    // The strings follow both tables: 28 + 16 * 9 = 172. Offsets in the tables count from the
    // start of the file, so this is added to each position within the strings.
    const std::uint32_t base = 28 + 16 * count;
    for (const auto& [original, translated] : entries)
    {
        // Each table entry is a length and an offset, and the length leaves out the terminating
        // zero. The empty original is {0, 172}; its terminator takes one byte, so "Ctrl" follows
        // as {4, 173}.
        originals.insert(originals.end(),
                         {std::uint32_t(original.size()), base + std::uint32_t(strings.size())});
        strings += original + '\0';
    }
    for (const auto& [original, translated] : entries)
    {
        translations.insert(translations.end(),
                            {std::uint32_t(translated.size()), base + std::uint32_t(strings.size())});
        strings += translated + '\0';
    }
    std::string file;
    // The parts must be joined in the order the offsets assume: header, originals, translations,
    // strings. The words go out in the machine's byte order, which a reader recognises from the
    // first word.
    for (const auto* table : {&header, &originals, &translations})
        file.append(reinterpret_cast<const char*>(table->data()), table->size() * 4);
    return file + strings;
}

class GermanKeyNames : public wxTranslationsLoader
{
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override
    {
        // Static because the buffer made below does not own its bytes: they have to outlive any
        // catalogue created from them.
        static const std::string data = germanKeyCatalogue();
        if (language != "de")
            return nullptr;
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(data.data(), data.size()),
                                            domain);
    }
    // The toolkit consults this list when it chooses a language for a catalogue, so "de" has to be
    // in it for LoadCatalog to be asked for German.
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString languages;
        languages.Add("de");
        return languages;
    }
};

// Puts the German key names in force for one scope. The translations are global to the process, so
// the destructor has to take them out again before other tests compare texts, and a copy would
// take them out a second time.
class GermanDisplay
{
public:
    GermanDisplay()
    {
        auto* translations = new wxTranslations;
        // The loader and the language must be set before AddCatalog, which looks for the catalogue
        // at once. The translations object takes ownership of the loader, and Set takes ownership
        // of the translations.
        translations->SetLoader(new GermanKeyNames);
        translations->SetLanguage("de");
        translations->AddCatalog("wxstd");
        wxTranslations::Set(translations);
    }
    ~GermanDisplay() { wxTranslations::Set(nullptr); }
    GermanDisplay(const GermanDisplay&) = delete;
    GermanDisplay& operator=(const GermanDisplay&) = delete;
};

TEST_F(ShortcutFiles, AFileWrittenUnderOneDisplayLanguageReadsBackUnderAnother)
{
    const std::string path = sandbox / "german.uas";
    {
        // Limited to this block, so the file is written in German surroundings and loaded after
        // they are gone.
        const GermanDisplay german;
        ASSERT_EQ(shortcutText(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'K')), L"Strg+Umschalt+K")
            << "the catalogue must be in force for the test to mean anything";
        ActionGroupModel model(actions);
        rowOf(model, L"file_save_").shortcut = wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'K', -1);
        ASSERT_TRUE(model.saveScheme(path, L"German"));
    }
    // The file must hold the untranslated names; "Strg+Umschalt+K" would tie it to the language it
    // was written under.
    EXPECT_NE(bytesOf(path).find("accel=\"Ctrl+Shift+K\""), std::string::npos) << bytesOf(path);
    ActionGroupModel read(actions);
    ASSERT_TRUE(read.loadScheme(path));
    const wxAcceleratorEntry& shortcut = rowOf(read, L"file_save_").shortcut;
    EXPECT_EQ(shortcut.GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(shortcut.GetKeyCode(), 'K');
}

TEST_F(ShortcutFiles, AFileChangesOnlyTheCategoriesAndRowsItNamesExactly)
{
    struct Case
    {
        const char* what;
        const char* groups;
        const wchar_t* key;
        const char* expected;
    };
    // The expected texts rest on the two edits made in the loop, F5 on file_save_ and F2 on
    // view_time_distance_. An edit that survives shows that its category was left alone, while F9
    // or Ctrl+N shows a row back at its default.
    const Case cases[] = {
        {"a category the file does not name keeps its edits", R"(<group name="View"/>)", L"file_save_", "F5"},
        {"a named category starts from its defaults", R"(<group name="View"/>)", L"view_time_distance_",
         "F9"},
        {"a named row takes the file's text",
         R"(<group name="View"><action name="view_notes_" accel="Ctrl+Q"/></group>)", L"view_notes_",
         "Ctrl+Q"},
        {"a category named in another case is skipped",
         R"(<group name="view"><action name="view_notes_" accel="Ctrl+Q"/></group>)", L"view_time_distance_",
         "F2"},
        {"a row named in another case is skipped",
         R"(<group name="View"><action name="VIEW_NOTES_" accel="Ctrl+Q"/></group>)", L"view_notes_",
         "Ctrl+N"},
        {"a later element of the same row wins",
         R"(<group name="View"><action name="view_notes_" accel="Ctrl+Q"/><action name="view_notes_" accel="Alt+Q"/></group>)",
         L"view_notes_", "Alt+Q"},
        {"a later element of the same category starts it again",
         R"(<group name="View"><action name="view_notes_" accel="Ctrl+Q"/></group><group name="View"/>)",
         L"view_notes_", "Ctrl+N"},
        {"a text the parser refuses removes the shortcut",
         R"(<group name="View"><action name="view_notes_" accel="Ctrl+Nonsense"/></group>)", L"view_notes_",
         ""},
        {"a missing text removes the shortcut", R"(<group name="View"><action name="view_notes_"/></group>)",
         L"view_notes_", ""},
    };
    for (const Case& c : cases)
    {
        // A new model for each case, so neither the edits nor the scheme name of one case can
        // carry over to the next.
        ActionGroupModel model(actions);
        rowOf(model, L"file_save_").shortcut = wxAcceleratorEntry(0, WXK_F5, -1);
        rowOf(model, L"view_time_distance_").shortcut = wxAcceleratorEntry(0, WXK_F2, -1);
        const std::string path =
            writeScheme("case.uas", std::string("<actions name=\"Read\">") + c.groups + "</actions>");
        ASSERT_TRUE(model.loadScheme(path)) << c.what;
        EXPECT_EQ(raw(rowOf(model, c.key).shortcut), c.expected) << c.what;
        EXPECT_EQ(model.schemeName, L"Read") << c.what;
    }
}

TEST_F(ShortcutFiles, AMissingFileChangesNothingAndABrokenOneThrows)
{
    ActionGroupModel model(actions);
    model.schemeName = L"Kept";
    // Clearing a row that has a default makes an unwanted reset visible: Ctrl+S would come back.
    rowOf(model, L"file_save_").clear();
    EXPECT_FALSE(model.loadScheme(sandbox / "absent.uas"));
    EXPECT_EQ(model.schemeName, L"Kept");
    EXPECT_FALSE(rowOf(model, L"file_save_").hasShortcut());

    // The file names the category of the cleared row and then breaks off. A loader that reset
    // categories before it had parsed the whole file would fail the last check.
    const std::string broken = writeScheme("broken.uas", "<actions name=\"x\"><group name=\"File\">");
    EXPECT_THROW(model.loadScheme(broken), ulvo::Exception);
    EXPECT_FALSE(rowOf(model, L"file_save_").hasShortcut());
}

TEST_F(ShortcutFiles, TheFirstHolderOfAShortcutIsFoundWithItsCategory)
{
    ActionGroupModel model(actions);
    // Gives Ctrl+O a second holder beside file_open_log_add_, which has it by default. The File
    // category comes before the context menu, so the search must stop at the default holder.
    rowOf(model, L"context_configure_").shortcut = wxAcceleratorEntry(wxACCEL_CTRL, 'O', -1);
    ActionGroup* holder = nullptr;
    ActionInfo* found = model.findShortcut(wxAcceleratorEntry(wxACCEL_CTRL, 'O'), &holder);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action->name(), L"file_open_log_add_");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, L"File");
    // The category argument can be left out, and a shortcut without a holder gives null.
    EXPECT_EQ(model.findShortcut(wxAcceleratorEntry(wxACCEL_ALT | wxACCEL_SHIFT, 'Z')), nullptr);
    EXPECT_FALSE(model.isDefault());
    model.schemeName = L"Mine";
    // Resetting empties the scheme name as well as restoring the shortcuts.
    model.resetToDefaults();
    EXPECT_TRUE(model.isDefault());
    EXPECT_TRUE(model.schemeName.empty());
}

TEST_F(ShortcutFiles, TheStartUpStepAppliesTheStoredAssignmentOnly)
{
    applyStoredShortcuts(actions);
    EXPECT_EQ(raw(actions[L"file_save_"].accelerator()), "Ctrl+S") << "no file: the definitions stay";
    EXPECT_TRUE(actions.schemeName().empty());

    {
        ActionGroupModel model(actions);
        rowOf(model, L"file_save_").clear();
        rowOf(model, L"file_trim_").shortcut = wxAcceleratorEntry(wxACCEL_ALT, 'T', -1);
        model.schemeName = L"Travel";
        ASSERT_TRUE(model.saveUserActions());
    }
    // A new table stands in for a new process: it knows only the defaults, so the cleared
    // file_save_ and the Alt+T on file_trim_ can only come from the stored file.
    FakeActions restarted;
    applyStoredShortcuts(restarted);
    EXPECT_EQ(raw(restarted[L"file_save_"].accelerator()), "") << "a cleared default survives the restart";
    EXPECT_EQ(raw(restarted[L"file_trim_"].accelerator()), "Alt+T");
    EXPECT_EQ(raw(restarted[L"file_open_log_add_"].accelerator()), "Ctrl+O");
    EXPECT_EQ(restarted.schemeName(), L"Travel");

    {
        ActionGroupModel model(restarted);
        model.resetToDefaults();
        ASSERT_TRUE(model.saveUserActions());
    }
    // Rows at their default are not written, so a model that was reset stores no action element at
    // all.
    EXPECT_EQ(bytesOf(userActionsPath().utf8_string()).find("<action "), std::string::npos);
    // Moves the live action away from its default. The file does not mention the row, so getting
    // Ctrl+S back shows that applying it also resets rows the file is silent about.
    restarted[L"file_save_"].setAccelerator(0, WXK_F5);
    applyStoredShortcuts(restarted);
    EXPECT_EQ(raw(restarted[L"file_save_"].accelerator()), "Ctrl+S")
        << "a default file restores every default";
    EXPECT_TRUE(restarted.schemeName().empty());
}

TEST_F(ShortcutFiles, AUserFileThatCannotBeWrittenThrows)
{
    // A directory in the place of the file cannot be opened for writing, whatever rights the
    // account running the test has.
    std::filesystem::create_directories(userActionsPath().utf8_string());
    ActionGroupModel model(actions);
    EXPECT_THROW(model.saveUserActions(), ulvo::Exception);
}

} // namespace
