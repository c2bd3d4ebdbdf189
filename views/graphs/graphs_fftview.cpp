/*
 * Hosts one spectrum panel in a dockable window and links it to the project, the archive, channel
 * drops and a configuration dialog. FFTView itself holds only the panel and a guarded pointer to
 * the dialog; the settings stay in the panel. Controls on the plot and colour pages write straight
 * to the panel's setters, and each page's reload() copies the panel's values back into its
 * controls. A channel change returns through the panel's onChannelChanged, which reloads an open
 * dialog and notifies the properties panel. A project must be attached to the panel before
 * refresh() is called on it.
 */
#include "graphs_fftview.h"

#include "graphs_fftpanel.h"

#include "project_appproject.h"
#include "tools_placedialog.h"
#include "views_channelpicker.h"

#include "dock_windowinfo.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <wx/sizer.h>

namespace ryn
{

FFTView::FFTView(wxWindow* parent) : AppPanel(parent, 0, "AppPanel")
{
    m_panel = new FFTViewPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    SetSizer(sizer);
    setAcceptsChannelDrops(true);
    // The panel is the only item in the sizer and fills the view, so a dragged pointer is over the
    // panel's window. Its drag events therefore have to be bound for the view as well.
    bindDragEvents(m_panel);
    m_panel->onChannelChanged = [this]
    {
        // legibleSize() depends on the width of the channel's label, so a best size that wx has
        // cached for the old channel no longer holds.
        InvalidateBestSize();
        reloadDialog();
        notifyPropertiesPanel(this);
    };
}

wxSize FFTView::legibleSize() const
{
    return m_panel->legibleSize();
}

FFTView::~FFTView()
{
    // The panel is a child window, which wx deletes in the base class destructor, after this body
    // has run and m_dialog is gone. Clearing the callback first keeps a late channel change from
    // calling into a half-destroyed view.
    m_panel->onChannelChanged = nullptr;
    if (FFTViewConfigDialog* dialog = m_dialog.get())
        dialog->Destroy();
}

void FFTView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    m_panel->defineProperties(model);
}

void FFTView::setProject(AppProject* project)
{
    // The old project has to be disconnected before the base class call, because project() gives
    // the new one afterwards. Setting the same project again also passes through here, so the view
    // never ends up connected twice and refreshing twice for each log.
    if (AppProject* old = this->project())
        old->logLoaded.disconnectReceiver(this);
    AppPanel::setProject(project);
    m_panel->attachProject(project);
    // This runs for a null project too, so the panel is refreshed in its detached state; only the
    // connection below needs a project.
    m_panel->refresh();
    if (project != nullptr)
        project->logLoaded.connect(this, [this](bool, const ulvo::String&, const LogFilePtr&)
                                   { m_panel->refresh(); });
}

void FFTView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    // The panel is brought onto the view's project before its settings pass through the archive.
    // When it already has that project, it is not attached again.
    if (m_panel->project() != project())
        m_panel->attachProject(project());
    m_panel->serialize(archive);
}

void FFTView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    // The base class gets the call even with a null info, but the caption button needs a reference
    // and so a real object.
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

// The panel works with plain channel text, so both names are converted. The dialog and the
// properties are reloaded whether or not the renamed channel is the one on show.
void FFTView::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    m_panel->onChannelRenamed(oldName.text(), newName.text());
    reloadDialog();
    notifyPropertiesPanel(this);
}

void FFTView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event)
{
    menu.Append(ulvo::translate(L"Configure FFT...") + configureShortcutSuffix(),
                ulvo::translate(L"Configure the view."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [this] { configure(); });
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

// The view shows a single channel, so the first name wins and the rest are ignored: dropping A, B
// and C shows A. An empty list changes nothing, and the proposed result is returned in either
// case.
int FFTView::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&, int proposed)
{
    if (!names.empty())
        m_panel->setChannel(names.front());
    return proposed;
}

// An existing dialog is reused, and a new one is built only when the guarded pointer is empty. The
// dialog is placed beside the view on each call, and Raise() brings forward one that was already
// open behind other windows.
void FFTView::configure()
{
    if (!m_dialog)
        m_dialog = new FFTViewConfigDialog(*this);
    FFTViewConfigDialog* dialog = m_dialog.get();
    placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}

void FFTView::onSettingsChanged()
{
    AppPanel::onSettingsChanged();
    m_panel->redraw();
}

// Without a dialog there is nothing to update: one built later reads the current settings in its
// pages' constructors.
void FFTView::reloadDialog()
{
    if (FFTViewConfigDialog* dialog = m_dialog.get())
        dialog->reload();
}

FFTViewConfigPlot::FFTViewConfigPlot(wxWindow* parent, FFTViewConfigDialog& dialog)
    : FFTViewConfigPanel(parent, dialog.panel())
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    const int indent = 2 * spacing;
    m_channel = new ChannelPicker(this, 0);
    m_channel->setSource(panel().project());
    wxSizer* xRow = m_x.createControls(this, true);
    wxSizer* yRow = m_y.createControls(this, true);
    m_window = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Window (Hann)"));
    m_overlap = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Overlapped windows"));
    // The starting value of 1.0 is only a placeholder, since reload() below replaces it with the
    // panel's smoothing. Steps are 0.5, from 0 up to kMaxSmoothing.
    m_smoothing = new ulvo::gui::wx::SpinBoxDouble(this, 0.0, FFTSettings::kMaxSmoothing, 1.0, 0.5);
    m_smoothing->SetMinSize(wxSize(int(ulvo::gui::wx::ScaleForDpi(this, 50)), -1));
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto heading = [&](const wchar_t* text) {
        column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(text)), 0, wxEXPAND | wxALL,
                    spacing);
    };
    const auto content = [&](wxSizer* sizer) { column->Add(sizer, 0, wxEXPAND | wxLEFT | wxRIGHT, indent); };
    heading(L"Data");
    auto* channelRow = new wxBoxSizer(wxHORIZONTAL);
    channelRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Channel")), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    channelRow->Add(m_channel, 1, wxALIGN_CENTER_VERTICAL);
    content(channelRow);
    heading(L"X Axis [Hz]");
    content(xRow);
    heading(L"Y Axis [Power]");
    content(yRow);
    heading(L"Options");
    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(m_window, 0, wxBOTTOM, spacing);
    options->Add(m_overlap, 0, wxBOTTOM, spacing);
    auto* smoothingRow = new wxBoxSizer(wxHORIZONTAL);
    smoothingRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Smoothing")), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    smoothingRow->Add(m_smoothing, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(smoothingRow);
    content(options);
    // Takes up the spare height, so the rows stay together at the top when the dialog is made
    // taller.
    column->AddStretchSpacer(1);
    SetSizer(column);
    // The controls are filled before any signal is connected, so loading the current settings here
    // cannot call the panel's setters.
    reload();

    FFTViewPanel& target = panel();
    m_channel->channelChanged.connect(&target,
                                      [&target](const ulvo::String& name) { target.setChannel(name); });
    m_x.userRangeChanged.connect(&target, [&target](const ValueRange& r) { target.setXUserRange(r); });
    m_x.autoToggled.connect(&target, [&target](bool on) { target.setXAutomatic(on); });
    m_x.logarithmicToggled.connect(&target, [&target](bool on) { target.setXLogarithmic(on); });
    m_y.userRangeChanged.connect(&target, [&target](const ValueRange& r) { target.setYUserRange(r); });
    m_y.autoToggled.connect(&target, [&target](bool on) { target.setYAutomatic(on); });
    m_y.logarithmicToggled.connect(&target, [&target](bool on) { target.setYLogarithmic(on); });
    m_window->clicked.connect(this, [this](bool on) { panel().setWindow(on); });
    m_overlap->clicked.connect(&target, [&target](bool on) { target.setOverlap(on); });
    m_smoothing->valueChanged.connect(&target, [&target](double s) { target.setSmoothing(s); });
}

// Copies the panel's settings into the controls; the view calls it through the dialog after a
// channel change or a rename. A new setting needs both a line here and a connection in the
// constructor, or its control goes stale.
void FFTViewConfigPlot::reload()
{
    const FFTSettings& s = panel().settings();
    m_channel->setChannel(s.channel);
    // The pairs hold pointers because the loop takes each pair by value; the pointers make the
    // calls reach the page's own rows and not copies.
    for (auto [row, scale] : {std::pair{&m_x, &s.x_scale}, std::pair{&m_y, &s.y_scale}})
    {
        // Both ranges are loaded whichever one is in use, so the row knows the automatic and the
        // typed range when the user switches between them.
        row->setAutoRange(scale->automatic);
        row->setUserRange(scale->user_range);
        // The setting says "user scale" and the control says "automatic", hence the negation:
        // is_user_scale true gives setAuto(false).
        row->setAuto(!scale->is_user_scale);
        row->setLogarithmic(scale->is_logarithmic);
    }
    m_window->SetValue(s.window_data);
    m_overlap->SetValue(s.overlap);
    m_smoothing->SetValue(s.smoothing);
}

FFTViewConfigColours::FFTViewConfigColours(wxWindow* parent, FFTViewConfigDialog& dialog)
    : FFTViewConfigPanel(parent, dialog.panel())
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_line = new ulvo::gui::wx::ColourPicker(this);
    auto* group = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Colour"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Line Colour")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(m_line, 1, wxALIGN_CENTER_VERTICAL);
    group->Add(row, 0, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
    // As on the plot page, the picker is filled before its signal is connected, so the first load
    // does not set the line colour again.
    reload();
    FFTViewPanel& target = panel();
    m_line->colourChanged.connect(&target, [&target](const ulvo::gui::wx::SmartColour& c)
                                  { target.setLineColour(c); });
}

void FFTViewConfigColours::reload()
{
    m_line->setColour(panel().lineColour());
}

FFTViewConfigDialog::FFTViewConfigDialog(FFTView& view)
    : PanelConfigDialog(&view, ulvo::translate(L"FFT Configuration"),
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, view)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // The pages call panel() and reload() while they are being built. That works because the base
    // class has already been constructed with the view when this body runs.
    m_plot = new FFTViewConfigPlot(m_tabs, *this);
    m_colours = new FFTViewConfigColours(m_tabs, *this);
    m_selection = new FFTViewConfigSelection(m_tabs, panel());
    addPages({{m_plot, L"FFT"}, {m_colours, L"Colours"}, {m_selection, L"Selection"}});
    followTitle(view);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Title")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    // There is an OK button and no Cancel: the plot and colour controls have already written to
    // the panel as they changed, so no edits are waiting to be applied or dropped.
    layOut(titleRow, ulvo::gui::wx::CreateOkButton(this));
}

void FFTViewConfigDialog::reload()
{
    reloadPages({m_plot, m_colours, m_selection});
}

} // namespace ryn
