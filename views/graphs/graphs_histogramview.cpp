/*
 * Wraps one histogram panel as a dockable view and passes events between the panel, the project,
 * the configuration dialog and the properties panel. The panel holds the plot's settings, so the
 * channel property, a drop and a rename all end in a call on it. Changes in the panel come back
 * through its onChanged callback, which brings an open dialog and the properties panel up to date.
 * Project signals are tied to the current project and moved over whenever another one is set.
 */
#include "graphs_histogramview.h"

#include "graphs_histogramconfigdialog.h"
#include "graphs_histogrampanel.h"

#include "project_appproject.h"
#include "tools_placedialog.h"
#include "views_channelpropertypolicy.h"

#include "dock_windowinfo.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"

#include <wx/sizer.h>

namespace ryn
{

HistogramView::HistogramView(wxWindow* parent) : AppPanel(parent)
{
    // Created as a child window of the view, so wxWidgets deletes it along with the view; m_panel
    // is a plain pointer that owns nothing.
    m_panel = new HistogramPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    SetSizer(sizer);
    setAcceptsChannelDrops(true);
    bindDragEvents(m_panel);
    // Runs after a change in the panel. Dropping the cached best size makes the next layout ask
    // for it again.
    m_panel->onChanged = [this]
    {
        InvalidateBestSize();
        refreshConfigDialog();
        notifyPropertiesPanel(this);
    };
}

wxSize HistogramView::legibleSize() const
{
    return m_panel->legibleSize();
}

HistogramView::~HistogramView()
{
    // The panel is a child window and is deleted by the base class destructor, after this view's
    // own members are gone. Clearing the callback first keeps a late change in the panel from
    // reaching them.
    m_panel->onChanged = nullptr;
    // The dialog was built on this view and must not outlive it. The pointer is null when no
    // dialog exists.
    if (HistogramConfigDialog* dialog = m_dialog.get())
        dialog->Destroy();
}

ChannelName HistogramView::xChannel() const
{
    return m_panel->xAxis().channel;
}

void HistogramView::setXChannel(const ChannelName& name)
{
    m_panel->setXChannel(name.text());
}

void HistogramView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    ulvo::PropertyCategory* channels = model.category(L"channels", ulvo::translate(L"Channels"));
    // Bound to the getter and setter and not to a field, so an edit here takes the same path into
    // the panel as other callers of setXChannel().
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"x_channel", ulvo::translate(L"X Channel"),
                                                ulvo::translate(L"Channel for the X axis of the plot.")),
                  this, &HistogramView::xChannel, &HistogramView::setXChannel,
                  ChannelPropertyPolicy(project())),
              channels);
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    const std::pair<const wchar_t*, const wchar_t*> colours[] = {
        {L"bar_fill_colour", L"Bar Fill Colour"},
        {L"bar_outline_colour", L"Bar Outline Colour"},
        {L"background_colour", L"Background Colour"},
        {L"text_colour", L"Text Colour"},
        {L"minor_grid_colour", L"Minor Grid Colour"},
        {L"major_grid_colour", L"Major Grid Colour"},
        {L"tick_colour", L"Tick Colour"},
    };
    // The index ties a row of the table to the panel's colour of the same number: row 2, the
    // background, edits m_panel->colour(2). Reordering the table or the panel's colours alone
    // would swap them, and the bound of 7 has to follow the table's length. The property gets the
    // address of the panel's own colour, not a copy.
    for (int i = 0; i < 7; ++i)
        model.add(ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(
                      colours[i].first, ulvo::translate(colours[i].second), &m_panel->colour(i))),
                  style);
}

void HistogramView::setProject(AppProject* project)
{
    // Has to come before the base class takes the new project, while project() still answers the
    // old one. Otherwise the old project would go on calling this view, and setting the same
    // project twice would connect it twice.
    if (AppProject* old = this->project())
    {
        old->logLoaded.disconnectReceiver(this);
        old->channelPropertiesChanged.disconnectReceiver(this);
    }
    AppPanel::setProject(project);
    m_panel->setProject(project);
    // Repaints even for a null project, so that the canvas does not go on showing the previous
    // one; after that there is nothing to connect to.
    m_panel->canvas().invalidate();
    if (project == nullptr)
        return;
    project->logLoaded.connect(this,
                               [this](bool, const ulvo::String&, const LogFilePtr&)
                               {
                                   m_panel->updatePlot();
                                   m_panel->canvas().invalidate();
                               });
    project->channelPropertiesChanged.connect(this, [this] { m_panel->updatePlot(); });
}

void HistogramView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    // The panel gets the view's project after the common part and before its own settings are
    // archived, so it goes through them with the project in place.
    m_panel->setProject(project());
    m_panel->serialize(archive);
}

// The base class is called even when info is null; the null check guards only the caption button,
// which needs a record to be written to.
void HistogramView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

void HistogramView::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    m_panel->onChannelRenamed(oldName.text(), newName.text());
    refreshConfigDialog();
    notifyPropertiesPanel(this);
}

void HistogramView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                        wxContextMenuEvent* event)
{
    menu.Append(ulvo::translate(L"Configure Histogram...") + configureShortcutSuffix(),
                ulvo::translate(L"Configure the view."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [this] { configure(); });
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

// A histogram has one channel, so of several dropped names the first is taken: dropping A, B and C
// shows A. An empty list leaves the channel alone, and the proposed drop effect is returned
// unchanged in both cases.
int HistogramView::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                                int proposed)
{
    if (!names.empty())
        m_panel->setXChannel(names.front());
    return proposed;
}

// An existing dialog is reused, placed beside the view again and raised, so repeated calls do not
// pile up dialogs for the same view.
void HistogramView::configure()
{
    if (!m_dialog)
        m_dialog = new HistogramConfigDialog(*this);
    HistogramConfigDialog* dialog = m_dialog.get();
    placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}

void HistogramView::onSettingsChanged()
{
    AppPanel::onSettingsChanged();
    m_panel->updatePlot();
}

// Does nothing while no dialog exists, so onChanged and onChannelRenamed() can call it without a
// test.
void HistogramView::refreshConfigDialog()
{
    if (HistogramConfigDialog* dialog = m_dialog.get())
        dialog->refreshAll();
}

} // namespace ryn
