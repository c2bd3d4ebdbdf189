#include "views_channelproperties.h"

#include "views_adjustmentchannelconfig.h"
#include "views_unitselector.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_logcontext.h"
#include "log_valuetexts.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::Label;

namespace
{

std::vector<ChannelPropertiesDialog*>& openPropertiesDialogs()
{
    static std::vector<ChannelPropertiesDialog*> dialogs;
    return dialogs;
}

// A bound edit's number; a half-typed text ("-", "1e") keeps the stored value.
double boundValue(const ulvo::gui::wx::TextEdit& edit, double stored)
{
    const ulvo::String text = edit.text();
    if (text.empty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : stored;
}

bool isSettled(const CheckBox& box)
{
    return box.Get3StateValue() != wxCHK_UNDETERMINED;
}

bool isTicked(const CheckBox& box)
{
    return box.Get3StateValue() == wxCHK_CHECKED;
}

// One end of a pair from its box and edit when the box is settled; `autoBox` boxes tick for an
// automatic end, the others for an enabled one.
bool applySettledEnd(const CheckBox& box, bool autoBox, const ulvo::gui::wx::TextEdit& edit,
                     ChannelLimit& end)
{
    if (!isSettled(box))
        return false;
    end.enabled = autoBox ? !isTicked(box) : isTicked(box);
    end.value = boundValue(edit, end.value);
    return true;
}

CheckBox* threeStateBox(wxWindow* parent, const wchar_t* label)
{
    return new CheckBox(parent, ulvo::translate(label), wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
}

ulvo::gui::wx::TextEdit* boundEdit(wxWindow* parent, double value)
{
    auto* edit = new ulvo::gui::wx::TextEdit(parent, realText(value));
    edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
    return edit;
}

wxFlexGridSizer* propertiesGrid(int columns, int growable)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(columns, spacing, spacing);
    grid->AddGrowableCol(growable, 1);
    return grid;
}

} // namespace

const std::vector<ChannelPropertiesDialog*>& ChannelPropertiesDialog::openDialogs()
{
    return openPropertiesDialogs();
}

ChannelPropertiesDialog::ChannelPropertiesDialog(wxWindow* parent, LogContext* context,
                                                 const std::vector<LogChannelRef>& channels)
    : Dialog(parent, ulvo::translate("Channel Properties"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_context(context), m_channels(channels)
{
    m_context->addHandler(this);
    m_modelConnections.emplace_back(
        channelsModel().channelsRebuilt().connect(this, [this] { onChannelsRebuilt(); }));
    removeSupersededChannels();
    SelectionSummary summary;
    summarizeSelection(summary);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buildChannelSection(summary), 0, wxEXPAND);
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    m_tabs->addPage(buildOptionsPage(), ulvo::gui::wx::PageInfo{ulvo::translate("Options")});
    const LogChannelInfoPtr first = m_channels.empty() ? nullptr : m_channels.front()->getInfo();
    if (first && first->flags.adjustment)
    {
        m_adjustment = new AdjustmentChannelConfigPanel(m_tabs, m_context);
        m_adjustment->load(*first);
        m_tabs->addPage(m_adjustment, ulvo::gui::wx::PageInfo{ulvo::translate("Adjustment Channel")});
        m_adjustment->changed.connect(this, [this] { onAdjustmentChanged(); });
    }
    column->Add(m_tabs, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());
    if (wxSizer* maths = buildMathsSection(summary))
        column->Add(maths, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());
    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizerAndFit(border);
    // Room for both tab titles and the unit texts.
    SetSize(std::max(GetSize().GetWidth(), static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 420))), -1);
    CentreOnParent(wxBOTH);

    if (m_channels.size() > 1)
        setMultipleSelectionState();
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &ChannelPropertiesDialog::onUpdateUI, this);
    Bind(wxEVT_CLOSE_WINDOW, &ChannelPropertiesDialog::onCloseWindow, this);
    updateUnits();
    if (m_channels.empty())
        closeLater();
    connectControls();
}

ChannelPropertiesDialog::~ChannelPropertiesDialog()
{
    auto& dialogs = openPropertiesDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

ChannelsModel& ChannelPropertiesDialog::channelsModel() const
{
    return *m_context->getChannelsModel();
}

ChannelName ChannelPropertiesDialog::firstName() const
{
    return m_channels.empty() ? ChannelName() : ChannelName(m_channels.front()->getName());
}

void ChannelPropertiesDialog::summarizeSelection(SelectionSummary& summary) const
{
    summary = SelectionSummary{};
    for (const LogChannelRef& channel : m_channels)
    {
        const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
        if (!info || info->zeroIndex < 0)
            continue;
        const int state = info->flags.zeroOffset ? 1 : 0;
        if (!summary.zeroOffsetOffered)
        {
            summary.zeroOffsetOffered = true;
            summary.zeroOffsetState = state;
        }
        else if (summary.zeroOffsetState != state)
            summary.zeroOffsetState = 2;
    }
    if (m_channels.empty())
    {
        summary.interpolationChoice = -1;
        summary.definitionInterpolation = -1;
        return;
    }
    ChannelsModel& model = channelsModel();
    if (m_channels.size() == 1)
    {
        const LogChannelRef& channel = m_channels.front();
        const LogChannelInfoPtr info = channel->getInfo();
        summary.name = channel->getName();
        summary.samples = ulvo::String("%0").arg(static_cast<std::int64_t>(info->sampleCount()));
        summary.format = info->typeText();
        summary.rate = ulvo::String("%0").arg(info->logRateText());
        summary.type = ulvo::translate(info->flags.adjustment ? "Adjustment"
                                       : info->flags.maths    ? "Math"
                                                              : "Logged");
        summary.interpolationChoice = model.getChannelColour(ChannelName(summary.name)).interpolation;
        summary.definitionInterpolation = info->interpolation;
        if (info->flags.maths)
            summary.mathsScript = info->script;
        ulvo::String message;
        ulvo::String second;
        MathStatus status;
        channel->getStatus(message, second, status);
        summary.mathsStatusText = message.empty() ? status.message : message;
        if (status.ok)
            summary.mathsStatusText = ulvo::translate("Maths OK");
        summary.mathsIcon = ulvo::gui::wx::ThemedPngIcon(status.ok ? L"tick.png" : L"warning.png");
        return;
    }
    summary.name = ulvo::translate("[Multiple Selection]");
    bool samplesDiffer = false;
    bool rateDiffers = false;
    bool formatDiffers = false;
    LogChannelInfoPtr reference;
    for (const LogChannelRef& channel : m_channels)
    {
        const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
        if (!info)
            continue;
        const std::int32_t choice = model.getChannelColour(ChannelName(channel->getName())).interpolation;
        if (!reference)
        {
            reference = info;
            summary.interpolationChoice = choice;
            summary.definitionInterpolation = info->interpolation;
            continue;
        }
        samplesDiffer = samplesDiffer || info->sampleCount() != reference->sampleCount();
        rateDiffers = rateDiffers || !(info->getDataType() == reference->getDataType());
        formatDiffers = formatDiffers || info->typeText() != reference->typeText();
        if (choice != summary.interpolationChoice)
            summary.interpolationChoice = -3;
        if (info->interpolation != summary.definitionInterpolation)
            summary.definitionInterpolation = -3;
    }
    if (!reference)
        return;
    const auto column = [](bool differs, const ulvo::String& text)
    { return differs ? ulvo::translate("Mixed") : ulvo::translate("%0 [on all]").arg(text); };
    summary.samples =
        column(samplesDiffer, ulvo::String("%0").arg(static_cast<std::uint64_t>(reference->sampleCount())));
    summary.rate = column(rateDiffers, reference->logRateText());
    summary.format = column(formatDiffers, reference->typeText());
}

wxSizer* ChannelPropertiesDialog::buildChannelSection(const SelectionSummary& summary)
{
    auto* section = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate("Channel"));
    m_nameLabel = new Label(this, summary.name);
    wxFont bold = m_nameLabel->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_nameLabel->SetFont(bold);
    section->Add(m_nameLabel, 0, wxEXPAND);
    auto* grid = new wxFlexGridSizer(4, 0, ulvo::gui::wx::StandardSpacing());
    for (int c = 0; c < 3; ++c)
        grid->AddGrowableCol(c, 1);
    for (const wchar_t* caption : {L"Type", L"Rate", L"Samples", L"Format"})
        grid->Add(new Label(this, ulvo::translate(caption)));
    const ulvo::String* values[] = {&summary.type, &summary.rate, &summary.samples, &summary.format};
    for (int c = 0; c < 4; ++c)
    {
        m_valueLabels[c] = new Label(this, *values[c]);
        grid->Add(m_valueLabels[c]);
    }
    section->Add(grid, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());

    m_interpolation = new ulvo::gui::wx::DataBoundComboBoxNative<std::int32_t>(this);
    m_interpolation->Append(
        ulvo::translate("Default (%0)").arg(interpolation::name(summary.definitionInterpolation)),
        interpolation::kDefault);
    m_interpolation->Append(ulvo::translate("Hold"), interpolation::kHold);
    m_interpolation->Append(ulvo::translate("Linear"), interpolation::kLinear);
    m_interpolation->Append(ulvo::translate("Cosine"), interpolation::kCosine);
    m_interpolation->Append(ulvo::translate("Cubic"), interpolation::kCubic);
    m_interpolation->selectValue(summary.interpolationChoice);
    const int h = ulvo::gui::wx::DefaultTextHeight();
    m_interpolation->SetMinSize({6 * (h + 8), -1});
    auto* interpolationRow = new wxBoxSizer(wxHORIZONTAL);
    interpolationRow->Add(new Label(this, ulvo::translate("Interpolate")), 0,
                          wxALIGN_CENTER_VERTICAL | wxRIGHT, ulvo::gui::wx::StandardSpacing());
    interpolationRow->Add(m_interpolation, 0, wxALIGN_CENTER_VERTICAL);
    interpolationRow->AddStretchSpacer(1);
    section->Add(interpolationRow, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());

    if (summary.zeroOffsetOffered)
    {
        m_zeroOffset = threeStateBox(this, L"Zero Offset");
        m_zeroOffset->Set3StateValue(summary.zeroOffsetState == 2   ? wxCHK_UNDETERMINED
                                     : summary.zeroOffsetState == 1 ? wxCHK_CHECKED
                                                                    : wxCHK_UNCHECKED);
        m_zeroOffsetGlobal = new CheckBox(this, ulvo::translate("Global"));
        m_zeroOffsetGlobal->SetValue(channelsModel().isZeroOffsetGlobal());
        auto* zeroRow = new wxBoxSizer(wxHORIZONTAL);
        zeroRow->Add(m_zeroOffset, 0, wxRIGHT, ulvo::gui::wx::StandardSpacing());
        zeroRow->Add(m_zeroOffsetGlobal);
        zeroRow->AddStretchSpacer(1);
        section->Add(zeroRow, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());
    }
    return section;
}

wxWindow* ChannelPropertiesDialog::buildOptionsPage()
{
    auto* page = new ulvo::gui::wx::Panel(m_tabs, 0);
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_globalColourOnAll = new CheckBox(page, ulvo::translate("Global Colour on all channels"));
    m_globalColour = new CheckBox(page, ulvo::translate("Global Colour"));
    m_colour = new ulvo::gui::wx::ColourPicker(page);
    m_decimals = new ulvo::gui::wx::SpinBox(page, 0, 20, 0);
    m_decimalsAuto = threeStateBox(page, L"Auto");
    m_minimum = boundEdit(page, 0.0);
    m_maximum = boundEdit(page, 0.0);
    m_minimumAuto = threeStateBox(page, L"Auto");
    m_maximumAuto = threeStateBox(page, L"Auto");
    m_rangeMenu = new ulvo::gui::wx::Button(page, ulvo::String(L"..."));
    const int side = ulvo::gui::wx::DefaultTextHeight() + 6;
    m_rangeMenu->SetMinSize({side, side});
    m_alarmMinimum = boundEdit(page, 0.0);
    m_alarmMaximum = boundEdit(page, 0.0);
    m_alarmMinimumEnabled = threeStateBox(page, L"Enabled");
    m_alarmMaximumEnabled = threeStateBox(page, L"Enabled");
    m_baseUnits = new UnitSelector(page, wxBORDER_THEME, {});
    m_displayUnits = new UnitSelector(page, wxBORDER_THEME, {});

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* view = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate("View Options"));
    view->Add(m_globalColourOnAll);
    view->AddSpacer(spacing);
    wxFlexGridSizer* viewGrid = propertiesGrid(2, 1);
    viewGrid->Add(m_globalColour, 0, wxALIGN_CENTER_VERTICAL);
    viewGrid->Add(m_colour, 1, wxEXPAND);
    viewGrid->Add(new Label(page, ulvo::translate("Decimal Places")), 0, wxALIGN_CENTER_VERTICAL);
    auto* decimalsRow = new wxBoxSizer(wxHORIZONTAL);
    decimalsRow->Add(m_decimals, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    decimalsRow->Add(m_decimalsAuto, 0, wxALIGN_CENTER_VERTICAL);
    decimalsRow->AddStretchSpacer(1);
    viewGrid->Add(decimalsRow, 1, wxEXPAND);
    view->Add(viewGrid, 0, wxEXPAND);
    column->Add(view, 0, wxEXPAND | wxBOTTOM, spacing);

    auto* range = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate("View Range"));
    wxFlexGridSizer* rangeGrid = propertiesGrid(3, 2);
    rangeGrid->Add(new Label(page, ulvo::translate("Minimum")), 0, wxALIGN_CENTER_VERTICAL);
    rangeGrid->Add(m_minimum, 0, wxEXPAND);
    rangeGrid->Add(m_minimumAuto, 0, wxALIGN_CENTER_VERTICAL);
    rangeGrid->Add(new Label(page, ulvo::translate("Maximum")), 0, wxALIGN_CENTER_VERTICAL);
    rangeGrid->Add(m_maximum, 0, wxEXPAND);
    auto* maximumRow = new wxBoxSizer(wxHORIZONTAL);
    maximumRow->Add(m_maximumAuto, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    maximumRow->Add(m_rangeMenu, 0, wxALIGN_CENTER_VERTICAL);
    rangeGrid->Add(maximumRow, 0, wxEXPAND);
    range->Add(rangeGrid, 0, wxEXPAND);
    column->Add(range, 0, wxEXPAND | wxBOTTOM, spacing);

    auto* alarms = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate("Alarm Limits"));
    wxFlexGridSizer* alarmGrid = propertiesGrid(3, 2);
    alarmGrid->Add(new Label(page, ulvo::translate("Minimum")), 0, wxALIGN_CENTER_VERTICAL);
    alarmGrid->Add(m_alarmMinimum, 0, wxEXPAND);
    alarmGrid->Add(m_alarmMinimumEnabled, 0, wxALIGN_CENTER_VERTICAL);
    alarmGrid->Add(new Label(page, ulvo::translate("Maximum")), 0, wxALIGN_CENTER_VERTICAL);
    alarmGrid->Add(m_alarmMaximum, 0, wxEXPAND);
    alarmGrid->Add(m_alarmMaximumEnabled, 0, wxALIGN_CENTER_VERTICAL);
    alarms->Add(alarmGrid, 0, wxEXPAND);
    column->Add(alarms, 0, wxEXPAND | wxBOTTOM, spacing);

    auto* units = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate("Units"));
    wxFlexGridSizer* unitGrid = propertiesGrid(2, 1);
    unitGrid->Add(new Label(page, ulvo::translate("Base Units")), 0, wxALIGN_CENTER_VERTICAL);
    unitGrid->Add(m_baseUnits, 1, wxEXPAND);
    unitGrid->Add(new Label(page, ulvo::translate("Display Units")), 0, wxALIGN_CENTER_VERTICAL);
    unitGrid->Add(m_displayUnits, 1, wxEXPAND);
    units->Add(unitGrid, 0, wxEXPAND);
    column->Add(units, 0, wxEXPAND);
    page->SetSizer(column);
    fillOptions();
    return page;
}

void ChannelPropertiesDialog::fillOptions()
{
    if (m_channels.empty())
        return;
    ChannelsModel& model = channelsModel();
    const ChannelName name = firstName();
    ChannelProperties& record = model.getChannelColour(name);
    m_colour->setColour(record.colour);
    m_globalColour->SetValue(record.globalColourOverride);
    m_globalColourOnAll->SetValue(model.isGlobalColourOnAll());
    m_decimals->SetValue(model.decimalPlacesFor(name));
    m_decimalsAuto->Set3StateValue(record.decimalPlaces < 0 ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    const ChannelLimits& limits = model.getLimits(name);
    m_minimum->setText(realText(limits.min.value));
    m_maximum->setText(realText(limits.max.value));
    m_minimumAuto->Set3StateValue(limits.min.enabled ? wxCHK_UNCHECKED : wxCHK_CHECKED);
    m_maximumAuto->Set3StateValue(limits.max.enabled ? wxCHK_UNCHECKED : wxCHK_CHECKED);
    const ChannelLimits& alarms = model.getAlarms(name);
    m_alarmMinimum->setText(realText(alarms.min.value));
    m_alarmMaximum->setText(realText(alarms.max.value));
    m_alarmMinimumEnabled->Set3StateValue(alarms.min.enabled ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    m_alarmMaximumEnabled->Set3StateValue(alarms.max.enabled ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    const LogChannelInfoPtr info = m_channels.front()->getInfo();
    ulvo::units::UnitID base = info->effectiveUnits();
    m_context->getLogFileModel()->getUnitsModel().canonicalize(base);
    m_baseUnits->setAcceptAnyUnitText(true);
    m_baseUnits->showUnit(base);
    m_displayUnits->showUnit(info->displayUnits);
    m_displayUnits->setDialogStartUnit(base);
}

wxSizer* ChannelPropertiesDialog::buildMathsSection(const SelectionSummary& summary)
{
    if (m_channels.size() != 1)
        return nullptr;
    const LogChannelInfoPtr info = m_channels.front()->getInfo();
    if (!info || !info->flags.maths)
        return nullptr;
    auto* section = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate("Maths"));
    m_mathsStatus = new ulvo::gui::wx::IconLabel(this, summary.mathsIcon, summary.mathsStatusText);
    m_mathsStatus->label()->Wrap(290);
    m_mathsStatus->setToolTipText(summary.mathsScript);
    section->Add(m_mathsStatus, 0, wxEXPAND);
    return section;
}

void ChannelPropertiesDialog::setMultipleSelectionState()
{
    m_colour->Disable();
    m_globalColour->Disable();
    m_baseUnits->Disable();
    m_displayUnits->Disable();
    for (CheckBox* box :
         {m_minimumAuto, m_maximumAuto, m_alarmMinimumEnabled, m_alarmMaximumEnabled, m_decimalsAuto})
        box->Set3StateValue(wxCHK_UNDETERMINED);
}

void ChannelPropertiesDialog::connectControls()
{
    m_interpolation->dataChanged.connect(this,
                                         [this](std::int32_t choice) { onInterpolationChanged(choice); });
    if (m_zeroOffset)
        m_zeroOffset->clicked.connect(this, [this](bool) { onZeroOffsetClicked(); });
    if (m_zeroOffsetGlobal)
        m_zeroOffsetGlobal->clicked.connect(this, [this](bool) { onZeroOffsetGlobalClicked(); });
    m_colour->colourChanged.connect(this, [this](const ulvo::gui::wx::SmartColour&) { applyViewOptions(); });
    m_globalColour->clicked.connect(this, [this](bool) { applyViewOptions(); });
    m_globalColourOnAll->clicked.connect(this, [this](bool on) { channelsModel().setGlobalColourOnAll(on); });
    m_modelConnections.emplace_back(channelsModel().globalColourOnAllChanged().connect(
        this, [this](bool on) { m_globalColourOnAll->SetValue(on); }));
    m_minimum->valueChanged.connect(this, [this](const ulvo::String&) { onMinimumEdited(); });
    m_maximum->valueChanged.connect(this, [this](const ulvo::String&) { onMaximumEdited(); });
    m_minimumAuto->clicked.connect(this, [this](bool) { onMinimumAutoClicked(); });
    m_maximumAuto->clicked.connect(this, [this](bool) { onMaximumAutoClicked(); });
    m_rangeMenu->clicked.connect(this, [this] { showRangeMenu(); });
    for (ulvo::gui::wx::TextEdit* edit : {m_alarmMinimum, m_alarmMaximum})
        edit->valueChanged.connect(this, [this](const ulvo::String&) { applyViewOptions(); });
    for (CheckBox* box : {m_alarmMinimumEnabled, m_alarmMaximumEnabled, m_decimalsAuto})
        box->clicked.connect(this, [this](bool) { applyViewOptions(); });
    m_decimals->valueChanged.connect(this, [this](int) { applyViewOptions(); });
    for (UnitSelector* selector : {m_baseUnits, m_displayUnits})
        selector->unitChanged.connect(this, [this](const ulvo::units::UnitID&) { applyViewOptions(); });
}

void ChannelPropertiesDialog::refresh()
{
    if (m_channels.empty())
    {
        closeLater();
        return;
    }
    SelectionSummary summary;
    summarizeSelection(summary);
    m_nameLabel->SetLabel(summary.name);
    const ulvo::String* values[] = {&summary.type, &summary.rate, &summary.samples, &summary.format};
    for (int c = 0; c < 4; ++c)
        m_valueLabels[c]->SetLabel(*values[c]);
    if (m_mathsStatus)
    {
        m_mathsStatus->image()->setIcon(summary.mathsIcon);
        m_mathsStatus->image()->Refresh();
        m_mathsStatus->label()->SetLabel(summary.mathsStatusText);
        m_mathsStatus->setToolTipText(summary.mathsScript);
    }
    updateUnits();
}

void ChannelPropertiesDialog::updateUnits()
{
    m_displayUnitsUniform = true;
    if (m_channels.empty())
        return;
    ulvo::units::UnitsModel& units = m_context->getLogFileModel()->getUnitsModel();
    const auto canonical = [&units](const LogChannelRef& channel)
    {
        ulvo::units::UnitID id = channel->getInfo()->effectiveUnits();
        units.canonicalize(id);
        return id;
    };
    const ulvo::units::UnitID reference = canonical(m_channels.front());
    bool sameUnits = true;
    bool sameQuantity = true;
    for (std::size_t i = 1; i < m_channels.size(); ++i)
    {
        const ulvo::units::UnitID other = canonical(m_channels[i]);
        if (other.quantity != reference.quantity)
            sameUnits = sameQuantity = false;
        else if (other.unit != reference.unit)
            sameUnits = false;
    }
    if (!reference.unit.empty() && reference.quantity.empty())
        sameUnits = sameQuantity = false;
    if (sameUnits)
        m_baseUnits->showUnit(reference);
    else if (m_channels.size() > 1)
        m_baseUnits->showUnit({});
    m_displayUnits->Enable(sameQuantity);
    if (!sameQuantity)
    {
        m_displayUnits->showUnit({});
        m_displayUnits->setQuantity(ulvo::String());
        return;
    }
    const LogChannelInfoPtr first = m_channels.front()->getInfo();
    const ulvo::units::UnitID shown =
        first->displayUnits.quantity.empty() ? ulvo::units::UnitID() : first->displayUnits;
    for (std::size_t i = 1; i < m_channels.size(); ++i)
    {
        const ulvo::units::UnitID& other =
            channelsModel().getDisplayUnits(ChannelName(m_channels[i]->getName()));
        if (other.quantity != shown.quantity || other.unit != shown.unit)
            m_displayUnitsUniform = false;
    }
    m_displayUnits->showUnit(m_displayUnitsUniform ? shown : ulvo::units::UnitID());
    m_displayUnits->setQuantity(reference.quantity);
}

void ChannelPropertiesDialog::applyViewOptions()
{
    if (m_channels.empty())
        return;
    if (m_channels.size() == 1)
        applySingle();
    else
        applyEach();
}

void ChannelPropertiesDialog::applySingle()
{
    ChannelsModel& model = channelsModel();
    const ChannelName name = firstName();
    model.setChannelColour(name, m_colour->colour());
    model.setGlobalColourOverride(name, m_globalColour->GetValue());
    ChannelLimits limits = model.getLimits(name);
    limits.min.enabled = !isTicked(*m_minimumAuto);
    limits.max.enabled = !isTicked(*m_maximumAuto);
    limits.min.value = boundValue(*m_minimum, limits.min.value);
    limits.max.value = boundValue(*m_maximum, limits.max.value);
    model.setLimits(name, limits);
    ChannelLimits alarms = model.getAlarms(name);
    alarms.min.enabled = isTicked(*m_alarmMinimumEnabled);
    alarms.max.enabled = isTicked(*m_alarmMaximumEnabled);
    alarms.min.value = boundValue(*m_alarmMinimum, alarms.min.value);
    alarms.max.value = boundValue(*m_alarmMaximum, alarms.max.value);
    model.setAlarms(name, alarms);
    LogChannel& channel = *m_channels.front();
    if (m_displayUnits->IsEnabled() && (m_displayUnitsUniform || m_displayUnits->unit().isSet()))
        model.setDisplayUnits(channel, m_displayUnits->unit());
    if (m_baseUnits->IsEnabled())
        m_context->setUserBaseUnits(channel, m_baseUnits->unit());
    model.setDecimalPlaces(name, isTicked(*m_decimalsAuto) ? -1 : m_decimals->GetValue());
}

void ChannelPropertiesDialog::applyEach()
{
    ChannelsModel& model = channelsModel();
    const bool displayUnits = m_displayUnits->IsEnabled() && m_displayUnits->unit().isSet();
    for (const LogChannelRef& channel : m_channels)
    {
        const ChannelName name(channel->getName());
        ChannelLimits limits = model.getLimits(name);
        bool limitsWritten = applySettledEnd(*m_minimumAuto, true, *m_minimum, limits.min);
        limitsWritten = applySettledEnd(*m_maximumAuto, true, *m_maximum, limits.max) || limitsWritten;
        ChannelLimits alarms = model.getAlarms(name);
        bool alarmsWritten = applySettledEnd(*m_alarmMinimumEnabled, false, *m_alarmMinimum, alarms.min);
        alarmsWritten =
            applySettledEnd(*m_alarmMaximumEnabled, false, *m_alarmMaximum, alarms.max) || alarmsWritten;
        if (isSettled(*m_decimalsAuto))
            model.setDecimalPlaces(name, isTicked(*m_decimalsAuto) ? -1 : m_decimals->GetValue());
        if (limitsWritten)
            model.setLimits(name, limits);
        if (alarmsWritten)
            model.setAlarms(name, alarms);
        // One quantity and a unit chosen on purpose: every channel takes it.
        if (displayUnits)
            model.setDisplayUnits(*channel, m_displayUnits->unit());
    }
}

void ChannelPropertiesDialog::setRangeEdits(double minimum, double maximum)
{
    m_minimum->setText(realText(minimum));
    m_maximum->setText(realText(maximum));
}

void ChannelPropertiesDialog::showRangeMenu()
{
    ulvo::gui::wx::MenuPopup menu;
    ulvo::GuardedPtr<ChannelPropertiesDialog> self(this);
    menu.Append(ulvo::translate("Full Scale View Range"),
                [self]
                {
                    if (self)
                        self->applyFullScaleRange();
                });
    menu.Append(ulvo::translate("Calculated Scale View Range"),
                [self]
                {
                    if (self)
                        self->applyCalculatedRange();
                });
    menu.Append(ulvo::translate("Auto Scale View Range"),
                [self]
                {
                    if (self)
                        self->applyAutoScaleRange();
                });
    const wxRect button = m_rangeMenu->GetRect();
    m_rangeMenu->GetParent()->PopupMenu(&menu, button.GetLeft(), button.GetBottom());
}

void ChannelPropertiesDialog::applyFullScaleRange()
{
    applyRangeStyle(true);
}

void ChannelPropertiesDialog::applyCalculatedRange()
{
    applyRangeStyle(false);
}

void ChannelPropertiesDialog::applyRangeStyle(bool fullScale)
{
    if (m_channels.empty())
        return;
    m_minimumAuto->Set3StateValue(wxCHK_UNCHECKED);
    m_maximumAuto->Set3StateValue(wxCHK_UNCHECKED);
    ChannelsModel& model = channelsModel();
    bool first = true;
    double low = 0.0;
    double high = 0.0;
    for (const LogChannelRef& channel : m_channels)
    {
        const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
        if (!info)
            continue;
        const double lo = fullScale ? info->displayMinimumPossible() : info->displayAutoMinimum();
        const double hi = fullScale ? info->displayMaximumPossible() : info->displayAutoMaximum();
        low = first ? lo : std::min(low, lo);
        high = first ? hi : std::max(high, hi);
        first = false;
        const ChannelName name(channel->getName());
        ChannelLimits limits = model.getLimits(name);
        limits.min.style = limits.max.style = fullScale ? 2 : 0;
        model.setLimits(name, limits);
    }
    setRangeEdits(low, high);
    applyViewOptions();
}

void ChannelPropertiesDialog::applyAutoScaleRange()
{
    m_minimumAuto->Set3StateValue(wxCHK_CHECKED);
    m_maximumAuto->Set3StateValue(wxCHK_CHECKED);
    applyViewOptions();
}

void ChannelPropertiesDialog::storeUserBound(bool lower)
{
    ChannelsModel& model = channelsModel();
    const ulvo::gui::wx::TextEdit& edit = lower ? *m_minimum : *m_maximum;
    for (const LogChannelRef& channel : m_channels)
    {
        const ChannelName name(channel->getName());
        ChannelLimits limits = model.getLimits(name);
        ChannelLimit& end = lower ? limits.min : limits.max;
        end.style = 3;
        end.value = boundValue(edit, end.value);
        model.setLimits(name, limits);
    }
    applyViewOptions();
}

void ChannelPropertiesDialog::onMinimumEdited()
{
    storeUserBound(true);
}

void ChannelPropertiesDialog::onMaximumEdited()
{
    storeUserBound(false);
}

void ChannelPropertiesDialog::onMinimumAutoClicked()
{
    applyViewOptions();
    if (m_minimumAuto->Get3StateValue() == wxCHK_UNCHECKED)
        onMinimumEdited();
}

void ChannelPropertiesDialog::onMaximumAutoClicked()
{
    applyViewOptions();
    if (m_maximumAuto->Get3StateValue() == wxCHK_UNCHECKED)
        onMaximumEdited();
}

void ChannelPropertiesDialog::onUpdateUI(wxUpdateUIEvent& event)
{
    m_minimum->Enable(m_minimumAuto->Get3StateValue() == wxCHK_UNCHECKED);
    m_maximum->Enable(m_maximumAuto->Get3StateValue() == wxCHK_UNCHECKED);
    m_alarmMinimum->Enable(isTicked(*m_alarmMinimumEnabled));
    m_alarmMaximum->Enable(isTicked(*m_alarmMaximumEnabled));
    m_decimals->Enable(m_decimalsAuto->Get3StateValue() == wxCHK_UNCHECKED);
    event.Skip();
}

void ChannelPropertiesDialog::onInterpolationChanged(std::int32_t choice)
{
    for (const LogChannelRef& channel : m_channels)
        channelsModel().setInterpolation(ChannelName(channel->getName()), choice);
}

void ChannelPropertiesDialog::onZeroOffsetClicked()
{
    if (!m_zeroOffset)
        return;
    const bool on = m_zeroOffset->GetValue();
    for (const LogChannelRef& channel : m_channels)
        channelsModel().setZeroOffset(ChannelName(channel->getName()), on);
}

void ChannelPropertiesDialog::onZeroOffsetGlobalClicked()
{
    if (m_zeroOffsetGlobal)
        channelsModel().setZeroOffsetGlobal(m_zeroOffsetGlobal->GetValue());
}

void ChannelPropertiesDialog::onAdjustmentChanged()
{
    if (!m_adjustment || m_channels.empty())
        return;
    const LogChannelInfoPtr clone = LogChannelInfo::clone(*m_channels.front()->getInfo());
    m_adjustment->store(*clone);
    m_context->updateAdjustmentChannel(clone);
}

void ChannelPropertiesDialog::onChannelsRebuilt()
{
    removeSupersededChannels();
    if (m_channels.empty())
        closeLater();
    else
        refresh();
}

bool ChannelPropertiesDialog::removeSupersededChannels()
{
    const auto superseded = [](const LogChannelRef& channel) { return !channel || channel->isDetached(); };
    const auto end = std::remove_if(m_channels.begin(), m_channels.end(), superseded);
    const bool dropped = end != m_channels.end();
    m_channels.erase(end, m_channels.end());
    return dropped;
}

void ChannelPropertiesDialog::accept()
{
    applyViewOptions();
    closeLater();
}

void ChannelPropertiesDialog::reject()
{
    closeLater();
}

void ChannelPropertiesDialog::closeLater()
{
    if (m_closing)
        return;
    m_closing = true;
    Hide();
    Destroy();
}

void ChannelPropertiesDialog::onCloseWindow(wxCloseEvent&)
{
    closeLater();
}

void ChannelPropertiesDialog::handleEvent(const events::ContextDestroyed&)
{
    // The window goes only on the next idle, long after the project: let go of it now.
    m_modelConnections.clear();
    m_channels.clear();
    m_context = nullptr;
    closeLater();
}

void openChannelProperties(wxWindow* parent, LogContext* context, const ulvo::String& name)
{
    openChannelProperties(parent, context, std::vector<ulvo::String>{name});
}

void openChannelProperties(wxWindow* parent, LogContext* context, const std::vector<ulvo::String>& names)
{
    if (!context)
        return;
    std::vector<LogChannelRef> channels;
    for (const ulvo::String& name : names)
        if (LogChannelRef channel = context->findChannel(name))
            channels.push_back(channel);
    openChannelProperties(parent, context, channels);
}

void openChannelProperties(wxWindow* parent, LogContext* context, const std::vector<LogChannelRef>& channels)
{
    if (channels.empty() || !context || !context->getChannelsModel())
        return;
    if (channels.size() == 1)
        for (ChannelPropertiesDialog* open : openPropertiesDialogs())
            if (!open->channels().empty() && open->channels().front() == channels.front())
            {
                open->Raise();
                open->SetFocus();
                return;
            }
    auto* dialog = new ChannelPropertiesDialog(parent, context, channels);
    openPropertiesDialogs().push_back(dialog);
    dialog->Show();
}

} // namespace ryn
