/*
 * Gives the GUI tests of the setup editor a common stage: SetupEditorTest registers FakePage for
 * the page kinds and passes a RecordingHost to the editors it makes. A test builds a setup with
 * kvtSetup or kpsSetup, hands it to shown(), and then reads the tree, menus and tool bar back as
 * plain strings to compare. What the pages did is collected in function-local statics that outlive
 * a single test, which is why SetUp clears pageEvents() and FakePage::restored(). The order in
 * SetUp and TearDown matters, because windows, settings file and sandbox depend on one another.
 */
#pragma once
// A setup editor on the test display with fake pages of every kind, a host that records what the
// editor asks of it, KVT and schema-based setups made in memory, and a sandboxed user settings.
#include "setup_editor.h"
#include "setup_editorhost.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "setup_pagetree.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "string_printer.h"
#include "test_sandbox.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_gui_wx_treegrid.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

namespace ryn::testing
{

// What the fake pages did, in order: "made Outputs", "gone Outputs", "load Outputs" ...
inline std::vector<std::string>& pageEvents()
{
    // A local static of an inline function is one object for the whole program, so the pages and
    // the tests see the same list whichever source file they are in.
    static std::vector<std::string> events;
    return events;
}

// SetUp does not reset this counter. Serials keep rising from test to test, so compare them with
// one another and do not expect them to start at 0.
inline int& nextSerial()
{
    static int serial = 0;
    return serial;
}

class FakePage : public SetupPage
{
public:
    // The parameter hides the member of the same name and is empty-handed after the move, so the
    // body has to write this->name. The serial is already set when the body runs, as member
    // initializers come first.
    FakePage(SetupEditor* editor, std::string name) : SetupPage(editor), name(std::move(name))
    {
        // Something to see in the page area.
        new wxStaticText(this, wxID_ANY, wxString::FromUTF8(this->name), wxPoint(8, 8));
        pageEvents().push_back("made " + this->name);
        livePages().push_back(serial);
    }
    ~FakePage() override
    {
        pageEvents().push_back("gone " + name);
        // Serials are unique, so this removes just the entry of this page, wherever it stands in
        // the list.
        std::erase(livePages(), serial);
    }
    // Serials of the pages that exist now.
    static std::vector<int>& livePages()
    {
        static std::vector<int> serials;
        return serials;
    }
    // The serials of the pages whose state was restored, in order.
    static std::vector<int>& restored()
    {
        static std::vector<int> serials;
        return serials;
    }

    // The overrides either count the call or return a public field, so a test can steer the editor
    // by changing count or copyable on a live page.
    void updateFromSetup() override { ++updates; }
    int itemCount() override { return count; }
    bool canCopy() override { return copyable; }
    bool canPaste() override { return copyable; }
    void loadState() override { restored().push_back(serial); }

    std::string name;
    const int serial = nextSerial()++;
    int updates = 0;
    int count = 0;
    bool copyable = false;
};

// Answers every modal dialog with the next of its answers (the last one again when they run out)
// and keeps the dialogs' titles.
class ScriptedAnswers : public TestModalHook
{
public:
    // Needs at least one answer, since Enter falls back on the last element.
    explicit ScriptedAnswers(std::vector<int> answers) : m_answers(std::move(answers)) {}
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    std::vector<std::string> titles;
    // Filled for message dialogs alone, so an index into titles does not have to match the same
    // index here.
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle().utf8_string());
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog))
            messages.push_back(message->GetMessage().utf8_string());
        // The title was added above, so titles.size() - 1 is the number of this dialog. With two
        // answers the third dialog gets min(2, 1) = 1, the second answer again.
        const std::size_t at = std::min(titles.size() - 1, m_answers.size() - 1);
        return m_answers[at];
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> m_answers;
};

// Stands in for the main window. Recent files and log calls are recorded and succeed, programming
// is refused, and the completion of makeBaseSetupFromLogger is never called.
struct RecordingHost : SetupEditorHost
{
    bool addRecentSetup(const ulvo::String& path) override
    {
        recent.push_back(path);
        return true;
    }
    bool programSetup(const ulvo::String&, const ulvo::String&) override { return false; }
    void makeBaseSetupFromLogger(BaseSetupCompletion) override {}
    // A path counts as taken only when it equals openLog. That is empty by default, so a test sets
    // it to simulate a log that is open.
    bool isPathFreeOfLogs(const ulvo::String& path) override { return path != openLog; }
    bool closeLogAtPath(const ulvo::String& path) override
    {
        calls.push_back("close " + path.utf8_string());
        return true;
    }
    bool reopenLogAtPath(const ulvo::String& path) override
    {
        calls.push_back("reopen " + path.utf8_string());
        return true;
    }

    std::vector<ulvo::String> recent;
    std::vector<std::string> calls;
    ulvo::String openLog;
};

// The table is indexed by the numeric value of the kind, so its order must match SetupPageKind
// entry for entry. A kind added in the middle of the enum shifts the names after it unless it is
// added here at the same place.
inline const char* pageKindName(SetupPageKind kind)
{
    static const char* const names[] = {
        "KpsLogger",
        "KpsConditions",
        "KpsChannels",
        "KpsCan",
        "KpsSource",
        "Notes",
        "LoggerComms",
        "LoggerRK99",
        "LogConditions",
        "Lights",
        "OptionsRK3",
        "CanTxRK3",
        "Inputs",
        "Channels",
        "Outputs",
        "Maths",
        "EcuLogInputs",
        "SerialInputs",
        "CanInputs",
        "XcpGroups",
        "CanBridge",
        "AnalogueInputs",
        "SpeedInputs",
        "InternalInputs",
        "InternalInputsRK3",
        "Sensors",
        "Scalars",
        "Bitmasks",
        "FunctionTables",
        "FunctionStrings",
        "BitStrings",
        "MathSensors",
        "PX10Comms",
        "PX10Screens",
        "PX10Conditions",
        "PX10Alarms",
        "PX10Limits",
        "PX10Sensors",
        "PX10GearPos",
        "PX10Channels",
        "PX10GaugeChannels",
    };
    return names[static_cast<int>(kind)];
}

// Every kind gets a fake page named after it and its bound port.
inline void registerFakePages()
{
    // Counts through the enum by number, which relies on the kinds being contiguous from 0 and on
    // PX10GaugeChannels being the last.
    for (int kind = 0; kind <= static_cast<int>(SetupPageKind::PX10GaugeChannels); ++kind)
        registerSetupPage(SetupPageKind(kind),
                          [kind](SetupEditor* editor, const SetupPageArgs& args) -> SetupPage*
                          {
                              std::string name = pageKindName(SetupPageKind(kind));
                              // Port 0 stands for no port and adds nothing. A KpsCan page bound to
                              // port 2 is named "KpsCan/2".
                              if (args.port != 0)
                                  name += "/" + std::to_string(args.port);
                              return new FakePage(editor, name);
                          });
}

inline std::unique_ptr<LoggerSetupKvt> kvtSetup(std::uint16_t type)
{
    auto setup = std::make_unique<LoggerSetupKvt>();
    setup->newSetup(type);
    return setup;
}

constexpr std::uint16_t kTidLogger = 33;
constexpr std::uint16_t kTidSources = 100;

// A schema-based setup whose logger item holds the given source items.
inline std::unique_ptr<LoggerSetup> kpsSetup(std::initializer_list<std::uint16_t> sourceTypes = {})
{
    Brindle5::Session document;
    // Appends one item and returns it by looking up the last of its type, at index count - 1, so
    // repeated types each give the newest item.
    const auto append = [](BL5_Item parent, std::uint16_t type)
    {
        BL5_appendItems(parent, type, 1);
        return BL5_getItem(parent, type, BL5_getItemCount(parent, type) - 1);
    };
    BL5_Item logger = append(BL5_getRoot(document.handle()), kTidLogger);
    // With an empty list no sources item is made either, so tests can tell a logger without one.
    if (sourceTypes.size() != 0)
    {
        BL5_Item sources = append(logger, kTidSources);
        for (const std::uint16_t type : sourceTypes)
            append(sources, type);
    }
    // The logger item belongs to the local document, which is destroyed on return, so the caller
    // is given a clone.
    return LoggerSetupKps::fromItem(logger)->clone();
}

class SetupEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // Resources, settings and fake pages are in place before the base class sets up the frame.
        // A derived fixture should call this SetUp before its own work.
        app.app().resources().addTable(programImageResources());
        UserSettings::instance().placeFiles();
        pageEvents().clear();
        FakePage::restored().clear();
        registerFakePages();
        ShownFrameFixture::SetUp();
    }
    void TearDown() override
    {
        // A test may have closed an editor itself; its guarded pointer is then null and is
        // skipped.
        for (const ulvo::GuardedPtr<SetupEditor>& editor : editors)
            if (editor)
                editor->Destroy();
        // wxWidgets deletes top-level windows later rather than inside Destroy(), so the pending
        // work runs here, before the page factories are cleared.
        runPosted();
        clearSetupPages();
        ShownFrameFixture::TearDown();
        // The windows' settings are written now, while the sandbox their file lies in is there.
        UserSettings::instance().saveIfModified();
    }

    // The editor is created but not shown and has no setup yet. The list holds guarded pointers
    // and does not own the windows, so the reference is good until the editor is destroyed.
    SetupEditor& make(bool logFileMode = false, const ulvo::String& path = ulvo::String())
    {
        auto* editor = new SetupEditor(frame, &host, path, logFileMode);
        editors.emplace_back(editor);
        return *editor;
    }
    SetupEditor& shown(std::unique_ptr<LoggerSetup> setup, bool logFileMode = false)
    {
        SetupEditor& editor = make(logFileMode);
        // The setup goes in before the window is shown, and settle() follows, so the caller gets
        // an editor that has finished reacting to both.
        editor.setSetup(std::move(setup));
        editor.Show();
        settle();
        return editor;
    }

    // The visible tree: one line per node, indented by two blanks a level.
    static std::vector<std::string> treeLines(SetupEditor& editor)
    {
        std::vector<std::string> lines;
        // A std::function, because the lambda calls itself. The root is not listed: its children
        // are depth 0 without indent, and their children get two blanks.
        const std::function<void(const SetupTreeNode&, int)> walk = [&](const SetupTreeNode& node, int depth)
        {
            for (const auto& child : node.children())
            {
                lines.push_back(std::string(2 * depth, ' ') + child->value.displayText().utf8_string());
                walk(*child, depth + 1);
            }
        };
        walk(editor.treeModel().root(), 0);
        return lines;
    }
    static std::vector<std::string> menuTitles(SetupEditor& editor)
    {
        std::vector<std::string> titles;
        wxMenuBar* bar = editor.GetMenuBar();
        // GetMenuLabelText drops the mnemonic, so "&File" reads as "File".
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
            titles.push_back(bar->GetMenuLabelText(i).utf8_string());
        return titles;
    }
    // Item texts of a menu without mnemonics or shortcuts; "-" for a separator, sub-menus as
    // "Name>" followed by their items indented.
    static std::vector<std::string> menuItems(wxMenu* menu, const std::string& indent = std::string())
    {
        std::vector<std::string> items;
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator())
            {
                items.push_back(indent + "-");
                continue;
            }
            std::string text = wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string();
            if (wxMenu* sub = item->GetSubMenu())
            {
                items.push_back(indent + text + ">");
                // The deeper indent is handed down, so each level of sub-menu moves two more
                // blanks to the right.
                for (const std::string& inner : menuItems(sub, indent + "  "))
                    items.push_back(inner);
            }
            else
                items.push_back(indent + text);
        }
        return items;
    }
    static std::vector<std::string> toolLabels(SetupEditor& editor)
    {
        std::vector<std::string> labels;
        wxAuiToolBar* bar = editor.toolBar();
        for (std::size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            labels.push_back(tool->GetKind() == wxITEM_SEPARATOR
                                 ? std::string("-")
                                 : wxMenuItem::GetLabelText(tool->GetLabel()).utf8_string());
        }
        return labels;
    }

    // Members are destroyed in reverse order. The sandbox comes first here so that it outlives the
    // application object and whatever still uses its files.
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    // Editors get a pointer to this host, so it must live at least as long as they do. TearDown
    // destroys them before the members go.
    RecordingHost host;
    std::vector<ulvo::GuardedPtr<SetupEditor>> editors;
};

} // namespace ryn::testing
