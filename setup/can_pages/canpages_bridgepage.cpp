#include "canpages_bridgepage.h"

#include "canpages_pagekeys.h"

#include "setup_editor.h"
#include "setup_sourceselector.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <set>

namespace ryn
{

namespace
{

using Style = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kBridgeEditorStyle =
    Style::kAddButton | Style::kRemoveButton | Style::kHeader | Style::kNoMoves;
constexpr int kBridgeImportA2lId = wxID_HIGHEST + 1;

bool measuredOnOtherPort(const LogChannelInfo& channel, int port)
{
    return (channel.flags.ccp || channel.flags.xcp) && channel.sourceInt != port;
}

ulvocom::RationalFunction scalingOf(const LogChannelInfo& output)
{
    const auto sensor = output.sensor();
    return sensor ? sensor->scaling : ulvocom::RationalFunction();
}

} // namespace

SetupCanBridgePage::SetupCanBridgePage(SetupEditor* editor, int port) : SetupPageKvt(editor), m_port(port)
{
    m_rows.traits() = SetupCanBridgeTraits(this, this);
    buildWindow();
    m_editor.onAdd = [this] { addEntry(); };
    m_editor.onRemove = [this] { removeEntries(); };
    m_cto->valueChanged.connect(this, [this](ulvo::CanId id) { onCtoChanged(id); });
    m_protocol->dataChanged.connect(this, [this](std::uint16_t protocol) { onProtocolChanged(protocol); });
}

SetupCanBridgePage::~SetupCanBridgePage()
{
    m_outputs.clear();
    m_sources.clear();
    m_editor.setModel(nullptr);
}

void SetupCanBridgePage::buildWindow()
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new Label(this, ulvo::translate("CTO (Master Tx ID)")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             spacing);
    m_cto = new CanIdEdit(this, 0, canIdFormat());
    top->Add(m_cto, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    top->Add(new Label(this, ulvo::translate("Protocol")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    m_protocol = new DataBoundComboBox<std::uint16_t>(this);
    m_protocol->Append(ulvo::translate("XCP"), CanBridgeItem::kProtocolXcp);
    m_protocol->Append(ulvo::translate("CCP"), CanBridgeItem::kProtocolCcp);
    m_protocol->selectValue(CanBridgeItem::kProtocolXcp);
    top->Add(m_protocol, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_editor.create(this, kBridgeEditorStyle), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
                spacing);
    SetSizer(column);
    m_editor.setModel(&m_rows);
    m_rows.traits().applyColumnWidths(*m_editor.grid());
}

void SetupCanBridgePage::updateFromSetup()
{
    m_editor.endEdit();
    m_rows.clear();
    m_root = nullptr;
    m_cto->setStyle(canIdFormat());
    LoggerSetupKvt* setup = kvtSetup();
    if (setup && setup->hasFile())
    {
        setup->writeBack();
        m_root = setup->file().loggerItem();
    }
    if (m_root)
    {
        std::vector<BL5_Item> items(
            static_cast<std::size_t>(std::max(0, BL5_getItemCount(m_root, CanBridgeItem::kTid))));
        BL5_getItems(m_root, CanBridgeItem::kTid, items.data(), static_cast<int>(items.size()));
        std::vector<CanBridgeItem> mine;
        for (BL5_Item item : items)
            if (CanBridgeItem(item).port() == m_port)
                mine.emplace_back(item);
        m_rows.assign(mine);
    }
    if (m_rows.count() > 0)
    {
        m_cto->setCanId(m_rows.element(0).ctoId());
        m_protocol->selectValue(m_rows.element(0).protocol());
    }
    else
        m_protocol->selectValue(CanBridgeItem::kProtocolXcp);
    applySlaveHeader();
    rebuildSourceLists();
}

void SetupCanBridgePage::rebuildSourceLists()
{
    m_outputs.clear();
    m_sources.clear();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    for (LogChannelList* list : {&setup->ccpInputs(), &setup->xcpInputs()})
        for (const LogChannelInfo::Ptr& channel : list->elements())
            if (channel->sourceInt != m_port)
                m_sources.append(channel);
    for (std::size_t i = 0; i < setup->outputCount(); ++i)
    {
        const LogChannelInfo::Ptr output = setup->outputAt(i);
        const LogChannelInfo::Ptr base = output->baseChain();
        if (base && base != output && measuredOnOtherPort(*base, m_port))
            m_outputs.append(output);
    }
    mapCandidateItems();
}

ulvo::String SetupCanBridgePage::nextEntryName() const
{
    std::set<ulvo::String> taken;
    if (m_root)
    {
        const int count = BL5_getItemCount(m_root, CanBridgeItem::kTid);
        for (int i = 0; i < count; ++i)
            taken.insert(CanBridgeItem(BL5_getItem(m_root, CanBridgeItem::kTid, i)).name());
    }
    for (int number = 1;; ++number)
    {
        const ulvo::String name = ulvo::String(L"CAN%0 Bridge %1").arg(m_port + 1).arg(number);
        if (!taken.contains(name))
            return name;
    }
}

void SetupCanBridgePage::addEntry()
{
    if (!m_root)
        return;
    const ulvo::String name = nextEntryName();
    CanBridgeItem entry = CanBridgeItem::append(m_root);
    if (!entry.isLive())
        return;
    entry.writeDefaults(name, static_cast<std::uint8_t>(m_port), m_cto->canId(), m_protocol->value());
    const ulvo::ModelSelection selection = m_editor.grid()->selectionForModel(&m_rows);
    if (!selection.isEmpty() && selection.first().row() >= 0 && selection.first().row() < m_rows.count())
    {
        const CanBridgeItem current = m_rows.element(selection.first().row());
        if (current.isLive())
        {
            entry.setSlaveId(current.slaveId());
            entry.setLength(current.length());
            entry.setByteOrder(current.byteOrder());
        }
    }
    m_rows.append(entry);
    markModified();
}

void SetupCanBridgePage::removeEntries()
{
    const ulvo::ModelSelection selection = m_editor.grid()->selectionForModel(&m_rows);
    std::vector<CanBridgeItem> removed;
    for (const int row : selection.rows())
        if (row >= 0 && row < m_rows.count())
            removed.push_back(m_rows.element(row));
    if (removed.empty())
        return;
    m_editor.clearSelection();
    m_rows.removeSelection(selection);
    for (CanBridgeItem& entry : removed)
        entry.remove();
    markModified();
}

void SetupCanBridgePage::onCtoChanged(ulvo::CanId id)
{
    for (const CanBridgeItem& entry : m_rows.elements())
        CanBridgeItem(entry).setCtoId(id);
    refreshRows();
    if (m_rows.count() > 0)
        markModified();
}

void SetupCanBridgePage::onProtocolChanged(std::uint16_t protocol)
{
    m_editor.endEdit();
    for (const CanBridgeItem& entry : m_rows.elements())
        CanBridgeItem(entry).setProtocol(protocol);
    applySlaveHeader();
    refreshRows();
    if (m_rows.count() > 0)
        markModified();
}

void SetupCanBridgePage::applySlaveHeader()
{
    m_rows.traits().setCcpHeader(isCcp());
    // Left to right: widening a column takes from the next. The names the page gives and wide
    // addresses need more than their titles.
    auto* grid = m_editor.grid();
    for (int column = 0; column < static_cast<int>(m_rows.traits().columnCount()); ++column)
    {
        ulvo::String sample = m_rows.traits().columnTitle(column);
        if (column == SetupCanBridgeTraits::kName)
            sample = L"CAN2 Bridge 0000";
        else if (column == SetupCanBridgeTraits::kAddress)
            sample = L"0x00012345: 255";
        ulvo::gui::wx::widenColumnToTitle(*grid, column, sample);
    }
    grid->updateLayout();
}

void SetupCanBridgePage::refreshRows()
{
    m_rows.notifyAllChanged();
    m_editor.grid()->Refresh();
}

bool SetupCanBridgePage::isCcp() const
{
    return m_protocol->GetSelection() >= 0 && m_protocol->value() == CanBridgeItem::kProtocolCcp;
}

ulvo::CanIdStyle SetupCanBridgePage::bridgeCanIdStyle() const
{
    return canIdFormat();
}

void SetupCanBridgePage::bridgeValueApplied(bool close)
{
    markModified();
    m_rows.notifyAllChanged();
    if (close)
        m_editor.grid()->closeEditor(ulvo::CloseEditorAction::Commit);
}

LogChannelInfo::Ptr SetupCanBridgePage::channelOfItem(BL5_Item item) const
{
    const auto found = item ? m_channelOfItem.find(item) : m_channelOfItem.end();
    return found != m_channelOfItem.end() ? found->second : nullptr;
}

BL5_Item SetupCanBridgePage::itemOfChannel(const LogChannelInfo::Ptr& channel) const
{
    for (const auto& [item, candidate] : m_channelOfItem)
        if (candidate == channel)
            return item;
    return nullptr;
}

void SetupCanBridgePage::mapCandidateItems()
{
    m_channelOfItem.clear();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || !setup->hasFile())
        return;
    std::set<const LogChannelInfo*> candidates;
    for (const LogChannelInfo::Ptr& channel : m_sources.elements())
        candidates.insert(channel.get());
    for (const LogChannelInfo::Ptr& output : m_outputs.elements())
        candidates.insert(output->baseChain().get());
    const vmf::File& file = setup->file();
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
        if (candidates.contains(file.sourceAt(i)->info.get()))
            if (BL5_Item item = file.sourceAt(i)->item(file.session()))
                m_channelOfItem[item] = file.sourceAt(i)->info;
}

ulvo::String SetupCanBridgePage::sourceText(const CanBridgeItem& row) const
{
    const LogChannelInfo::Ptr source = channelOfItem(row.source());
    if (!source)
        return ulvo::String();
    for (const LogChannelInfo::Ptr& output : m_outputs.elements())
        if (output->baseChain() == source)
            return output->name;
    return source->name;
}

wxWindow* SetupCanBridgePage::createSourceEditor(CanBridgeItem& row,
                                                 const ulvo::FieldTraitsEditorParams& params)
{
    auto* selector = new SetupSourceSelector(params.parent, wxBORDER_NONE);
    selector->setModels({&m_outputs, &m_sources}, {&m_outputs, &m_sources},
                        {ulvo::translate("Output"), ulvo::translate("Source")});
    const LogChannelInfo::Ptr source = channelOfItem(row.source());
    LogChannelInfo::Ptr shown = source;
    for (const LogChannelInfo::Ptr& output : m_outputs.elements())
        if (source && output->baseChain() == source)
        {
            shown = output;
            break;
        }
    selector->setSourceQuietly(shown);
    const CanBridgeItem entry = row;
    const ulvo::GuardedPtr<SetupCanBridgePage> page(this);
    selector->sourceChanged.connect(selector,
                                    [page, entry](const LogChannelInfo::Ptr& channel)
                                    {
                                        if (page && channel)
                                            page->onSourceChosen(entry, channel);
                                    });
    followPageKeys(selector);
    return selector;
}

bool SetupCanBridgePage::onSourceChosen(CanBridgeItem row, const LogChannelInfo::Ptr& channel)
{
    if (!row.isLive() || !channel)
        return false;
    const bool output = std::find(m_outputs.elements().begin(), m_outputs.elements().end(), channel) !=
                        m_outputs.elements().end();
    if (output)
    {
        // The scale first: a reciprocal has none, and then nothing is written.
        ulvocom::LinearScale scale;
        try
        {
            scale = scalingOf(*channel).toLinearScale();
        }
        catch (const ulvo::Exception&)
        {
            ulvo::gui::wx::msgbox::AppMessageBox(
                ulvo::translate("RationalFunction::toLinearScale not possible for reciprocals"),
                wxOK | wxICON_ERROR, this);
            return false;
        }
        const auto sensor = channel->sensor();
        const bool swapped = sensor && sensor->swapsBytes();
        const std::uint8_t order = row.byteOrder();
        row.setByteOrder(static_cast<std::uint8_t>(swapped ? (order | CanBridgeItem::kSourceBigEndian)
                                                           : (order & ~CanBridgeItem::kSourceBigEndian)));
        row.setOutputScale(scale);
        row.setSource(itemOfChannel(channel->baseChain()));
    }
    else
        row.setSource(itemOfChannel(channel));
    markModified();
    m_rows.notifyAllChanged();
    return true;
}

ulvo::SettingsProperties SetupCanBridgePage::stateSettings()
{
    return {m_editor.stateSetting(L"SetupCanBridgePage/grid")};
}

void SetupCanBridgePage::showTreeContextMenu()
{
    wxMenu menu;
    menu.Append(kBridgeImportA2lId, ulvo::translate("Import A2L..."));
    // Starts on this page's port, as its XCP/CCP bridge.
    menu.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) { editor()->importA2LOn(static_cast<std::uint16_t>(m_port | 0x100)); },
        kBridgeImportA2lId);
    PopupMenu(&menu);
}

} // namespace ryn
