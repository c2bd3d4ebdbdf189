/*
 * Lets the user edit what a logger sends on one CAN port, or shows the fixed legacy messages
 * read-only. The message proxy is pointed at a list in the setup or at one of the page's own
 * internal lists, the signal proxy at the signals inside the selected message. updateFromSetup
 * reloads the page; the mode and status handlers close open edits, write to the setup and then
 * rebind the lists. m_switching and m_binding mute the change handler while the page itself causes
 * the changes.
 */
#include "canpages_cantxpage.h"

#include "canpages_cantxrules.h"
#include "canpages_pagekeys.h"

#include "setup_editor.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Prefix of the saved layout entries. It holds no port number, so pages for different ports share
// one layout; a new text would orphan the stored ones.
constexpr const wchar_t* kStateKey = L"SetupCanTxRK3Page";
constexpr int kSignalPaneHeight = 150;
constexpr int kRowSelection = 1;
constexpr int kCellSelection = 0;

using Style = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kTxEditorStyle = Style::kAddButton | Style::kRemoveButton | Style::kHeader | Style::kNoMoves;

template<class Proxy>
int selectedRow(CanGridEditor& editor, Proxy& proxy)
{
    const ulvo::ModelSelection selection = editor.grid()->selectionForModel(&proxy);
    return selection.isEmpty() ? -1 : selection.first().row();
}

template<class Proxy>
void reselect(CanGridEditor& editor, Proxy& proxy, int row)
{
    if (row >= 0 && row < proxy.rowCount())
        editor.setSelection(ulvo::ModelSelection(proxy.index(row, 0)));
}

} // namespace

// The order matters: the grids must exist before setModel and the width calls, and the catalogue
// must be filled before a handler can run updateButtons, which reads an entry from it.
SetupCanTxRK3Page::SetupCanTxRK3Page(SetupEditor* editor, int port) : SetupPageKvt(editor), m_port(port)
{
    m_messages.traits() = CanTxMessageTraitsRK3(this);
    m_signals.traits() =
        CanTxSignalTraitsRK3(this, [this](CanTxSignalPtr& row, const ulvo::FieldTraitsEditorParams& params)
                             { return createSignalEditor(row, params); });
    buildWindow();
    m_binding = true;
    m_messageEditor.setModel(&m_messages);
    m_signalEditor.setModel(&m_signals);
    m_messages.traits().applyColumnWidths(*m_messageEditor.grid());
    m_signals.traits().applyColumnWidths(*m_signalEditor.grid());
    m_messageEditor.stretchLastColumn();
    m_signalEditor.stretchLastColumn();
    m_binding = false;
    fillCatalogue();
    connectHandlers();
    updateIdFormat();
}

// The proxies are declared after the editors and so are destroyed before them. Detaching here
// keeps the editors from pointing at dead models in the meantime.
SetupCanTxRK3Page::~SetupCanTxRK3Page()
{
    m_messageEditor.setModel(nullptr);
    m_signalEditor.setModel(nullptr);
}

void SetupCanTxRK3Page::buildWindow()
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    m_messageEditor.setIcons(ThemedPngIcon(L"plus.png"), ThemedPngIcon(L"cross.png"));
    m_signalEditor.setIcons(ThemedPngIcon(L"plus.png"), ThemedPngIcon(L"cross.png"));
    m_splitter = new Splitter(this);
    auto* upper = new Panel(m_splitter, wxTAB_TRAVERSAL);
    auto* lower = new Panel(m_splitter, wxTAB_TRAVERSAL);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    m_legacy = new CheckBox(upper, ulvo::translate("Legacy mode"));
    options->Add(m_legacy, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    // The status identifier and the internal output box exist on port 0 alone. Elsewhere both
    // pointers stay null, and testing m_statusId covers the two of them.
    if (m_port == 0)
    {
        m_statusId = new CanIdEdit(upper, 0, canIdFormat());
        m_outputInternal = new CheckBox(upper, ulvo::translate("Output internal channels"));
        options->Add(m_statusId, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        options->Add(m_outputInternal, 0, wxALIGN_CENTER_VERTICAL);
    }
    else
        m_legacy->Disable();
    auto* upperColumn = new wxBoxSizer(wxVERTICAL);
    upperColumn->Add(options, 0, wxEXPAND | wxALL, spacing);
    upperColumn->Add(m_messageEditor.create(upper, kTxEditorStyle), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
                     spacing);
    upper->SetSizer(upperColumn);
    auto* lowerColumn = new wxBoxSizer(wxVERTICAL);
    lowerColumn->Add(m_signalEditor.create(lower, kTxEditorStyle), 1, wxEXPAND | wxALL, spacing);
    lower->SetSizer(lowerColumn);
    m_splitter->split(upper, lower, false);
    m_splitter->setPaneSizes(-1, FromDIP(kSignalPaneHeight));
    m_decimal = new CheckBox(this, ulvo::translate("Decimal IDs"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_splitter, 1, wxEXPAND);
    column->Add(m_decimal, 0, wxALL, spacing);
    SetSizer(column);
}

void SetupCanTxRK3Page::connectHandlers()
{
    m_messageEditor.onAdd = [this] { addMessage(); };
    m_messageEditor.onRemove = [this] { removeMessage(); };
    m_signalEditor.onAdd = [this] { addSignal(); };
    m_signalEditor.onRemove = [this] { removeSignal(); };
    m_messageEditor.grid()->selectionChanged.connect(this,
                                                     [this]
                                                     {
                                                         updateButtons();
                                                         onMessageSelected();
                                                     });
    m_signalEditor.grid()->selectionChanged.connect(this, [this] { updateButtons(); });
    m_messages.changedSignal().connect(this, [this] { onModelChanged(); });
    m_signals.changedSignal().connect(this, [this] { onModelChanged(); });
    m_legacy->clicked.connect(this, [this](bool legacy) { onLegacyModeToggled(legacy); });
    m_decimal->clicked.connect(this, [this](bool decimal) { onDecimalIdsToggled(decimal); });
    if (m_statusId)
    {
        m_statusId->valueChanged.connect(this, [this] { onStatusOutputChanged(); });
        m_outputInternal->clicked.connect(this, [this] { onStatusOutputChanged(); });
    }
}

void SetupCanTxRK3Page::fillCatalogue()
{
    // Channels are appended in order from 1, so channel n sits in row n - 1. The cell editor and
    // the template for new signals index the catalogue by that rule.
    for (std::int16_t channel = 1; channel <= 17; ++channel)
        m_catalogue.append(CanTxSignal::internalChannelSignal(channel));
}

bool SetupCanTxRK3Page::transmitting() const
{
    const LoggerSetupKvt* setup = kvtSetup();
    return setup && !setup->isCanTxLegacyMode();
}

// Outside legacy mode this is the setup's own list for the port, so grid edits go straight into
// the setup. In legacy mode port 0 shows the fixed messages, the first or the full set by option,
// and other ports get null.
CanTxMessageModel* SetupCanTxRK3Page::messageListSource()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return nullptr;
    if (!setup->isCanTxLegacyMode())
        return &setup->canTxMessages(static_cast<std::uint8_t>(m_port));
    if (m_port != 0)
        return nullptr;
    return setup->optionBlock().outputInternalChannels != 0 ? &m_fullInternal : &m_basicInternal;
}

void SetupCanTxRK3Page::bindMessageList()
{
    // Legacy lists are derived from the status identifier, so they get row selection and no editor
    // factory. Selections are cleared because their rows belonged to the previous source.
    m_binding = true;
    const bool editable = transmitting();
    m_messages.setSourceModel(messageListSource());
    for (CanGridEditor* gridEditor : {&m_messageEditor, &m_signalEditor})
    {
        gridEditor->grid()->setSelectionUnit(editable ? kCellSelection : kRowSelection);
        gridEditor->clearSelection();
    }
    m_messageEditor.grid()->setEditorFactory(editable ? &m_messages : nullptr);
    m_signalEditor.grid()->setEditorFactory(editable ? &m_signals : nullptr);
    m_binding = false;
    onMessageSelected();
}

void SetupCanTxRK3Page::onMessageSelected()
{
    m_switching = true;
    // The cell editor is closed while the proxy still points at the previous message, so a pending
    // value cannot land in the new one.
    m_signalEditor.endEdit();
    const CanTxMessagePtr message = selectedMessage();
    // A bare pointer into the message, not a share in its ownership: the message must stay in its
    // list while the proxy is bound to it.
    m_signals.setSourceModel(message ? &message->signals : nullptr);
    m_switching = false;
}

CanTxMessagePtr SetupCanTxRK3Page::selectedMessage()
{
    const ulvo::ModelSelection selection = m_messageEditor.grid()->selectionForModel(&m_messages);
    const CanTxMessageModel* list = m_messages.sourceModel();
    if (!list || selection.isEmpty())
        return nullptr;
    // The row comes from the grid and the message from the source list, so the row is checked
    // against the list's count in case the selection is stale.
    const int row = selection.first().row();
    return row >= 0 && row < list->count() ? list->element(row) : nullptr;
}

CanTxSignalPtr SetupCanTxRK3Page::selectedSignal()
{
    const ulvo::ModelSelection selection = m_signalEditor.grid()->selectionForModel(&m_signals);
    const CanTxSignalModel* list = m_signals.sourceModel();
    if (!list || selection.isEmpty())
        return nullptr;
    const int row = selection.first().row();
    return row >= 0 && row < list->count() ? list->element(row) : nullptr;
}

void SetupCanTxRK3Page::updateButtons()
{
    const bool on = transmitting();
    const CanTxMessagePtr message = selectedMessage();
    m_messageEditor.setAddEnabled(on && m_messages.rowCount() < kMaxCanTxMessages);
    m_messageEditor.setRemoveEnabled(on && message != nullptr);
    // A signal after the last one must stay inside the message's data length.
    const CanTxSignalPtr templateSignal = m_catalogue.element(kCanTxNewSignalChannel - 1);
    // The null test must precede the dereference in the fit check. With fewer than eight signals
    // the button still goes off once the last one ends at bit 64, because no byte is left.
    m_signalEditor.setAddEnabled(on && message && m_signals.rowCount() < kMaxCanTxSignals &&
                                 canTxSignalFits(*message, templateSignal->lengthBits));
    m_signalEditor.setRemoveEnabled(on && selectedSignal() != nullptr);
    m_messageEditor.updateButtons();
    m_signalEditor.updateButtons();
}

void SetupCanTxRK3Page::addMessage()
{
    CanTxMessageModel* list = m_messages.sourceModel();
    if (!list || !transmitting() || list->count() >= kMaxCanTxMessages)
        return;
    list->append(makeCanTxMessage(*list));
    m_messageEditor.setSelection(ulvo::ModelSelection(m_messages.index(list->count() - 1, 0)));
    onMessageSelected();
    updateButtons();
    requestRefresh();
}

void SetupCanTxRK3Page::removeMessage()
{
    CanTxMessageModel* list = m_messages.sourceModel();
    const ulvo::ModelSelection selection = m_messageEditor.grid()->selectionForModel(&m_messages);
    if (list && transmitting() && !selection.isEmpty() && selection.first().row() < list->count())
    {
        // The local selection was taken beforehand and still holds the row, so the grid can let go
        // of it before it vanishes from the list.
        m_messageEditor.clearSelection();
        list->removeRow(selection.first().row());
        onMessageSelected();
    }
    updateButtons();
    editor()->updateStatusText();
    requestRefresh();
}

void SetupCanTxRK3Page::addSignal()
{
    const CanTxMessagePtr message = selectedMessage();
    const CanTxSignalPtr templateSignal = m_catalogue.element(kCanTxNewSignalChannel - 1);
    if (!message || !transmitting() || message->signals.count() >= kMaxCanTxSignals ||
        !canTxSignalFits(*message, templateSignal->lengthBits))
        return;
    // The start bit is set on a clone, because writing to the template would change the catalogue
    // that later signals are taken from.
    auto signal = CanTxSignal::clone(*templateSignal);
    signal->startBit = nextCanTxSignalStart(message->signals);
    message->signals.append(signal);
    m_signalEditor.setSelection(ulvo::ModelSelection(m_signals.index(message->signals.count() - 1, 0)));
    // The message grid names the signals in its last column, so it has to be refreshed too.
    m_messages.refresh();
    updateButtons();
    requestRefresh();
}

// Start bits of the remaining signals are not touched here, so removing one from the middle leaves
// a gap. addSignal does not fill it, since it continues after the last signal.
void SetupCanTxRK3Page::removeSignal()
{
    CanTxSignalModel* list = m_signals.sourceModel();
    const ulvo::ModelSelection selection = m_signalEditor.grid()->selectionForModel(&m_signals);
    if (list && transmitting() && !selection.isEmpty() && selection.first().row() < list->count())
    {
        m_signalEditor.clearSelection();
        list->removeRow(selection.first().row());
        m_messages.refresh();
    }
    updateButtons();
    requestRefresh();
}

// A row with channel 3 preselects catalogue row 2, and a channel outside the catalogue preselects
// nothing. The handler is connected after the preselection, so opening the editor does not count
// as a choice.
wxWindow* SetupCanTxRK3Page::createSignalEditor(CanTxSignalPtr& row,
                                                const ulvo::FieldTraitsEditorParams& params)
{
    auto* chooser = new ulvo::gui::wx::ModelComboBox(params.parent, wxCB_READONLY | wxBORDER_NONE);
    chooser->setModel(&m_catalogue);
    if (row->channel > 0 && row->channel <= m_catalogue.count())
        chooser->setSelection(m_catalogue.index(row->channel - 1, 0));
    chooser->indexChanged.connect(this, [this](const ulvo::ModelIndex& index) { onSignalChosen(index); });
    followPageKeys(chooser);
    return chooser;
}

void SetupCanTxRK3Page::onSignalChosen(const ulvo::ModelIndex& index)
{
    const CanTxSignalPtr signal = selectedSignal();
    if (!index.isValid() || index.row() >= m_catalogue.count() || !signal)
        return;
    // The assignment below overwrites the whole object, start bit included. Saving the start bit
    // keeps the signal in place: one at bit 24 stays there whatever is chosen.
    const std::uint8_t startBit = signal->startBit;
    *signal = *m_catalogue.element(index.row());
    signal->startBit = startBit;
    m_signals.refresh();
    m_messages.refresh();
}

void SetupCanTxRK3Page::onLegacyModeToggled(bool legacy)
{
    // Open edits end first, while the grids are still bound to the list they belong to. The mode
    // must then be stored before bindMessageList, which reads it to choose the source.
    refreshGrids();
    if (LoggerSetupKvt* setup = kvtSetup())
        setup->setCanTxLegacyMode(legacy);
    markModified();
    updateButtons();
    bindMessageList();
    requestRefresh();
}

void SetupCanTxRK3Page::onStatusOutputChanged()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || !m_statusId)
        return;
    refreshGrids();
    // The options are written back as one block, so a copy of the current block preserves the
    // fields not set here.
    vmf::LoggerOptions block = setup->optionBlock();
    block.statusOutputId = m_statusId->canId();
    block.outputInternalChannels = m_outputInternal->GetValue() ? 1 : 0;
    setup->setLoggerOptions(block);
    markModified();
    rebuildInternalMessages();
    updateButtons();
    bindMessageList();
    requestRefresh();
}

void SetupCanTxRK3Page::onDecimalIdsToggled(bool decimal)
{
    UserSettings::instance().setHexCanIds(!decimal);
    UserSettings::instance().save();
    refreshGrids();
    m_messages.refresh();
    // The grids ask for the format as they draw, but the identifier field keeps its own style and
    // must be told.
    if (m_statusId)
        m_statusId->setStyle(canIdFormat());
}

void SetupCanTxRK3Page::onModelChanged()
{
    if (!m_switching && !m_binding)
        markModified();
}

void SetupCanTxRK3Page::refreshGrids()
{
    // Edits end before this method raises the guard, so that a value committed here can still mark
    // the setup as modified.
    m_messageEditor.endEdit();
    m_signalEditor.endEdit();
    // The previous value is restored, not false, because updateFromSetup calls this with the guard
    // already up.
    const bool switching = m_switching;
    m_switching = true;
    m_messages.refresh();
    m_signals.refresh();
    m_switching = switching;
}

// Both lists are emptied first, so other ports, a missing setup or a zero status identifier leave
// them empty. Otherwise one takes the full set and the other just its first message.
void SetupCanTxRK3Page::rebuildInternalMessages()
{
    m_basicInternal.clear();
    m_fullInternal.clear();
    const LoggerSetupKvt* setup = kvtSetup();
    if (m_port != 0 || !setup)
        return;
    const auto messages = canTxInternalMessages(setup->optionBlock().statusOutputId);
    for (const auto& message : messages)
        m_fullInternal.append(message);
    if (!messages.empty())
        m_basicInternal.append(messages.front());
}

void SetupCanTxRK3Page::updateIdFormat()
{
    m_decimal->SetValue((canIdFormat() & ulvo::kCanIdDecimal) != 0);
}

void SetupCanTxRK3Page::updateFromSetup()
{
    m_switching = true;
    // The rows stay selected across the refresh that adding and removing ask for.
    const int messageRow = selectedRow(m_messageEditor, m_messages);
    const int signalRow = selectedRow(m_signalEditor, m_signals);
    refreshGrids();
    m_messageEditor.clearSelection();
    m_signalEditor.clearSelection();
    // Detached before the lists change: the signal proxy points into a message of the other
    // proxy's list, and rebuildInternalMessages empties lists that may be on show.
    m_signals.setSourceModel(nullptr);
    m_messages.setSourceModel(nullptr);
    updateIdFormat();
    if (const LoggerSetupKvt* setup = kvtSetup())
    {
        if (m_statusId)
        {
            m_statusId->setStyle(canIdFormat());
            m_statusId->setCanId(setup->optionBlock().statusOutputId);
            m_outputInternal->SetValue(setup->optionBlock().outputInternalChannels != 0);
        }
        m_legacy->SetValue(setup->isCanTxLegacyMode());
    }
    rebuildInternalMessages();
    bindMessageList();
    // The message comes first: onMessageSelected binds the signal proxy to it, and until then
    // there are no signal rows to select.
    reselect(m_messageEditor, m_messages, messageRow);
    onMessageSelected();
    reselect(m_signalEditor, m_signals, signalRow);
    updateButtons();
    m_switching = false;
}

// Fixed legacy messages count as well. Ports other than 0 have no source in legacy mode and report
// 0.
int SetupCanTxRK3Page::itemCount()
{
    return m_messages.sourceModel() ? m_messages.rowCount() : 0;
}

ulvo::SettingsProperties SetupCanTxRK3Page::stateSettings()
{
    const ulvo::String key(kStateKey);
    return {m_messageEditor.stateSetting(key + L"/messages/grid"),
            m_signalEditor.stateSetting(key + L"/signals/grid"),
            m_splitter->stateSetting(key + L"/splitter")};
}

void SetupCanTxRK3Page::loadState()
{
    // While this is set saveState does nothing, so a save triggered during loading cannot store a
    // half-restored layout.
    m_binding = true;
    SetupPageKvt::loadState();
    m_binding = false;
}

void SetupCanTxRK3Page::saveState()
{
    if (!m_binding)
        SetupPageKvt::saveState();
}

void SetupCanTxRK3Page::onSettingsChanged()
{
    updateIdFormat();
}

bool SetupCanTxRK3Page::Show(bool show)
{
    // The setup may have changed while the page was hidden, so button states are worked out before
    // it appears.
    if (show)
        updateButtons();
    return SetupPageKvt::Show(show);
}

} // namespace ryn
