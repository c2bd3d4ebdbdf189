/*
 * Hosts the maths manager panel in a single dialog, made on first request and following the main
 * frame's project. Construction lays out the panel, defines the editing actions, registers them
 * with the application-wide handler and subscribes to project changes; the destructor takes back
 * the registrations and the subscription. Actions run as calls on the panel. Settings are loaded
 * at the end of construction and saved when a shown dialog is hidden or when it closes.
 */
#include "maths_managerdialog.h"

#include "maths_managerpanel.h"

#include "maths_matheditor.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace
{

// onClose destroys the dialog without touching this pointer, so instance() relies on the guard
// reading null afterwards to know that a new one must be made.
ulvo::GuardedPtr<MathManagerDialog>& theInstance()
{
    static ulvo::GuardedPtr<MathManagerDialog> dialog;
    return dialog;
}

} // namespace

// The order matters: the default size is set before the dialog is widened, centring follows the
// widened size, and the actions are defined before they are registered. Settings come last, so
// that a saved geometry takes the place of these defaults.
MathManagerDialog::MathManagerDialog(wxWindow* parent)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"Edit Maths"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_panel = new MathManagerPanel(this, this);
    auto* ok = new ulvo::gui::wx::Button(this, ulvo::translate(L"&Ok"));
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND | wxALL, gap);
    column->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    ok->clicked.connect(this, [this] { accept(); });
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(500, 400)));
    widenForChannelColumns();
    Centre(wxBOTH);
    defineActions();
    ulvo::gui::wx::ActionHandler& handler = ulvo::gui::wx::ActionHandler::instance();
    for (ulvo::gui::wx::Action* action : m_actions.all())
        handler.registerAction(action);
    handler.registerWindow(this);
    AppMainFrameServices::projectChanged().connect(&m_receiver,
                                                   [this](AppProject* project) { setProject(project); });
    loadSettings();
}

// The signal and the action handler are shared by the application and can outlive the dialog, so
// neither may keep a reference to it or to its actions, which are members.
MathManagerDialog::~MathManagerDialog()
{
    AppMainFrameServices::projectChanged().disconnectReceiver(&m_receiver);
    ulvo::gui::wx::ActionHandler& handler = ulvo::gui::wx::ActionHandler::instance();
    handler.unregisterWindow(this);
    for (ulvo::gui::wx::Action* action : m_actions.all())
        handler.unregisterAction(action);
}

// The settings are saved while the application that keeps them is sure to be there: a dialog
// may be destroyed after it.
bool MathManagerDialog::Show(bool show)
{
    // IsShown must be asked before the base call changes it. Hiding a dialog that is not shown
    // saves nothing.
    if (!show && IsShown())
        saveSettings();
    return Dialog::Show(show);
}

void MathManagerDialog::defineActions()
{
    // One row per action. A null run marks an action that is connected by hand after the loop:
    // remove goes through a lambda, and selectNone needs the event arguments.
    struct Definition
    {
        ulvo::gui::wx::Action& action;
        const char* icon;
        const wchar_t* help;
        const wchar_t* label;
        void (MathManagerPanel::*run)();
    };
    const Definition definitions[] = {
        {m_actions.undo, "undo.png", L"Undo", L"&Undo\tCtrl-Z", &MathManagerPanel::undo},
        {m_actions.redo, "redo.png", L"Redo", L"&Redo\tCtrl-Y", &MathManagerPanel::redo},
        {m_actions.cut, "cut.png", L"Cut selection", L"Cu&t\tCtrl-X", &MathManagerPanel::cut},
        {m_actions.copy, "copy.png", L"Copy selection", L"Cop&y\tCtrl-C", &MathManagerPanel::copy},
        {m_actions.paste, "paste.png", L"Paste selection", L"&Paste\tCtrl-V", &MathManagerPanel::paste},
        {m_actions.remove, "delete.png", L"Delete selection", L"&Delete\tDel", nullptr},
        {m_actions.selectAll, "select-all.png", L"Select All", L"Select &All\tCtrl-A",
         &MathManagerPanel::selectAll},
        {m_actions.selectNone, "select-none.png", L"Select None", L"Select &None\tESC", nullptr},
    };
    MathManagerPanel* panel = m_panel;
    for (const Definition& definition : definitions)
    {
        definition.action.define(this, ulvo::translate(definition.label), ulvo::translate(definition.help),
                                 ulvo::gui::wx::FindPngIcon(std::string(definition.icon)));
        definition.action.setShortHelp(ulvo::translate(definition.help));
        // The member pointer is copied into the lambda, since the table is a local that is gone
        // when the action fires.
        if (auto run = definition.run)
            definition.action.activated.connect(this, [panel, run] { (panel->*run)(); });
    }
    m_actions.remove.activated.connect(this, [panel] { panel->deleteSelected(); });
    // Escape with no rows to unselect is left to the dialog, which puts itself away as others do.
    const auto selectNone = [panel](bool, ulvo::gui::wx::ActionEventArgs& args)
    {
        if (panel->canSelectNone() && !panel->channelGrid().selection().isEmpty())
            panel->selectNone();
        else
            args.handled = false;
    };
    m_actions.selectNone.activated.connect(this, selectNone);
}

MathManagerDialog* MathManagerDialog::instance()
{
    ulvo::GuardedPtr<MathManagerDialog>& dialog = theInstance();
    if (!dialog.get())
    {
        AppMainFrameServices* frame = AppMainFrameServices::instance();
        auto* made = new MathManagerDialog(frame ? frame->frameWindow() : nullptr);
        // The constructor hears of later project changes only, so the project already open is
        // handed over here. Without a main frame the dialog has neither parent nor project.
        dialog = made;
        made->setProject(frame ? frame->currentProject() : nullptr);
    }
    return dialog.get();
}

void MathManagerDialog::setProject(AppProject* project)
{
    m_panel->setProject(project);
}

// The channel list opens showing all its columns: the dialog grows by what its grid lacks.
void MathManagerDialog::widenForChannelColumns()
{
    // Two passes are needed: the first gives the panel its size, the second sizes the panel's
    // children, and only then is the grid's width meaningful. A grid 360 wide with a minimum of
    // 420 widens the client area by 60; the dialog is never narrowed.
    Layout();
    m_panel->Layout();
    const wxWindow& grid = m_panel->channelGrid();
    const int lacking = grid.GetMinSize().GetWidth() - grid.GetSize().GetWidth();
    if (lacking > 0)
        SetClientSize(GetClientSize().GetWidth() + lacking, GetClientSize().GetHeight());
}

void MathManagerDialog::loadSettings()
{
    ulvo::loadSettingsProperties({ulvo::gui::wx::GeometrySetting(L"MathManagerDialog/geometry", this)});
    Layout();
    m_panel->Layout();
    // The column work waits until pending events have run, and the guarded pointer covers a dialog
    // destroyed before then. The script column is stretched last, after the saved and fitted
    // widths are in place.
    const ulvo::GuardedPtr<MathManagerDialog> self(this);
    CallAfter(
        [self]
        {
            if (MathManagerDialog* dialog = self.get())
            {
                dialog->panel().loadColumnWidths();
                dialog->panel().fitNameColumns();
                dialog->panel().stretchScriptColumn();
            }
        });
}

// Geometry and column widths are handed over first, and the user settings are written out after
// both.
void MathManagerDialog::saveSettings()
{
    ulvo::saveSettingsProperties({ulvo::gui::wx::GeometrySetting(L"MathManagerDialog/geometry", this)});
    m_panel->saveColumnWidths();
    UserSettings::instance().save();
}

// An open maths editor has to go before the dialog. If this close cannot be vetoed, the editor is
// destroyed without being asked. Otherwise the editor is asked to close, and its refusal vetoes
// the closing of the dialog too, leaving both open and the settings unsaved.
void MathManagerDialog::onClose(wxCloseEvent& event)
{
    event.Skip(false);
    ryn::MathEditor* editor = m_panel->createEditor();
    if (!event.CanVeto())
    {
        if (editor)
            editor->Destroy();
        saveSettings();
        Destroy();
        return;
    }
    if (editor && !editor->Close(false))
    {
        event.Veto();
        return;
    }
    saveSettings();
    Destroy();
}

// Makes the manager dialog if there is none, because the edit goes through its panel; this
// function does not show the dialog itself.
void editMathChannel(const ryn::LogChannelPtr& channel, wxWindow* parent)
{
    if (MathManagerDialog* dialog = MathManagerDialog::instance())
        dialog->panel().editChannel(channel, parent);
}
