#pragma once
// The dialogs that bring the signals of a DBC signal database or of a CAN telemetry setup (CTS)
// into a setup: network, frame and signal grids with check boxes beside the current frame's bit
// layout, an optional CAN port choice, and OK to import what is ticked.
#include "import_databasemodels.h"

#include "sdb_database.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_brindlesession.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_settingsproperty.h"

#include <memory>
#include <vector>

class wxButton;

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class ComboBoxNative;
class Splitter;
} // namespace ulvo::gui::wx

namespace ryn
{

class CanMessageView;

// The grids, the layout and the buttons; what OK does with the ticks is the kind's own.
class CanDatabaseImportDialog : public ulvo::gui::wx::Dialog
{
public:
    struct Models
    {
        explicit Models(CanGridWording wording) : networks(wording), frames(wording), signals(wording) {}
        void empty();

        std::unique_ptr<sdb::Database> database;
        CanNetworkModel networks;
        CanFrameModel frames;
        CanSignalModel signals;
    };

    ~CanDatabaseImportDialog() override;

    // Imports what is ticked; the dialog closes only when the import answers true.
    void accept() override;
    // The port handed to the import: a zero-based index, or -1 for none in particular.
    int importPort() const;

    const Models& models() const { return *m_models; }
    CanMessageView& messageView() const { return *m_messageView; }
    ulvo::gui::wx::ComboBoxNative* portChoice() const { return m_portChoice; }
    wxButton& okButton() const { return *m_okButton; }
    wxButton& cancelButton() const { return *m_cancelButton; }
    ulvo::gui::wx::AbstractModelGrid& networkGrid() const { return *m_networkGrid; }
    ulvo::gui::wx::AbstractModelGrid& frameGrid() const { return *m_frameGrid; }
    ulvo::gui::wx::AbstractModelGrid& signalGrid() const { return *m_signalGrid; }

protected:
    struct Wording
    {
        const char* title;
        CanGridWording grids;
        const char* portLabel;
        // The CTS choice starts with "Any", which stands for no port in particular.
        bool anyPort;
    };

    // A choice of ports is offered for more than one.
    CanDatabaseImportDialog(wxWindow* parent, unsigned portCount, const Wording& wording);

    // True when the dialog may close.
    virtual bool importTicked(const sdb::Database& database) = 0;
    // Takes the new database and shows it from its first network.
    void showDatabase(std::unique_ptr<sdb::Database> database);
    // The dialog's pane sizes and column widths as settings under the key's prefix.
    ulvo::SettingsProperties layoutSettings(const ulvo::String& prefix);
    void spreadSignalColumns();
    // A dialog too narrow for the signal columns' texts grows to hold them.
    void widenForSignalColumns();
    // What the column needs for its header and its fixed texts.
    int signalColumnTextWidth(int column) const;
    // The network list's header and two rows.
    int networkListHeight() const;
    // A dialog too low for the network list and the layout view above the signal grid's share
    // grows to hold them.
    void heightenForPanes();

private:
    void buildWindows(const Wording& wording, unsigned portCount);
    void layoutWindows(const Wording& wording);
    // Frame identifiers as the user chose to see CAN identifiers.
    void showCanIdStyle();
    void onNetworkSelected();
    void onFrameSelected();
    void onSignalSelected();
    void updateOkButton();
    static void onCheckChanged(void* dialog);

    std::unique_ptr<Models> m_models;
    bool m_anyPort;
    ulvo::gui::wx::Splitter* m_outerSplitter = nullptr;
    ulvo::gui::wx::Splitter* m_middleSplitter = nullptr;
    ulvo::gui::wx::Splitter* m_innerSplitter = nullptr;
    ulvo::gui::wx::AbstractModelGrid* m_networkGrid = nullptr;
    ulvo::gui::wx::AbstractModelGrid* m_frameGrid = nullptr;
    ulvo::gui::wx::AbstractModelGrid* m_signalGrid = nullptr;
    CanMessageView* m_messageView = nullptr;
    wxWindow* m_portLabel = nullptr;
    ulvo::gui::wx::ComboBoxNative* m_portChoice = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;
};

// The imports into a KVT setup, through its CAN inputs, outputs and maths channels.
class CanSetupImportDialog : public CanDatabaseImportDialog
{
protected:
    CanSetupImportDialog(wxWindow* parent, LoggerSetupKvt& setup, const Wording& wording);

    bool importTicked(const sdb::Database& database) override;

private:
    LoggerSetupKvt& m_setup;
};

class DbcSetupImportDialog : public CanSetupImportDialog
{
public:
    DbcSetupImportDialog(wxWindow* parent, LoggerSetupKvt& setup);
    // Keeps the placement, pane sizes and column widths for the next dialog.
    ~DbcSetupImportDialog() override;

    // False leaves the dialog as it was, with the reason in `error` when there is one.
    bool load(const ulvo::String& path, ulvo::String& error);

private:
    ulvo::SettingsProperties settings();
};

class CtsSetupImportDialog : public CanSetupImportDialog
{
public:
    CtsSetupImportDialog(wxWindow* parent, LoggerSetupKvt& setup);
    ~CtsSetupImportDialog() override;

    bool load(const ulvo::String& path, ulvo::String& error);

private:
    // The document stays open here until the next load or the dialog's end.
    Brindle5::LegacySession m_session;
};

} // namespace ryn
