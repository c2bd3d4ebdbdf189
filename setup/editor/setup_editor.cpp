// The editor window as a container: construction and layout, title and modified flag, the
// persisted window and page state, and the services pages and commands call.
#include "setup_editor.h"

#include "setup_testwindow.h"

#include "setup_editorstatusbar.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_fs.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragvaluecontroller.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

constexpr long kEditorStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN |
                              wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
constexpr int kWindowColour = 5;
const wchar_t* const kGeometryKey = L"SetupEditor/geometry";
const wchar_t* const kSplitterKey = L"SetupEditor/splitter/state";

// Posts work for the GUI thread that runs only while its target lives.
template<class T, class F>
void postGuarded(T* target, F work)
{
    // The work is copied into the delegate and receives the target as its argument, so it should
    // not capture raw pointers to anything that may die sooner.
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [guard = ulvo::GuardedPtr<T>(target), work]
        {
            // Tested when the work runs, not when it is posted, because the target may be
            // destroyed in between.
            if (T* alive = guard.get())
                work(*alive);
        }));
}

// The smallest client area among the displays, so that the window fits on each of them.
wxSize smallestDisplayArea()
{
    // A negative value means that no display has been measured yet. Width and height are reduced
    // separately: areas of 1920 x 1040 and 1280 x 1984 give 1280 x 1040, which need not be the
    // size of any one display. Without a display both stay at -1.
    wxSize smallest(-1, -1);
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxRect area = wxDisplay(i).GetClientArea();
        smallest.x = smallest.x < 0 ? area.width : std::min(smallest.x, area.width);
        smallest.y = smallest.y < 0 ? area.height : std::min(smallest.y, area.height);
    }
    return smallest;
}

} // namespace

SetupEditor::SetupEditor(wxWindow* parent, SetupEditorHost* host, const ulvo::String& path, bool logFileMode)
    : uw::Frame(parent, ulvo::translate("Setup Editor"), kEditorStyle), m_host(host),
      m_logFileMode(logFileMode), m_history(std::make_unique<ulvo::CommandHistory>()),
      m_treeModel(std::make_unique<SetupTreeModel>())
{
    createActions();
    m_history->addListener(this);
    m_menuBar = new wxMenuBar;
    SetMenuBar(m_menuBar);
    m_toolBar = new uw::AuiToolBar(this);
    m_toolBar->SetMinSize(wxSize(-1, 24));
    buildMenus();
    buildWindows();
    Bind(wxEVT_CLOSE_WINDOW, &SetupEditor::onClose, this);
    Bind(wxEVT_UPDATE_UI, &SetupEditor::onUpdateUI, this);
    wxSize size = uw::ScaleSizeForDpi(this, wxSize(800, 700));
    const wxSize limit = smallestDisplayArea();
    // A limit of -1 means no display was found, and the default size is kept. With a limit of 1280
    // x 680 and no scaling, 800 x 700 becomes 800 x 680.
    if (limit.x > 0)
        size.SetWidth(std::min(size.x, limit.x));
    if (limit.y > 0)
        size.SetHeight(std::min(size.y, limit.y));
    SetSize(size);
    Centre(wxBOTH);
    // Loading has to wait for buildWindows, as the title, status text and page functions use the
    // status bar and tree grid without testing them for null.
    if (!path.empty())
        loadSetup(path);
    updateTitle();
    uw::ActionHandler::instance().registerWindow(this);
    // Comes after the default size and position, so that stored geometry replaces them.
    loadSettings();
    // These signals are shared by the whole application, not tied to this window. The setup is
    // looked up at each signal, so a drag without an attached setup does nothing.
    uw::DragValueController::dragStarted().connect(this,
                                                   [this]
                                                   {
                                                       if (LoggerSetup* attached = setup())
                                                           attached->beginAdjust();
                                                   });
    uw::DragValueController::dragFinished().connect(this,
                                                    [this]
                                                    {
                                                        if (LoggerSetup* attached = setup())
                                                            attached->endAdjust();
                                                    });
}

SetupEditor::~SetupEditor()
{
    // The handlers hold a raw pointer to this editor and the signals outlive it, so they are
    // disconnected before anything is torn down.
    uw::DragValueController::dragStarted().disconnectReceiver(this);
    uw::DragValueController::dragFinished().disconnectReceiver(this);
    m_history->removeListener(this);
    uw::ActionHandler::instance().unregisterWindow(this);
    // Must run while the pages and the splitter still exist, since it reads their state;
    // clearPageTree comes later for that reason.
    saveSettings();
    clearMenus();
    detachCurrent();
    clearPageTree();
    // The grid is a child window, destroyed by the base class after this class's members are gone.
    // Without this call it would still point to the freed tree model.
    m_treeGrid->setModel(nullptr);
    m_ownedSetup.reset();
}

void SetupEditor::buildWindows()
{
    m_mainPanel = new uw::Panel(this, wxTAB_TRAVERSAL);
    m_splitter = new uw::Splitter(m_mainPanel);
    m_treePanel = new uw::Panel(m_splitter, wxTAB_TRAVERSAL);
    m_headerPanel = new uw::Panel(m_treePanel, wxBORDER_THEME);
    m_headerPanel->SetBackgroundColour(uw::SystemColour(kWindowColour));
    m_headerLabel = new uw::Label(m_headerPanel, ulvo::translate("No Logger"));
    m_headerLabel->SetFont(m_headerLabel->GetFont().Bold());
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    headerSizer->Add(m_headerLabel, 1, wxEXPAND | wxALL, uw::ScaleForDpi(this, 5));
    m_headerPanel->SetSizer(headerSizer);
    m_treeGrid = new uw::TreeGridAuto(m_treePanel);
    m_treeGrid->setIndent(16);
    m_treeGrid->setModel(m_treeModel.get());
    auto* treeSizer = new wxBoxSizer(wxVERTICAL);
    treeSizer->Add(m_headerPanel, 0, wxEXPAND);
    treeSizer->Add(m_treeGrid, 1, wxEXPAND);
    m_treePanel->SetSizer(treeSizer);
    m_pagePanelWindow = new uw::Panel(m_splitter, wxTAB_TRAVERSAL);
    // Both panes were created as children of the splitter, which has to be split before pane sizes
    // mean anything.
    m_splitter->split(m_treePanel, m_pagePanelWindow, true);
    m_splitter->setMinimumPaneSize(200);
    // The tree starts at the minimum width; a stored splitter state replaces this in loadSettings.
    m_splitter->setPaneSizes(200, -1);
    m_pageSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pagePanelWindow->SetSizer(m_pageSizer);

    m_statusBar = new SetupEditorStatusBar(this);
    m_treeGrid->rootSelectionChanged.connect(this, [this](ulvo::ModelSelection& selection)
                                             { onSelectionChanged(selection); });
    m_treeGrid->contextMenuRequested.connect(this,
                                             [this](ulvo::ModelIndex index) { onTreeContextMenu(index); });
    SetStatusBar(m_statusBar);

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(m_splitter, 1, wxEXPAND | wxALL, uw::ScaleForDpi(this, 5));
    m_mainPanel->SetSizer(mainSizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_toolBar, 0, wxEXPAND);
    frameSizer->Add(m_mainPanel, 1, wxEXPAND);
    SetSizer(frameSizer);
}

wxPanel* SetupEditor::pagePanel() const
{
    return m_pagePanelWindow;
}

// The pointer is guarded: it turns null when the setup dies, also when the editor does not own it.
// Callers therefore fetch it anew instead of keeping it.
LoggerSetup* SetupEditor::setup() const
{
    return m_setup.get();
}

// Null both without a setup and with one of the other generation, so callers need a single test.
LoggerSetupKps* SetupEditor::kpsSetup() const
{
    return dynamic_cast<LoggerSetupKps*>(m_setup.get());
}

LoggerSetupKvt* SetupEditor::kvtSetup() const
{
    return dynamic_cast<LoggerSetupKvt*>(m_setup.get());
}

std::uint16_t SetupEditor::loggerType() const
{
    const LoggerSetup* attached = setup();
    return attached != nullptr ? attached->loggerType() : 0;
}

void SetupEditor::setModified(bool modified)
{
    m_modified = modified;
    updateTitle();
    updateStatusText();
    // The cast yields null when no test window is open or when it lacks the interface. The window
    // hears only of changes, not of the flag being cleared.
    if (auto* tester = dynamic_cast<ISetupTestWindow*>(m_testWindow.get()); tester && modified)
        tester->setupModified();
}

void SetupEditor::updateTitle()
{
    ulvo::String title = ulvo::translate("Setup Editor");
    if (const LoggerSetup* attached = setup())
    {
        // A setup that has never been saved has no file name and is shown as Untitled. A modified
        // setup in demo.x gives "Setup Editor - demo.x *".
        ulvo::String name = ulvo::fs::fileName(attached->fileName());
        if (name.empty())
            name = ulvo::translate("Untitled");
        if (!name.empty())
            title += ulvo::String(" - ") + name + (m_modified ? ulvo::String(" *") : ulvo::String());
    }
    if (GetTitle() != title)
        SetTitle(title);
}

void SetupEditor::updateStatusText()
{
    ulvo::String text;
    if (setup() != nullptr)
    {
        // An error takes the place of the logging rate; the rate is worked out only when there is
        // none. Without a setup the line is cleared.
        text = setupErrorText();
        if (text.empty())
            text = loggingRateText();
    }
    m_statusBar->SetStatusText(text, 0);
}

SetupPage* SetupEditor::currentPage() const
{
    // With several rows selected the first one decides. The result is null without a selection and
    // for a node that holds no page, so callers must test it.
    const ulvo::ModelIndex index = m_treeGrid->selectionForModel(m_treeModel.get()).first();
    const SetupTreeNode* node = m_treeModel->nodeOf(index);
    return node != nullptr ? node->value.page : nullptr;
}

// Every change of the setup's tables comes here, and the status line's figures with it.
void SetupEditor::refreshPages()
{
    updateStatusText();
    for (SetupPage* page : m_pages)
        page->updateFromSetup();
    m_treeModel->notifyChanged(m_treeModel->allChanged());
    m_treeGrid->Refresh();
    // Cleared last, so a refresh requested by a page while it updates counts as done by this pass.
    m_pagesNeedRefresh = false;
}

void SetupEditor::loadSettings()
{
    UserSettings& settings = UserSettings::instance();
    uw::GeometrySetting::apply(this, settings.valueForKey(kGeometryKey, ulvo::String()).toString());
    const ulvo::String splitterState = settings.valueForKey(kSplitterKey, ulvo::String()).toString();
    // With nothing stored, the pane sizes set in buildWindows remain.
    if (!splitterState.empty())
        m_splitter->setStateText(splitterState);
    Layout();
    // Page states are read in a later message, over the pages that exist by then. Only after that
    // is saving allowed, through the flag set at the end.
    postGuarded(this,
                [](SetupEditor& editor)
                {
                    for (SetupPage* page : editor.m_pages)
                        page->loadState();
                    editor.m_settingsLoaded = true;
                });
}

void SetupEditor::saveSettings()
{
    // An editor destroyed before its stored state was read, such as one whose load failed, must
    // not overwrite that state with defaults.
    if (!m_settingsLoaded)
        return;
    UserSettings& settings = UserSettings::instance();
    settings.setValueForKey(kGeometryKey, uw::GeometrySetting::text(this));
    settings.setValueForKey(kSplitterKey, m_splitter->stateText());
    for (SetupPage* page : m_pages)
        page->saveState();
    settings.save();
}

void SetupEditor::loadPageSettingsLater(SetupPage* page)
{
    // The guard is on the page, not the editor, so a page removed before the message runs is
    // skipped.
    postGuarded(page, [](SetupPage& alive) { alive.loadState(); });
}

void SetupEditor::undo()
{
    if (m_history->canUndo())
        m_history->undo();
}

void SetupEditor::redo()
{
    if (m_history->canRedo())
        m_history->redo();
}

void SetupEditor::setupUpdateBegins() {}

// Runs later: an undo or redo step ends its batch before the history has moved to its revision.
void SetupEditor::setupUpdateEnds()
{
    // Several batches ending before the message runs share one update: three calls in a row post
    // one message.
    if (m_kpsUpdatePending)
        return;
    m_kpsUpdatePending = true;
    postGuarded(this, [](SetupEditor& editor) { editor.handleKpsUpdate(); });
}

void SetupEditor::handleKpsUpdate()
{
    // Reset before the work, so that a batch ending during the page update below posts a new
    // message instead of being lost.
    m_kpsUpdatePending = false;
    // The flag follows the revision, not the number of edits. Saved at revision 12, a step to 13
    // marks the setup modified, and undoing back to 12 clears the mark.
    setModified(m_history->getRevision() != m_savedRevision);
    if (SetupPage* page = currentPage())
        page->updateFromSetup();
}

// One undo, redo or jump over many steps reaches the setup's listeners as one update.
// The bracket closes on the setup it was opened on, whatever was attached or died meanwhile.
void SetupEditor::onNotifyScopeBegin()
{
    // Kept apart from the attached setup, which may be replaced before the scope ends; beginUpdate
    // and endUpdate must reach the same object.
    m_updatingSetup = m_setup;
    if (LoggerSetup* attached = m_updatingSetup.get())
        attached->beginUpdate();
}

void SetupEditor::onNotifyScopeEnd()
{
    LoggerSetup* opened = m_updatingSetup.get();
    // Cleared before endUpdate, so that a scope opened from within that call keeps the setup it
    // records. A setup that died meanwhile reads as null and needs no closing call.
    m_updatingSetup = nullptr;
    if (opened != nullptr)
        opened->endUpdate();
}

void SetupEditor::onClose(wxCloseEvent& event)
{
    // The question is asked only when the close can be refused; a forced close goes ahead without
    // it, and unsaved changes are dropped.
    if (event.CanVeto() && !askSaveChanges())
    {
        event.Veto();
        return;
    }
    // Fetched before Destroy, so that the focus calls on either side of it use a local pointer and
    // not this window.
    wxWindow* parent = GetParent();
    if (parent != nullptr)
        parent->SetFocus();
    Destroy();
    if (parent != nullptr)
        parent->SetFocus();
}

} // namespace ryn
