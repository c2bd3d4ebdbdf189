/*
 * Passes the dock, property and project events of one view on to its plot panel and holds no plot
 * settings itself. The channel getters and setters work directly on the panel. In the other
 * direction the panel raises configChanged, on which the view refreshes an existing configuration
 * dialog and the properties panel and sets the main frame's modified flag. Loaded logs and changed
 * settings make the panel recompute, while changed channel properties make it refresh its
 * automatic ranges.
 */
#include "graphs_xyplotview.h"

#include "graphs_xyplotconfigdialog.h"
#include "graphs_xyplotpanel.h"

#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "tools_placedialog.h"
#include "views_channelpropertypolicy.h"

#include "dock_windowinfo.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_propertymodel.h"

#include <wx/sizer.h>

namespace ryn
{

XYPlotView::XYPlotView(wxWindow* parent) : AppPanel(parent)
{
    // The panel is a child window, so wxWidgets deletes it along with this view; m_panel does not
    // own it.
    m_panel = new XYPlotPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    SetSizer(sizer);
    m_panel->configChanged.connect(this, [this] { onConfigChanged(); });
}

XYPlotView::~XYPlotView()
{
    // The dialog was built with a reference to this view, so it has to go when the view goes.
    if (XYPlotConfigDialog* dialog = m_dialog.get())
        dialog->Destroy();
}

bool XYPlotView::Show(bool show)
{
    // wxWidgets does not call Show on the children of a window being shown or hidden, so the
    // panel's override has to be called here.
    const bool result = AppPanel::Show(show);
    m_panel->Show(show);
    return result;
}

void XYPlotView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    // The pointers to members let one loop build all the properties; a further channel needs a
    // getter, a setter and a row.
    const struct
    {
        const wchar_t* key;
        const wchar_t* label;
        const wchar_t* help;
        ChannelName (XYPlotView::*get)() const;
        void (XYPlotView::*set)(const ChannelName&);
    } rows[] = {
        {L"x_channel", L"X Channel", L"Channel for the X axis of the plot.", &XYPlotView::xChannel,
         &XYPlotView::setXChannel},
        {L"y_channel", L"Y Channel", L"Channel for the Y axis of the plot.", &XYPlotView::yChannel,
         &XYPlotView::setYChannel},
        {L"z_channel", L"Colour Channel", L"Channel for the Y axis (colour) of the plot.",
         &XYPlotView::zChannel, &XYPlotView::setZChannel},
    };
    for (const auto& row : rows)
        model.add(ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(row.key, ulvo::translate(row.label), ulvo::translate(row.help)),
            this, row.get, row.set, ChannelPropertyPolicy(project())));
}

ChannelName XYPlotView::xChannel() const
{
    return m_panel->axisChannel(XYPlotPanel::kX);
}

ChannelName XYPlotView::yChannel() const
{
    return m_panel->axisChannel(XYPlotPanel::kY);
}

ChannelName XYPlotView::zChannel() const
{
    return m_panel->axisChannel(XYPlotPanel::kZ);
}

void XYPlotView::setXChannel(const ChannelName& name)
{
    m_panel->setAxisChannel(XYPlotPanel::kX, name.text());
}

void XYPlotView::setYChannel(const ChannelName& name)
{
    m_panel->setAxisChannel(XYPlotPanel::kY, name.text());
}

void XYPlotView::setZChannel(const ChannelName& name)
{
    m_panel->setAxisChannel(XYPlotPanel::kZ, name.text());
}

void XYPlotView::setProject(AppProject* project)
{
    // The old project is disconnected before the base call replaces it, while project() still
    // returns it. Setting the same project again therefore does not connect the handlers twice.
    if (AppProject* old = this->project())
    {
        old->logLoaded.disconnectReceiver(this);
        old->channelPropertiesChanged.disconnectReceiver(this);
    }
    AppPanel::setProject(project);
    m_panel->setProject(project);
    m_panel->canvas().invalidate();
    if (project == nullptr)
        return;
    project->logLoaded.connect(this,
                               [this](bool, const ulvo::String&, const LogFilePtr&)
                               {
                                   // The table is marked before the request, so it is already
                                   // stale when the queued computation runs.
                                   m_panel->markColourTableStale();
                                   m_panel->requestThreadDataLater();
                                   m_panel->canvas().invalidate();
                               });
    project->channelPropertiesChanged.connect(this, [this] { m_panel->refreshAutoRanges(); });
}

void XYPlotView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    m_panel->setProject(project());
    m_panel->serialize(archive);
}

void XYPlotView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

void XYPlotView::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    // The panel takes the new name first, so that the dialog and the properties panel pick it up
    // when they refresh.
    m_panel->renameChannel(oldName.text(), newName.text());
    if (XYPlotConfigDialog* dialog = m_dialog.get())
        dialog->updateFromView();
    notifyPropertiesPanel(this);
}

void XYPlotView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                     wxContextMenuEvent* event)
{
    menu.Append(ulvo::translate(L"Configure X/Y Plot...") + configureShortcutSuffix(),
                ulvo::translate(L"Configure the view."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [this] { configure(); });
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

void XYPlotView::configure()
{
    // A view has at most one dialog: it is created on the first call, or again once the guarded
    // pointer has become null. Calling this with the dialog open moves it beside the view and
    // raises it.
    if (!m_dialog)
        m_dialog = new XYPlotConfigDialog(*this);
    XYPlotConfigDialog* dialog = m_dialog.get();
    placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}

void XYPlotView::onSettingsChanged()
{
    AppPanel::onSettingsChanged();
    m_panel->markColourTableStale();
    m_panel->requestThreadDataLater();
}

void XYPlotView::onConfigChanged()
{
    if (XYPlotConfigDialog* dialog = m_dialog.get())
        dialog->updateFromView();
    notifyPropertiesPanel(this);
    // The instance can be null, and then no modified flag is set.
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
}

} // namespace ryn
