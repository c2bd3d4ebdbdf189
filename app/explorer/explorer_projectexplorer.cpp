/*
 * Builds a panel with a tool bar above the project tree and turns tool bar and menu commands into
 * calls on the project's model and items. setProject ties the panel to a project's model. The
 * closing commands first gather a list of guarded log pointers, from the selection or the model's
 * top rows, and then close them one by one through the model. Commands for a single item use the
 * first selected row while the focus is in the tree.
 */
#include "explorer_projectexplorer.h"

#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "workspace_windowtypes.h"

#include "log_layers.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_toolbarart.h"

#include <wx/sizer.h>

#include <algorithm>

namespace
{

// The linear search keeps the order in which logs were met: rows giving A, B, A and null leave the
// list A, B.
void addExplorerLog(std::vector<ulvo::GuardedPtr<ryn::LogFile>>& logs, ryn::LogFile* log)
{
    const bool known =
        std::any_of(logs.begin(), logs.end(),
                    [log](const ulvo::GuardedPtr<ryn::LogFile>& seen) { return seen.get() == log; });
    if (log && !known)
        logs.emplace_back(log);
}

} // namespace

ProjectExplorer::ProjectExplorer(wxWindow* parent) : AppPanel(parent)
{
    m_toolBar = new ulvo::gui::wx::AuiToolBar(this);
    m_toolBar->SetMinSize(wxSize(-1, 24));
    m_treeGrid = new ProjectTreeGrid(this, this);
    // The tools need m_toolBar to exist, as each adds itself there, and Realize has to follow them
    // because it lays out what was added.
    defineTools();
    m_toolBar->Realize();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 keeps the tool bar at its own height; the tree, with 1, takes the remaining
    // space.
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_treeGrid, 1, wxEXPAND);
    SetSizer(sizer);
    SetMinSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(200, 100)));
    m_treeGrid->selectionChanged.connect(this, [this] { AppPanel::notifyPropertiesPanel(this); });
}

ProjectExplorer::~ProjectExplorer()
{
    // The child windows are destroyed by the base window's destructor, after this body, so the
    // tool bar and the grid can still be used here.
    ulvo::gui::wx::ActionHandler::instance().unregisterToolBar(m_toolBar);
    if (ProjectModel* model = m_model.get())
        model->changedSignal().disconnectReceiver(this);
    m_treeGrid->setProjectModel(nullptr);
}

void ProjectExplorer::defineTools()
{
    // The calls below fix the order of the tools on the bar. `run` is copied into the connection,
    // as the parameter is gone by the time a tool is clicked.
    const auto define = [this](ulvo::gui::wx::Action& action, const wchar_t* label, const wchar_t* help,
                               const ulvo::gui::wx::Icon& icon, std::function<void()> run)
    {
        action.define(this, ulvo::translate(label), ulvo::translate(help), icon);
        action.activated.connect(this, [run] { run(); });
        action.addToToolBar(*m_toolBar);
    };
    define(m_openLog, L"Open Log", L"Open a log file", ulvo::gui::wx::ThemedPngIcon(L"open-add.png"),
           [this]
           {
               // Looked up at the click rather than captured, so a frame that does not exist then
               // simply means no action.
               if (AppMainFrameServices* frame = AppMainFrameServices::instance())
                   frame->openLogFilesInto(this);
           });
    define(m_closeLogs, L"Close Log(s)", L"Close the selected log file(s)",
           ulvo::gui::wx::ThemedPngIcon(L"cross.png"), [this] { closeSelectedLogs(); });
    m_toolBar->AddSeparator();
    define(m_displayNotes, L"Display Log Notes", L"Displays the log notes for editing.",
           ulvo::gui::wx::ThemedPngIcon(L"notes.png"), [this] { displayLogNotes(); });
    define(m_setMainLayer, L"Set As Main Layer", L"Sets the selected time segment as the primary view.",
           ryn::Layers::genericLayerIcon(), [this] { setCurrentAsMainLayer(); });
    define(m_toggleLayer, L"Toggle Layer", L"Toggles the selected time segment as a view layer.",
           ulvo::gui::wx::ThemedPngIcon(L"layers.png"), [this] { toggleCurrentLayer(); });
}

void ProjectExplorer::setProject(AppProject* project)
{
    // Setting the same project again must not connect to its model a second time or rebuild the
    // tree.
    if (project == this->project())
        return;
    AppPanel::setProject(project);
    // Has to happen before m_model is overwritten, since the old model can't be reached through it
    // afterwards.
    if (ProjectModel* old = m_model.get())
        old->changedSignal().disconnectReceiver(this);
    // Detaching first also makes the later setProjectModel call see no old model, so it connects
    // the row signals even if the same model comes back.
    m_treeGrid->setProjectModel(nullptr);
    m_treeGrid->onReset();
    m_shownProject = project;
    ProjectModel* model = project ? &project->projectModel() : nullptr;
    if (model != m_model.get())
        m_model = model;
    m_treeGrid->setProjectModel(model);
    if (!model)
        return;
    model->changedSignal().connect(this, [this] { AppPanel::notifyPropertiesPanel(this); });
    // Needs the model attached above, because it walks the grid's model and applies the expansion
    // flag stored in each item.
    m_treeGrid->restoreExpansion();
}

void ProjectExplorer::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

void ProjectExplorer::SetFocus()
{
    m_treeGrid->SetFocus();
}

AbstractProjectItem* ProjectExplorer::currentItem() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    bool inTree = false;
    // The focus may sit in a child of the grid, such as its viewport, so the search climbs through
    // the parents until it meets the grid or runs out.
    for (const wxWindow* w = focus; w && !inTree; w = w->GetParent())
        inTree = w == m_treeGrid;
    if (!inTree)
        return nullptr;
    const std::vector<ProjectItemPtr> items = m_treeGrid->selectedItems();
    // The references in `items` end here, so the raw pointer does not keep the item alive. A
    // caller that holds on to it wraps it in a ProjectItemPtr, as the context menu does.
    return items.empty() ? nullptr : items.front().get();
}

// Looks at top-level rows only; nested rows are not visited.
ProjectExplorer::LogSet ProjectExplorer::allLogs() const
{
    LogSet logs;
    if (ProjectModel* model = m_model.get())
        for (int row = 0; row < model->rowCount(); ++row)
            if (AbstractProjectItem* item = model->itemAt(model->index(row, 0)))
                addExplorerLog(logs, item->logFile());
    return logs;
}

ProjectExplorer::LogSet ProjectExplorer::selectedLogs()
{
    LogSet logs;
    for (const ProjectItemPtr& item : m_treeGrid->selectedItems())
        addExplorerLog(logs, item->logFile());
    return logs;
}

void ProjectExplorer::closeLogs(const LogSet& logs)
{
    // Closing one log can have effects on the others and on the model, so both guarded pointers
    // are tested again on every pass.
    for (const ulvo::GuardedPtr<ryn::LogFile>& log : logs)
    {
        ProjectModel* model = m_model.get();
        if (model && log)
            model->closeLogFile(log.get());
    }
}

void ProjectExplorer::closeSelectedLogs()
{
    closeLogs(selectedLogs());
}

// Closes the difference of the two lists: with A, B and C in the project and B selected, A and C
// go. With nothing selected, all of them go. The list is complete before the first close, which
// may change the rows and the selection.
void ProjectExplorer::closeOtherLogs()
{
    const LogSet selected = selectedLogs();
    LogSet others;
    for (const ulvo::GuardedPtr<ryn::LogFile>& log : allLogs())
    {
        const bool chosen =
            std::any_of(selected.begin(), selected.end(),
                        [&log](const ulvo::GuardedPtr<ryn::LogFile>& s) { return s.get() == log.get(); });
        if (!chosen)
            others.push_back(log);
    }
    closeLogs(others);
}

void ProjectExplorer::closeAllLogs()
{
    closeLogs(allLogs());
}

void ProjectExplorer::notifyModelChanged()
{
    if (ProjectModel* model = m_model.get())
        model->notifyAllChanged();
}

void ProjectExplorer::closeLogOf(AbstractProjectItem& item)
{
    // Closing may remove the item from the model, so this reference keeps it alive until closeLog
    // returns.
    const ProjectItemPtr keep(&item);
    keep->closeLog();
    notifyModelChanged();
}

// Gaps between rows are covered too: 10 to 20 and 30 to 45 give 10 to 45, while a row of 5 to 5 is
// skipped as empty. `any` keeps the initial value of `span` out of the minimum and maximum.
ryn::TRange<ryn::TimeValue> ProjectExplorer::selectedRange()
{
    ryn::TRange<ryn::TimeValue> span;
    bool any = false;
    for (const ProjectItemPtr& item : m_treeGrid->selectedItems())
    {
        const ryn::TRange<ryn::TimeValue> range = item->timeRange();
        if (!(range.start < range.end))
            continue;
        span.start = any ? std::min(span.start, range.start) : range.start;
        span.end = any ? std::max(span.end, range.end) : range.end;
        any = true;
    }
    return span;
}

void ProjectExplorer::zoomToSelectedRange()
{
    const ryn::TRange<ryn::TimeValue> range = selectedRange();
    // The menu makes the same range test when it is built, but the selection can change before the
    // command runs.
    if (range.start < range.end && m_shownProject)
        m_shownProject->setViewTimeRange(range);
}

void ProjectExplorer::displayLogNotes()
{
    // Without a current item the notes of the main layer are shown instead.
    if (AbstractProjectItem* item = currentItem())
        item->showNotes();
    else if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->showMainLayerNotes();
}

void ProjectExplorer::setCurrentAsMainLayer()
{
    if (AbstractProjectItem* item = currentItem())
    {
        item->setAsMainLayer();
        notifyModelChanged();
    }
}

void ProjectExplorer::toggleCurrentLayer()
{
    if (AbstractProjectItem* item = currentItem())
    {
        item->toggleLayer();
        notifyModelChanged();
    }
}

void ProjectExplorer::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                          wxContextMenuEvent* event)
{
    const std::vector<ProjectItemPtr> selected = m_treeGrid->selectedItems();
    ulvo::GuardedPtr<ProjectExplorer> self(this);
    // Wraps a command so that the menu entry holds a guarded pointer and does nothing once the
    // panel is gone.
    const auto run = [self](void (ProjectExplorer::*command)())
    {
        return [self, command]
        {
            if (self)
                (self.get()->*command)();
        };
    };
    // An empty selection takes the other branch, together with several rows.
    if (selected.size() == 1)
    {
        // Null if the focus is outside the tree even though one row is selected, so it is tested
        // here and again in the Close Log entry. The captured reference keeps the item alive while
        // the menu is open.
        const ProjectItemPtr current(currentItem());
        if (current)
        {
            current->addContextMenuItems(menu);
            menu.AppendSeparator();
        }
        menu.Append(ulvo::translate(L"Close Log"),
                    [self, current]
                    {
                        if (self && current)
                            self->closeLogOf(*current);
                    });
        menu.Append(ulvo::translate(L"Close Other Logs"), run(&ProjectExplorer::closeOtherLogs));
        menu.Append(ulvo::translate(L"Close All Logs"), run(&ProjectExplorer::closeAllLogs));
    }
    else
    {
        menu.Append(ulvo::translate(L"Close Selected Logs"), run(&ProjectExplorer::closeSelectedLogs));
        menu.Append(ulvo::translate(L"Close Other Logs"), run(&ProjectExplorer::closeOtherLogs));
        menu.Append(ulvo::translate(L"Close All Logs"), run(&ProjectExplorer::closeAllLogs));
        const ryn::TRange<ryn::TimeValue> range = selectedRange();
        if (range.start < range.end)
            menu.Append(ulvo::translate(L"Zoom to Selected Range"),
                        ulvo::translate(L"Set views to show the time range of this range of laps."),
                        ulvo::gui::wx::ThemedPngIcon(L"zoom.png"),
                        run(&ProjectExplorer::zoomToSelectedRange));
    }
    if (menu.GetMenuItemCount() > 0)
        menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

void registerExplorerWindowTypes()
{
    // Saved layouts carry this name, so changing it would cut them off from the panel.
    registerWindowType(typeid(ProjectExplorer), L"ProjectExplorer", &ProjectExplorer::singletonCreator);
}
