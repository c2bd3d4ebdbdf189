#pragma once
// The windows of the A2L import into KVT setups: the import dialog with its checkable tree and
// port choice, the list of errors and warnings, and the A2L text opened at a message.
#include "a2limport_model.h"
#include "import_a2lmessagemodel.h"

#include "ulvo_flattreemodelsortpolicy.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_modelproxysort.h"

#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class wxButton;

namespace ryn
{
class LoggerSetupKvt;
}

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class AbstractTreeGrid;
class CodeEditor;

// The port choice's entries carry the channel id itself.
template<>
struct DataBoundValue<A2LImport::CanChannelId>
{
    static void* toItem(A2LImport::CanChannelId id)
    {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id.value));
    }
    static A2LImport::CanChannelId fromItem(void* item)
    {
        return {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(item))};
    }
};
} // namespace ulvo::gui::wx

using A2LPortChoice = ulvo::gui::wx::DataBoundComboBoxNative<A2LImport::CanChannelId>;

class A2LMessagesDialog;

class A2LSetupImportDialog : public ulvo::gui::wx::Dialog
{
public:
    A2LSetupImportDialog(wxWindow* parent, ryn::LoggerSetupKvt& setup);
    ~A2LSetupImportDialog() override;

    // Loads the file into a new model; OK is enabled when it loaded.
    bool load(const ulvo::String& path);
    bool loadModel(const ulvo::String& path);
    // Selects the port entry carrying the id; without a port choice there is none to select.
    void selectChannel(A2LImport::CanChannelId id);
    A2LImport::CanChannelId selectedChannel() const;
    void accept() override;
    // Brings the messages dialog to view, making one when there is none.
    void showMessages();

    A2LMessageModel& messages() { return *m_messages; }
    A2LImport::Model* model() const { return m_model.get(); }
    A2LPortChoice* portChoice() const { return m_portChoice; }
    ulvo::gui::wx::AbstractTreeGrid& tree() const { return *m_tree; }
    ulvo::ModelProxySort& sortProxy() { return m_sort; }
    wxButton& okButton() const { return *m_okButton; }
    A2LMessagesDialog* messagesDialog() const { return m_messagesDialog.get(); }

private:
    // Runs the model's work under a progress window; false when the user cancelled it.
    bool withProgress(const ulvo::String& message, const std::function<void()>& work);

    ryn::LoggerSetupKvt& m_setup;
    ulvo::RCPtr<A2LMessageModel> m_messages;
    std::unique_ptr<A2LImport::Model> m_model;
    // Projects and modules keep the file's order; the measurements sort by the clicked column.
    ulvo::FlatTreeModelSortPolicy m_sortPolicy{2};
    ulvo::ModelProxySort m_sort;
    ulvo::gui::wx::AbstractTreeGrid* m_tree = nullptr;
    A2LPortChoice* m_portChoice = nullptr;
    wxButton* m_okButton = nullptr;
    wxWeakRef<A2LMessagesDialog> m_messagesDialog;
};

class A2LMessagesDialog : public ulvo::gui::wx::Dialog
{
public:
    A2LMessagesDialog(wxWindow* parent, const ulvo::RCPtr<A2LMessageModel>& messages);
    ~A2LMessagesDialog() override;

    // Opens the message's file at its line and column.
    void onActivated(int row);
    ulvo::gui::wx::AbstractModelGrid& grid() const { return *m_editor.grid(); }
    ulvo::gui::wx::GenericModelEditor& editor() { return m_editor; }

private:
    ulvo::RCPtr<A2LMessageModel> m_messages;
    ulvo::gui::wx::GenericModelEditor m_editor;
};

class A2LScriptDialog : public ulvo::gui::wx::Dialog
{
public:
    // The live dialog of the path, or a new one; shown and brought to the front.
    static A2LScriptDialog* show(wxWindow* parent, const ulvo::String& path);

    A2LScriptDialog(wxWindow* parent, const ulvo::String& path);
    ~A2LScriptDialog() override;

    // Counted from 0.
    void goToLine(int line);
    void goToColumn(int column);
    ulvo::gui::wx::CodeEditor& editor() const { return *m_editor; }

private:
    static std::map<ulvo::String, wxWeakRef<A2LScriptDialog>>& openDialogs();
    void loadText();
    void setupStyles();

    ulvo::String m_path;
    ulvo::gui::wx::CodeEditor* m_editor = nullptr;
};
