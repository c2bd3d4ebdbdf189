#include "channels_configdialog.h"

#include "channels_view.h"

#include "log_channelkindicon.h"
#include "log_channelsmodel.h"
#include "project_appproject.h"
#include "views_channelselectiondialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

#include <algorithm>

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::Label;

// The list's Add button picks channels through the dialog.
class ChannelListEditor : public ulvo::gui::wx::GenericModelEditor
{
public:
    explicit ChannelListEditor(ChannelsViewConfigDialog* dialog) : m_dialog(dialog) {}

    void add() override
    {
        GenericModelEditor::add();
        m_dialog->addChannels();
    }

private:
    ChannelsViewConfigDialog* m_dialog;
};

namespace
{

// Names drawn as in the channel list's name column, at the indent its kind icon takes there.
class ChannelNameRowRenderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC&, const wxRect&) override
    {
        m_policy.prepare(info);
        m_policy.shrinkByMargins(info);
        m_policy.drawBackground(info);
        info.contentRect.x += ryn::channelKindIconWidth(ulvo::gui::wx::BitmapScalePercent(&info.grid),
                                                        ryn::kChannelKindLogged, 0);
        m_policy.drawCellText(info);
    }
};

} // namespace

ChannelsViewConfigDialog::ChannelsViewConfigDialog(wxWindow* parent, ChannelsView* view)
    : Dialog(parent, ulvo::translate(L"Channel List Configuration"),
             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view)
{
    buildControls();
    layoutControls();
    // Never smaller than the controls need, so that no label or button is cut.
    const wxSize design = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 500));
    const wxSize least = GetSizer()->GetMinSize();
    SetSize(std::max(design.GetWidth(), least.GetWidth()), std::max(design.GetHeight(), least.GetHeight()));
    refreshFromView();
    connectControls();
}

ChannelsViewConfigDialog::~ChannelsViewConfigDialog()
{
    m_listEditor->setModel(nullptr);
}

ulvo::gui::wx::GenericModelEditor& ChannelsViewConfigDialog::listEditor()
{
    return *m_listEditor;
}

void ChannelsViewConfigDialog::buildControls()
{
    const auto box = [this](const wchar_t* label) { return new CheckBox(this, ulvo::translate(label)); };
    m_titleEdit = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_showLimitsBox = box(L"Show out of range limits");
    m_rawBox = box(L"Show raw values");
    m_hexBox = box(L"Hex");
    m_maxColumnsSpin = new ulvo::gui::wx::SpinBox(this, 0, ryn::kMaxLayerColumnsLimit, 2);
    m_timePrecisionSpin = new ulvo::gui::wx::SpinBox(this, 0, ryn::kMaxTimePrecision, 3);
    m_distancePrecisionSpin = new ulvo::gui::wx::SpinBox(this, 0, ryn::kMaxDistancePrecision, 0);
    m_cursorDetailsBox = box(L"Cursor details");
    const wchar_t* details[] = {L"Time",     L"Lap Time",     L"Layer Time",
                                L"Distance", L"Lap Distance", L"Layer Distance"};
    for (int kind = 0; kind < ryn::kDetailKindCount; ++kind)
        m_detailBoxes[kind] = box(details[kind]);
    m_sortCombo = new ulvo::gui::wx::DataBoundComboBox<int>(this);
    m_sortCombo->Append(ulvo::translate(L"Unsorted"), 0);
    m_sortCombo->Append(ulvo::translate(L"Ascending"), 1);
    m_sortCombo->Append(ulvo::translate(L"Descending"), 2);
    m_showAllBox = box(L"Show all channels");
    m_addAllButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Add All"));
    m_removeAllButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Remove All"));
}

void ChannelsViewConfigDialog::layoutControls()
{
    using Editor = ulvo::gui::wx::GenericModelEditor;
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new Label(this, ulvo::translate(L"Title")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_titleEdit, 1, wxEXPAND);
    column->Add(titleRow, 0, wxEXPAND);

    auto* options = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Options"));
    options->Add(m_showLimitsBox, 0, wxBOTTOM, spacing);
    auto* rawRow = new wxBoxSizer(wxHORIZONTAL);
    rawRow->Add(m_rawBox, 0, wxRIGHT, spacing);
    rawRow->Add(m_hexBox);
    options->Add(rawRow, 0, wxBOTTOM, spacing);
    auto* spins = new wxFlexGridSizer(3, spacing, spacing);
    spins->AddGrowableCol(2, 1);
    const auto spinRow = [&](const wchar_t* label, wxWindow* spin)
    {
        spins->Add(new Label(this, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        spins->Add(spin);
        spins->AddStretchSpacer(1);
    };
    spinRow(L"Max layer columns", m_maxColumnsSpin);
    spinRow(L"Time Precision", m_timePrecisionSpin);
    spinRow(L"Distance Precision", m_distancePrecisionSpin);
    options->Add(spins, 0, wxEXPAND | wxBOTTOM, spacing);
    options->Add(m_cursorDetailsBox, 0, wxBOTTOM, spacing);
    auto* detailGrid = new wxFlexGridSizer(3, spacing, 2 * spacing);
    for (CheckBox* detail : m_detailBoxes)
        detailGrid->Add(detail);
    options->Add(detailGrid, 0, wxLEFT, 2 * spacing);
    column->Add(options, 0, wxEXPAND | wxTOP, spacing);

    auto* channels = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Channels"));
    auto* sortRow = new wxBoxSizer(wxHORIZONTAL);
    sortRow->Add(new Label(this, ulvo::translate(L"Name Sort")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 spacing);
    sortRow->Add(m_sortCombo, 1);
    channels->Add(sortRow, 0, wxEXPAND | wxBOTTOM, spacing);
    channels->Add(m_showAllBox, 0, wxBOTTOM, spacing);
    m_listEditor = std::make_unique<ChannelListEditor>(this);
    channels->Add(m_listEditor->create(this, Editor::kAddButton | Editor::kRemoveButton | Editor::kUpButton |
                                                 Editor::kDownButton | Editor::kTypeToFind |
                                                 Editor::kRemoveThroughModel),
                  1, wxEXPAND | wxBOTTOM, spacing);
    m_listEditor->setModel(&m_nameList);
    m_listEditor->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ChannelNameRowRenderer));
    m_listEditor->stretchLastColumn();
    auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
    listButtons->Add(m_addAllButton, 0, wxRIGHT, spacing);
    listButtons->Add(m_removeAllButton);
    channels->Add(listButtons);
    column->Add(channels, 1, wxEXPAND | wxTOP, spacing);

    auto* okRow = new wxBoxSizer(wxHORIZONTAL);
    okRow->AddStretchSpacer(1);
    okRow->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(okRow, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

void ChannelsViewConfigDialog::connectControls()
{
    ChannelsView* view = m_view;
    m_titleEdit->textChanged.connect(this,
                                     [this, view](const ulvo::String& text)
                                     {
                                         if (!m_refreshing)
                                             view->setTitle(text);
                                     });
    m_viewConnections.emplace_back(view->titleChanged.connect(this,
                                                              [this](const ulvo::String& title)
                                                              {
                                                                  if (m_titleEdit->GetValue() != title)
                                                                      m_titleEdit->setText(title);
                                                              }));
    const auto toggles = [this](CheckBox* box, auto setter)
    {
        box->clicked.connect(this,
                             [this, setter](bool checked)
                             {
                                 if (!m_refreshing)
                                     setter(checked);
                             });
    };
    toggles(m_showLimitsBox, [view](bool on) { view->setShowAlarms(on); });
    toggles(m_rawBox, [view](bool on) { view->setShowRawValues(on); });
    toggles(m_hexBox, [view](bool on) { view->setShowRawHex(on); });
    toggles(m_cursorDetailsBox, [view](bool on) { view->setShowCursorDetails(on); });
    for (int kind = 0; kind < ryn::kDetailKindCount; ++kind)
        toggles(m_detailBoxes[kind], [view, kind](bool on) { view->setShowDetail(kind, on); });
    toggles(m_showAllBox,
            [this, view](bool on)
            {
                view->setShowAll(on);
                applyShowAllRule();
            });
    const auto spins = [this](ulvo::gui::wx::SpinBox* spin, auto setter)
    {
        spin->valueChanged.connect(this,
                                   [this, setter](int value)
                                   {
                                       if (!m_refreshing)
                                           setter(value);
                                   });
    };
    spins(m_maxColumnsSpin, [view](int value) { view->setMaxLayerColumns(value); });
    spins(m_timePrecisionSpin, [view](int value) { view->setTimePrecision(value); });
    spins(m_distancePrecisionSpin, [view](int value) { view->setDistancePrecision(value); });
    m_sortCombo->dataChanged.connect(this,
                                     [this, view](int mode)
                                     {
                                         if (!m_refreshing)
                                             view->setSortMode(mode);
                                     });
    m_addAllButton->clicked.connect(this, [this] { addAll(); });
    m_removeAllButton->clicked.connect(this, [this] { removeAll(); });
    m_nameList.changedSignal().connect(this,
                                       [this, view](const ulvo::ModelSelection&, const ulvo::Model*)
                                       {
                                           if (!m_refreshing)
                                               view->setChannelList(ryn::channelNamesOf(m_nameList));
                                       });
    m_viewConnections.emplace_back(view->model().changedSignal().connect(
        this, [this](const ulvo::ModelSelection&, const ulvo::Model*) { reloadNames(); }));
}

void ChannelsViewConfigDialog::refreshFromView()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const ryn::ChannelViewModel& model = m_view->model();
    m_titleEdit->setText(m_view->getTitle());
    m_showLimitsBox->SetValue(m_view->showAlarms());
    m_rawBox->SetValue(model.showRawValues());
    m_hexBox->SetValue(model.showRawHex());
    m_cursorDetailsBox->SetValue(model.showCursorDetails());
    m_showAllBox->SetValue(model.showAll());
    m_maxColumnsSpin->SetValue(model.maxLayerColumns());
    m_timePrecisionSpin->SetValue(model.timePrecision());
    m_distancePrecisionSpin->SetValue(model.distancePrecision());
    for (int kind = 0; kind < ryn::kDetailKindCount; ++kind)
        m_detailBoxes[kind]->SetValue(model.showDetail(kind));
    m_sortCombo->selectValue(model.sort());
    ryn::assignChannelNames(m_nameList, model.channels());
    applyShowAllRule();
    m_refreshing = false;
}

void ChannelsViewConfigDialog::reloadNames()
{
    // The model resets on every cursor move: only a changed list is taken over, so the rows keep
    // their selection.
    if (m_refreshing || ryn::channelNamesOf(m_nameList) == m_view->model().channels())
        return;
    m_refreshing = true;
    ryn::assignChannelNames(m_nameList, m_view->model().channels());
    m_refreshing = false;
}

void ChannelsViewConfigDialog::applyShowAllRule()
{
    const bool editable = !m_showAllBox->GetValue();
    m_listEditor->setEditable(editable);
    m_listEditor->grid()->Enable(editable);
    m_addAllButton->Enable(editable);
    m_removeAllButton->Enable(editable);
}

void ChannelsViewConfigDialog::addAll()
{
    AppProject* project = m_view->project();
    if (project == nullptr)
        return;
    std::vector<ulvo::String> names;
    ryn::ChannelsModel& channels = project->channelsModel();
    names.reserve(static_cast<std::size_t>(channels.rowCount()));
    for (int row = 0; row < channels.rowCount(); ++row)
        names.push_back(channels.rowName(row).text());
    ryn::assignChannelNames(m_nameList, names);
}

void ChannelsViewConfigDialog::removeAll()
{
    ryn::assignChannelNames(m_nameList, {});
}

void ChannelsViewConfigDialog::addChannels()
{
    AppProject* project = m_view->project();
    if (project == nullptr)
        return;
    ulvo::GuardedPtr<ryn::ChannelSelectionDialog> dialog(
        new ryn::ChannelSelectionDialog(this, project, ryn::ChannelSelectionDialog::kMultipleChoice));
    if (dialog->ShowModal() == wxID_OK && dialog)
    {
        std::vector<ulvo::String> names;
        dialog->selectedChannels(names);
        insertNames(names);
    }
    if (ryn::ChannelSelectionDialog* still = dialog.get())
        still->Destroy();
}

void ChannelsViewConfigDialog::insertNames(const std::vector<ulvo::String>& names)
{
    const ulvo::ModelSelection& selection = m_listEditor->selection();
    const int after = !selection.isEmpty() && selection.first().isValid() ? selection.first().row() : -1;
    ryn::assignChannelNames(m_nameList,
                            ryn::namesInsertedAfter(ryn::channelNamesOf(m_nameList), after, names));
}
