/*
 * Shows the measurement groups of one port in an upper grid and the channels of the selected group
 * in a lower one. updateFromSetup finds the port's group model and hands it to the group proxy;
 * selecting a row sets m_current and hands that group's channel list to the channel proxy. The Add
 * and Remove buttons act on the models, not on the proxies. Changes reported by either proxy mark
 * the setup modified, except while m_busy says that the page itself is rebinding its models.
 */
#include "canpages_xcpgroupspage.h"

#include "canpages_pagekeys.h"

#include "setup_editor.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_stringarg.h"

#include <wx/menu.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

using Style = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kXcpEditorStyle =
    Style::kAddButton | Style::kRemoveButton | Style::kHeader | Style::kSorted | Style::kNoMoves;
// Starts above the stock wxWidgets identifiers, so the menu entry can't be taken for one of them.
constexpr int kXcpImportA2lId = wxID_HIGHEST + 1;

} // namespace

// The order matters: the traits bring the columns whose widths buildWindow applies, and
// connectHandlers needs the grids and controls that buildWindow creates. No model is bound yet, so
// the channel side starts disabled until updateFromSetup has run and a group is selected.
SetupXcpGroupsPage::SetupXcpGroupsPage(SetupEditor* editor, XcpType type, int port)
    : SetupPageKvt(editor), m_type(type), m_port(port)
{
    m_groups.traits() = SetupXcpGroupTraits(type, &followPageKeys);
    m_channels.traits() = SetupXcpChannelTraits(&followPageKeys);
    buildWindow();
    connectHandlers();
    enableChannels();
}

// Takes the proxies away from the editors, which outlive them during member destruction and would
// otherwise keep pointers to destroyed models.
SetupXcpGroupsPage::~SetupXcpGroupsPage()
{
    m_channelEditor.setModel(nullptr);
    m_groupEditor.setModel(nullptr);
}

void SetupXcpGroupsPage::buildWindow()
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new Label(this, ulvo::translate("CTO (Master Tx ID)")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             spacing);
    m_masterId = new CanIdEdit(this, 0, canIdFormat());
    top->Add(m_masterId, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    m_listenOnly = new CheckBox(this, ulvo::translate("Listen Only"));
    top->Add(m_listenOnly, 0, wxALIGN_CENTER_VERTICAL);
    m_splitter = new Splitter(this);
    auto* first = new Panel(m_splitter, wxTAB_TRAVERSAL);
    auto* second = new Panel(m_splitter, wxTAB_TRAVERSAL);
    auto* firstColumn = new wxBoxSizer(wxVERTICAL);
    firstColumn->Add(m_groupEditor.create(first, kXcpEditorStyle), 1, wxEXPAND);
    first->SetSizer(firstColumn);
    auto* secondColumn = new wxBoxSizer(wxVERTICAL);
    m_dtoLabel = new Label(second, dtoLabelText());
    secondColumn->Add(m_dtoLabel, 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    secondColumn->Add(m_channelEditor.create(second, kXcpEditorStyle), 1, wxEXPAND);
    second->SetSizer(secondColumn);
    m_splitter->split(first, second, false);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_splitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    // The editors get their proxies once and keep them; later changes of setup or group only swap
    // the source model behind a proxy.
    m_groupEditor.setModel(&m_groups);
    m_channelEditor.setModel(&m_channels);
    m_groups.traits().applyColumnWidths(*m_groupEditor.grid());
    m_channels.traits().applyColumnWidths(*m_channelEditor.grid());
}

// Expects the windows of buildWindow to exist, since it connects to the group grid, the identifier
// field and the check box.
void SetupXcpGroupsPage::connectHandlers()
{
    m_groupEditor.onAdd = [this] { addGroup(); };
    m_groupEditor.onRemove = [this] { removeGroups(); };
    m_channelEditor.onAdd = [this] { addChannel(); };
    m_channelEditor.onRemove = [this] { removeChannels(); };
    m_groupEditor.grid()->selectionChanged.connect(this, [this] { onGroupSelected(); });
    m_masterId->valueChanged.connect(this, [this](ulvo::CanId id) { onMasterIdChanged(id); });
    m_listenOnly->clicked.connect(this, [this](bool on) { onListenOnlyToggled(on); });
    m_groups.changedSignal().connect(this, [this] { onModelChanged(); });
    m_channels.changedSignal().connect(this, [this] { onModelChanged(); });
    Bind(wxEVT_UPDATE_UI, &SetupXcpGroupsPage::onUpdateUi, this);
}

// Without a group the placeholder text fills %0. With a CCP group at station 26 the identifier is
// followed by " - Station: 0x1A"; XCP groups show the identifier alone.
ulvo::String SetupXcpGroupsPage::dtoLabelText() const
{
    ulvo::String value = L"<Group not selected>";
    if (m_current)
    {
        value = ulvo::formatCanId(m_current->dtoId(), canIdFormat());
        if (isCcp())
            value += L" - Station: " + xcpHexText(m_current->stationId());
    }
    return ulvo::String(ulvo::translate("DTO (Slave Rx ID): %0")).arg(value);
}

void SetupXcpGroupsPage::onGroupSelected()
{
    // The previous state is restored rather than cleared, because updateFromSetup calls this
    // method while it is busy itself.
    const bool busy = m_busy;
    m_busy = true;
    m_current.reset();
    const ulvo::ModelSelection selection = m_groupEditor.grid()->selectionForModel(&m_groups);
    // The row is checked against the current model, since a selection can name a row that no
    // longer exists. If the check fails, m_current stays null and the channel grid is emptied.
    if (LoggerSetupXcpGroupModel* model = boundModel(); model && !selection.isEmpty() &&
                                                        selection.first().row() >= 0 &&
                                                        selection.first().row() < model->count())
        m_current = model->element(selection.first().row());
    // The edit and selection belong to the old group's channels, so they end before the proxy gets
    // another source.
    m_channelEditor.endEdit();
    m_channelEditor.clearSelection();
    m_channels.setSourceModel(m_current ? &m_current->channels() : nullptr);
    enableChannels();
    m_dtoLabel->SetLabel(dtoLabelText());
    m_busy = busy;
}

// Channels can only be edited while a group is selected, as there is no list to put them in
// otherwise.
void SetupXcpGroupsPage::enableChannels()
{
    const bool on = m_current != nullptr;
    m_channelEditor.setEditable(on);
    m_channelEditor.grid()->Enable(on);
    m_channelEditor.updateButtons();
}

void SetupXcpGroupsPage::addGroup()
{
    LoggerSetupXcpGroupModel* model = boundModel();
    if (!model)
        return;
    model->addGroup();
    // The new group is taken to be the last row. Calling onGroupSelected directly makes the
    // channel grid follow without relying on the grid's selection signal.
    m_groupEditor.setSelection(ulvo::ModelSelection(m_groups.index(model->count() - 1, 0)));
    onGroupSelected();
}

void SetupXcpGroupsPage::removeGroups()
{
    LoggerSetupXcpGroupModel* model = boundModel();
    if (!model)
        return;
    // Read before clearSelection empties it; the same rows are needed for the removal and for the
    // new selection.
    const ulvo::ModelSelection selection = m_groupEditor.grid()->selectionForModel(&m_groups);
    m_groupEditor.endEdit();
    m_groupEditor.clearSelection();
    model->removeSelection(selection);
    ulvo::ModelSelection kept;
    // Reselects the same row numbers as far as they still exist. With rows 1 and 4 of five groups
    // removed, three remain: row 1 is selected again and row 4 is dropped.
    for (const ulvo::ModelIndex& index : selection)
        if (index.row() < model->count())
            kept.add(m_groups.index(index.row(), 0));
    m_groupEditor.setSelection(kept);
    onGroupSelected();
}

void SetupXcpGroupsPage::addChannel()
{
    LoggerSetupXcpGroupModel* model = boundModel();
    if (!model || !m_current)
        return;
    const ulvo::ModelSelection selection = m_channelEditor.grid()->selectionForModel(&m_channels);
    const LogChannelList& list = m_current->channels();
    // The first selected channel serves as the template for the new one. With no valid selection
    // the pointer stays null and addNewChannel is called without a template.
    LogChannelInfo::Ptr channelTemplate;
    if (!selection.isEmpty() && selection.first().row() >= 0 && selection.first().row() < list.count())
        channelTemplate = list.element(selection.first().row());
    try
    {
        m_current->addNewChannel(channelTemplate.get());
    }
    catch (const ulvo::Exception& error)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(error.message(), wxOK | wxICON_ERROR, this);
    }
}

void SetupXcpGroupsPage::removeChannels()
{
    if (!m_current)
        return;
    const ulvo::ModelSelection selection = m_channelEditor.grid()->selectionForModel(&m_channels);
    m_channelEditor.endEdit();
    m_channelEditor.clearSelection();
    m_current->removeChannels(selection);
    // The group grid shows each group's channel count, so the group model has to report a change
    // as well.
    if (LoggerSetupXcpGroupModel* model = boundModel())
        model->notifyAllChanged();
}

void SetupXcpGroupsPage::onMasterIdChanged(ulvo::CanId id)
{
    if (LoggerSetupXcpGroupModel* model = boundModel())
        model->setMasterId(id);
    markModified();
}

void SetupXcpGroupsPage::onListenOnlyToggled(bool on)
{
    if (LoggerSetupXcpGroupModel* model = boundModel())
    {
        model->setListenOnly(on);
        markModified();
    }
}

// Signals raised while the page swaps its models are not edits by the user and must not mark the
// setup modified.
void SetupXcpGroupsPage::onModelChanged()
{
    if (!m_busy)
        markModified();
}

void SetupXcpGroupsPage::updateFromSetup()
{
    const bool busy = m_busy;
    m_busy = true;
    // The group stays selected across the refresh that adding a channel to the setup brings.
    const XcpGroupPtr kept = m_current;
    // Open edits and selections refer to rows of the old models, so both grids let go of them
    // before the sources change.
    for (CanGridEditor* gridEditor : {&m_groupEditor, &m_channelEditor})
    {
        gridEditor->endEdit();
        gridEditor->clearSelection();
    }
    m_current.reset();
    m_channels.setSourceModel(nullptr);
    LoggerSetupKvt* setup = kvtSetup();
    LoggerSetupXcpGroupModel* model = nullptr;
    // A negative port, or one beyond the port tables of this setup, leaves the model null and the
    // group grid without a source.
    if (setup && m_port >= 0 && static_cast<std::size_t>(m_port) < setup->canPortTableCount())
    {
        LoggerSetupKvt::CanPortTables& tables = setup->canPort(static_cast<std::size_t>(m_port));
        model = isCcp() ? &tables.ccpGroups : &tables.xcpGroups;
    }
    m_model = model;
    m_groups.setSourceModel(model);
    if (model)
    {
        model->setCanIdStyle(canIdFormat());
        m_masterId->setStyle(canIdFormat());
        m_masterId->setCanId(model->masterId());
        m_listenOnly->SetValue(model->isListenOnly());
        // Looks for the same group object, not the same row, so the selection follows a group that
        // has moved. If it is gone, m_current stays null and the channel grid stays empty.
        for (int row = 0; kept && row < model->count(); ++row)
            if (model->element(row) == kept)
            {
                m_groupEditor.setSelection(ulvo::ModelSelection(m_groups.index(row, 0)));
                onGroupSelected();
            }
    }
    enableChannels();
    m_dtoLabel->SetLabel(dtoLabelText());
    m_busy = busy;
}

// Brings the identifier field and the DTO label up to date with the model and the identifier
// format. An identifier edited in the grid reaches the label this way, as onModelChanged doesn't
// touch it.
void SetupXcpGroupsPage::onUpdateUi(wxUpdateUIEvent& event)
{
    event.Skip();
    LoggerSetupXcpGroupModel* model = boundModel();
    if (!model || !kvtSetup())
        return;
    m_masterId->setStyle(canIdFormat());
    m_masterId->setCanId(model->masterId());
    const ulvo::String text = dtoLabelText();
    // These events arrive often, so the label is written only when its text differs.
    if (m_dtoLabel->GetLabel() != wxString(text))
        m_dtoLabel->SetLabel(text);
}

int SetupXcpGroupsPage::itemCount()
{
    const LoggerSetupXcpGroupModel* model = boundModel();
    return model ? static_cast<int>(model->channelCount()) : 0;
}

ulvo::SettingsProperties SetupXcpGroupsPage::stateSettings()
{
    // CCP pages store their layout under keys of their own, such as
    // "SetupXcpGroupsPage/ccp/groups", because their group grid has a station column that XCP
    // lacks.
    const ulvo::String key = isCcp() ? L"SetupXcpGroupsPage/ccp/" : L"SetupXcpGroupsPage/";
    return {m_splitter->stateSetting(key + L"splitter"), m_groupEditor.stateSetting(key + L"groups"),
            m_channelEditor.stateSetting(key + L"channels")};
}

void SetupXcpGroupsPage::showTreeContextMenu()
{
    wxMenu menu;
    menu.Append(kXcpImportA2lId, ulvo::translate("Import A2L..."));
    // Starts on this page's port.
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { editor()->importA2LOn(static_cast<std::uint16_t>(m_port)); },
        kXcpImportA2lId);
    // PopupMenu returns only after the menu has closed, so the menu can live on the stack.
    PopupMenu(&menu);
}

} // namespace ryn
