/*
 * Edits one track view live: the controls are created, placed, filled from the view and its panel,
 * and only then connected, after which the handlers write changes straight to the view or the
 * panel. Edit, Load and Save go to the main frame as named commands instead. Colouring reaches the
 * panel by two routes, edits of the band grid and pickers, and a calculation run from a second,
 * modeless dialog. Handlers that need the view test the guarded pointer first and do nothing
 * without it. Closing destroys this dialog together with the calculation dialog.
 */
#include "trackmap_viewconfigdialog.h"

#include "trackmap_calculatebandsdialog.h"
#include "trackmap_kmltrackexportdialog.h"
#include "trackmap_view.h"

#include "gauges_thresholdspanel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

// Called by the handlers that change the colour channel or the bands; does nothing when there are
// no main frame services.
void markModified()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

} // namespace

// The order matters: controls must exist before they are placed or filled, and they are filled
// before connectControls so that signals raised while filling reach no handler and cannot write
// back to the view or mark the project modified.
TrackViewConfigDialog::TrackViewConfigDialog(wxWindow* parent, TrackView& view)
    : Dialog(parent, ulvo::translate(L"Track View Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(&view)
{
    buildControls();
    layoutControls();
    m_ok->clicked.connect(this, [this] { onOk(); });
    Bind(wxEVT_UPDATE_UI, &TrackViewConfigDialog::onUpdateUI, this);
    loadFromView();
    connectControls();
}

// wxWidgets tabs through sibling controls in creation order, so the order here, not the one in
// layoutControls, sets the keyboard order: the override box comes before the width spin box
// although it is laid out after it.
void TrackViewConfigDialog::buildControls()
{
    using ulvo::gui::wx::Button;
    using ulvo::gui::wx::CheckBox;
    using ulvo::gui::wx::ThemedPngIcon;
    m_title = new ulvo::gui::wx::TextEdit(this, L"");
    m_edit = new Button(this, ThemedPngIcon(L"track.png"), ulvo::translate(L"Edit..."));
    m_load = new Button(this, ThemedPngIcon(L"folder-open.png"), ulvo::translate(L"Load..."));
    m_save = new Button(this, ThemedPngIcon(L"save.png"), ulvo::translate(L"Save..."));
    m_exportKml = new Button(this, ulvo::gui::wx::fileTypeIcon(L"kml"), ulvo::translate(L"Export KML..."));
    m_splitCursor = new CheckBox(this, ulvo::translate(L"Show split layer cursor"));
    m_lineWidthOverride = new CheckBox(this, ulvo::translate(L"Line width override"));
    m_lineWidth = new ulvo::gui::wx::SpinBoxDouble(this, 0.1, 100, 2, 1);
    m_colourChannel = new ChannelPicker(this, 0);
    TrackView& view = *m_view;
    // The channel picker is filled here and loadFromView leaves it alone, so code that reloads the
    // dialog would have to set it as well.
    m_colourChannel->setSource(view.project());
    m_colourChannel->setChannel(view.panel().colourChannel());
    m_calculateBands = new Button(this, ulvo::translate(L"Calculate Bands..."));
    m_bands = new GaugeThresholdsPanel(this);
    const wxSize swatch(ulvo::gui::wx::ScaleForDpi(this, 42), ulvo::gui::wx::ScaleForDpi(this, 22));
    // The loop goes over the addresses of the members so that it can assign them; over copies of
    // the pointers, the members would stay null for layoutControls.
    for (ulvo::gui::wx::ColourPicker** picker : {&m_low, &m_high, &m_missing})
    {
        *picker = new ulvo::gui::wx::ColourPicker(this);
        (*picker)->SetMinSize(swatch);
        (*picker)->SetSize(swatch);
    }
    m_ticks = new CheckBox(this, ulvo::translate(L"Ticks at band values"));
    m_legend = new CheckBox(this, ulvo::translate(L"Show Legend"));
    m_ok = ulvo::gui::wx::CreateOkButton(this);
}

// Needs the controls from buildControls. Extra height goes to the band grid alone: the colour
// section is the one item of the column with proportion 1, and the grid the one item of that
// section with it.
void TrackViewConfigDialog::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    const auto label = [this](const wchar_t* text)
    { return new ulvo::gui::wx::Label(this, ulvo::translate(text)); };
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_title, 0, wxEXPAND | wxALL, spacing);
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* button : std::initializer_list<wxWindow*>{m_edit, m_load, m_save, m_exportKml})
        commands->Add(button, 0, wxRIGHT, spacing);
    commands->AddStretchSpacer(1);
    column->Add(commands, 0, wxEXPAND | wxALL, spacing);

    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Options")), 0, wxEXPAND | wxALL,
                spacing);
    column->Add(m_splitCursor, 0, wxEXPAND | wxALL, spacing);
    auto* width = new wxBoxSizer(wxHORIZONTAL);
    width->Add(m_lineWidth, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    width->Add(m_lineWidthOverride, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(width, 0, wxEXPAND | wxALL, spacing);

    auto* colour = new wxBoxSizer(wxVERTICAL);
    colour->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Colour")), 0, wxEXPAND | wxALL,
                spacing);
    auto* channel = new wxBoxSizer(wxHORIZONTAL);
    channel->Add(label(L"Colour Channel"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    channel->Add(m_colourChannel, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    channel->Add(m_calculateBands, 0, wxALIGN_CENTER_VERTICAL);
    colour->Add(channel, 0, wxEXPAND | wxALL, spacing);
    colour->Add(m_bands, 1, wxEXPAND | wxALL, spacing);
    auto* swatches = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<const wchar_t*, wxWindow*> named[] = {
        {L"Low", m_low}, {L"High", m_high}, {L"Missing", m_missing}};
    for (const auto& [text, picker] : named)
    {
        swatches->Add(label(text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        swatches->Add(picker, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
    }
    swatches->AddStretchSpacer(1);
    colour->Add(swatches, 0, wxEXPAND | wxALL, spacing);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->AddStretchSpacer(1);
    boxes->Add(m_legend, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    boxes->Add(m_ticks, 0, wxALIGN_CENTER_VERTICAL);
    colour->Add(boxes, 0, wxEXPAND | wxALL, spacing);
    column->Add(colour, 1, wxEXPAND);

    auto* end = new wxBoxSizer(wxHORIZONTAL);
    end->AddStretchSpacer(1);
    end->Add(m_ok);
    column->Add(end, 0, wxEXPAND | wxALL, spacing);
    // Fitting also makes the fitted size the minimum, so the resizable dialog cannot be shrunk
    // until controls are cut off. Centring comes after it because it depends on the final size.
    SetSizerAndFit(column);
    Centre();
}

// Runs once, from the constructor. Of later changes made to the view elsewhere, only the title is
// followed, through titleChanged.
void TrackViewConfigDialog::loadFromView()
{
    TrackView& view = *m_view;
    m_title->ChangeValue(view.getTitle());
    m_splitCursor->SetValue(view.showOverlay());
    TrackPanel& panel = view.panel();
    // One set of bands is split over four controls, the grid and the three pickers; onBandsEdited
    // joins them again.
    const GaugeThresholds& bands = panel.colourBands();
    m_bands->setThresholds(bands);
    m_low->setColour(bands.oorLow);
    m_high->setColour(bands.oorHigh);
    m_missing->setColour(bands.invalid);
    // Keeps the value within the spin box's own limits from buildControls, so the two ranges must
    // change together. A panel width of 250 shows as 100, while the panel keeps 250 until a line
    // width control is used.
    m_lineWidth->SetValue(std::clamp(panel.lineWidth(), 0.1, 100.0));
    m_lineWidthOverride->SetValue(panel.lineWidthOverride());
    m_ticks->SetValue(panel.ticksAtValues());
    m_legend->SetValue(panel.showColourLegend());
}

void TrackViewConfigDialog::connectControls()
{
    m_title->textEdited.connect(this, [this](const ulvo::String& text) { onTitleChanged(text); });
    m_splitCursor->clicked.connect(this, [this](bool on) { onShowSplitLayerCursor(on); });
    m_edit->clicked.connect(this, [this] { onEditTrack(); });
    m_load->clicked.connect(this, [this] { onLoadTrack(); });
    m_save->clicked.connect(this, [this] { onSaveTrack(); });
    m_exportKml->clicked.connect(this, [this] { onExportKml(); });
    // Follows titles set elsewhere. ChangeValue, which in wxWidgets sends no text event, keeps a
    // title that came from the view from going back to it as an edit.
    m_view->titleChanged.connect(this, [this](const ulvo::String& title) { m_title->ChangeValue(title); });
    m_colourChannel->channelChanged.connect(this, [this](const ulvo::String&) { onColourChannelChanged(); });
    m_bands->changed.connect(this, [this] { onBandsEdited(); });
    for (ulvo::gui::wx::ColourPicker* picker : {m_low, m_high, m_missing})
        picker->colourChanged.connect(this, [this](const ulvo::gui::wx::SmartColour&) { onBandsEdited(); });
    m_calculateBands->clicked.connect(this, [this] { onCalculateBands(); });
    // The spin box and the override box share one handler, which reads both controls, so neither
    // signal's value is used.
    m_lineWidth->valueChanged.connect(this, [this](double) { onLineWidthChanged(); });
    m_lineWidthOverride->clicked.connect(this, [this](bool) { onLineWidthChanged(); });
    m_ticks->clicked.connect(this, [this](bool on) { onTicksAtBandValues(on); });
    m_legend->clicked.connect(this, [this](bool on) { onShowLegend(on); });
}

void TrackViewConfigDialog::onTitleChanged(const ulvo::String& text)
{
    if (TrackView* view = m_view.get())
        view->setTitle(text);
}

void TrackViewConfigDialog::onShowSplitLayerCursor(bool on)
{
    if (TrackView* view = m_view.get())
        view->setShowOverlay(on);
}

// Commands are passed by name and carry no reference to the view, so its callers need no test of
// m_view.
void TrackViewConfigDialog::runFrameCommand(const char* name)
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->runCommand(name);
}

void TrackViewConfigDialog::onEditTrack()
{
    runFrameCommand("configureTrack");
}

void TrackViewConfigDialog::onLoadTrack()
{
    runFrameCommand("loadTrack");
}

void TrackViewConfigDialog::onSaveTrack()
{
    runFrameCommand("saveTrack");
}

// The export dialog lives on the stack, which works because ShowModal returns only once it is
// closed. The view is not used after that call, during which other events are handled.
void TrackViewConfigDialog::onExportKml()
{
    TrackView* view = m_view.get();
    if (!view)
        return;
    KmlTrackExportDialog dialog(this, ulvo::translate(L"Export KML"));
    dialog.setContext(view->project());
    dialog.ShowModal();
}

// Either control sends both values. If the panel held 0.05, the spin box was loaded with 0.1, and
// ticking the override box alone also sets the panel's width to 0.1.
void TrackViewConfigDialog::onLineWidthChanged()
{
    if (TrackView* view = m_view.get())
    {
        view->panel().setLineWidth(m_lineWidth->GetValue());
        view->panel().setLineWidthOverride(m_lineWidthOverride->GetValue());
    }
}

void TrackViewConfigDialog::onTicksAtBandValues(bool on)
{
    if (TrackView* view = m_view.get())
        view->panel().setTicksAtValues(on);
}

void TrackViewConfigDialog::onShowLegend(bool on)
{
    if (TrackView* view = m_view.get())
        view->panel().setShowColourLegend(on);
}

// Leaves the bands as they are: an open calculation dialog is only shown the new channel's range,
// and new bands wait for its Apply.
void TrackViewConfigDialog::onColourChannelChanged()
{
    if (TrackView* view = m_view.get())
    {
        view->panel().setColourChannel(m_colourChannel->selectedName());
        markModified();
        showChannelRangeInBandDialog();
    }
}

// Returns early while no calculation dialog exists, so a channel change can call it at any time;
// onCalculateBands calls it again once there is one.
void TrackViewConfigDialog::showChannelRangeInBandDialog()
{
    AppProject* project = m_view ? m_view->project() : nullptr;
    if (!m_bandDialog || !project)
        return;
    const auto [low, high] = project->getViewRange(ChannelName(m_colourChannel->selectedName()));
    m_bandDialog->setAutoRange({low, high});
}

void TrackViewConfigDialog::onCalculateBands()
{
    TrackView* view = m_view.get();
    if (!view)
        return;
    // The stored configuration is loaded only when the dialog is created. Pressing the button
    // again while it exists shows it with the settings it has, and only the channel's range is
    // refreshed.
    if (!m_bandDialog)
    {
        m_bandDialog = new CalculateBandsDialog(this, ulvo::translate(L"Calculate Colour Bands"));
        m_bandDialog->setConfig(view->colourBandsConfig());
        m_bandDialog->applyClicked.connect(this, [this] { onApplyBandCalculation(); });
    }
    m_bandDialog->Show();
    showChannelRangeInBandDialog();
}

// Calculates from the settings and range now in the calculation dialog. The missing colour is an
// input taken from its picker, so that picker is not set again.
void TrackViewConfigDialog::onApplyBandCalculation()
{
    TrackView* view = m_view.get();
    if (!m_bandDialog || !view)
        return;
    ColourBandsConfig config;
    m_bandDialog->getConfig(config);
    const ValueRange range = m_bandDialog->currentRange();
    const GaugeThresholds bands =
        calculateColourBands(config, range.minimum, range.maximum, m_missing->colour());
    m_low->setColour(bands.oorLow);
    m_high->setColour(bands.oorHigh);
    m_bands->setThresholds(bands);
    // The panel is set after the controls, so anything onBandsEdited might write while they are
    // being filled is replaced by the calculated set.
    view->panel().setColourBands(bands);
    markModified();
    view->setColourBandsConfig(config);
}

// Rebuilds the whole set from the controls on every edit, whichever of them changed. The view's
// stored calculation settings stay as they were, so they need not describe bands edited by hand.
void TrackViewConfigDialog::onBandsEdited()
{
    TrackView* view = m_view.get();
    if (!view)
        return;
    GaugeThresholds bands;
    // The grid fills the set first and the pickers' colours go in after it, so the pickers decide
    // these three colours whatever the grid put there.
    m_bands->thresholds(bands);
    bands.oorLow = m_low->colour();
    bands.oorHigh = m_high->colour();
    bands.invalid = m_missing->colour();
    view->panel().setColourBands(bands);
    markModified();
}

// Update events of the child controls travel up to the dialog, so the enabled states follow the
// track and the override box without any handler setting them. Skip lets other handlers see the
// event too.
void TrackViewConfigDialog::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    TrackView* view = m_view.get();
    if (!view)
        return;
    AppProject* project = view->project();
    // Without a project the track is null, which disables the export just as a track not built
    // from GPS does.
    const TrackPtr track = project ? project->getTrack() : TrackPtr();
    m_exportKml->Enable(track && track->builtFromGps);
    m_lineWidth->Enable(m_lineWidthOverride->GetValue());
}

// There is nothing to apply, since the handlers have already written each change; closing leads to
// onClose.
void TrackViewConfigDialog::onOk()
{
    Close(false);
}

// Destroy, not delete, because wxWidgets puts off deleting a top-level window until pending events
// are handled, so this handler can still return through the object. The calculation dialog goes
// first, as its Apply handler uses this one.
void TrackViewConfigDialog::onClose(wxCloseEvent&)
{
    if (m_bandDialog)
        m_bandDialog->Destroy();
    Destroy();
}

} // namespace ryn
