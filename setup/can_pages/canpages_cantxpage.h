/*
 * Ties each grid to its data in three layers: an editor shows a proxy, the proxy takes its columns
 * from a traits class, and its rows come from a source model that can be exchanged at run time.
 * Selecting a message exchanges the source of the signal proxy, and switching legacy mode
 * exchanges that of the message proxy. The page owns the catalogue and the fixed legacy lists,
 * while editable messages stay in the setup.
 */
#pragma once
// The page of what a KVT logger transmits on one CAN port: its messages above, the signals of
// the selected message below, legacy mode with its fixed status messages, and the display of
// identifiers in decimal.
#include "canpages_cantxtraits.h"
#include "canpages_grideditor.h"

#include "setup_gridproxy.h"
#include "setup_page.h"

namespace ulvo::gui::wx
{
class CanIdEdit;
class CheckBox;
class Splitter;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupCanTxRK3Page : public SetupPageKvt
{
public:
    using MessageProxy = SetupGridProxy<CanTxMessageModel, CanTxMessageTraitsRK3>;
    using SignalProxy = SetupGridProxy<CanTxSignalModel, CanTxSignalTraitsRK3>;

    SetupCanTxRK3Page(SetupEditor* editor, int port);
    ~SetupCanTxRK3Page() override;

    void updateFromSetup() override;
    int itemCount() override;
    ulvo::SettingsProperties stateSettings() override;
    void loadState() override;
    void saveState() override;
    void onSettingsChanged() override;
    bool Show(bool show = true) override;

    // What the Signal column opens: the internal channels, the row's own current.
    wxWindow* createSignalEditor(CanTxSignalPtr& row, const ulvo::FieldTraitsEditorParams& params);
    void onSignalChosen(const ulvo::ModelIndex& index);

    void addMessage();
    void removeMessage();
    void addSignal();
    void removeSignal();
    void updateButtons();

    MessageProxy& messageGrid() { return m_messages; }
    SignalProxy& signalGrid() { return m_signals; }
    CanGridEditor& messageEditor() { return m_messageEditor; }
    CanGridEditor& signalEditor() { return m_signalEditor; }
    const CanTxSignalModel& catalogue() const { return m_catalogue; }
    ulvo::gui::wx::CheckBox* legacyBox() const { return m_legacy; }
    ulvo::gui::wx::CheckBox* decimalBox() const { return m_decimal; }
    // Null on ports other than 0, and so is statusIdEdit.
    ulvo::gui::wx::CheckBox* outputInternalBox() const { return m_outputInternal; }
    ulvo::gui::wx::CanIdEdit* statusIdEdit() const { return m_statusId; }

private:
    void buildWindow();
    void connectHandlers();
    void fillCatalogue();
    bool transmitting() const;
    CanTxMessageModel* messageListSource();
    void bindMessageList();
    void onMessageSelected();
    void onLegacyModeToggled(bool legacy);
    void onStatusOutputChanged();
    void onDecimalIdsToggled(bool decimal);
    void onModelChanged();
    void refreshGrids();
    void rebuildInternalMessages();
    void updateIdFormat();
    CanTxMessagePtr selectedMessage();
    CanTxSignalPtr selectedSignal();

    const int m_port;
    // The editors are declared ahead of the proxies they show and so outlive them; the destructor
    // has to detach them.
    CanGridEditor m_messageEditor;
    CanGridEditor m_signalEditor;
    MessageProxy m_messages;
    SignalProxy m_signals;
    // One entry per internal channel, in channel order; rows are copied from it and it is not
    // edited.
    CanTxSignalModel m_catalogue;
    // Holds the first fixed message at most, for when internal channels are not output;
    // m_fullInternal holds the whole set.
    CanTxMessageModel m_basicInternal;
    CanTxMessageModel m_fullInternal;
    ulvo::gui::wx::Splitter* m_splitter = nullptr;
    ulvo::gui::wx::CheckBox* m_legacy = nullptr;
    ulvo::gui::wx::CheckBox* m_outputInternal = nullptr;
    ulvo::gui::wx::CheckBox* m_decimal = nullptr;
    ulvo::gui::wx::CanIdEdit* m_statusId = nullptr;
    // Set while the signal proxy changes source or the proxies are refreshed, so that
    // onModelChanged ignores the reports.
    bool m_switching = false;
    // Mutes onModelChanged too, and also blocks saveState.
    bool m_binding = false;
};

} // namespace ryn
