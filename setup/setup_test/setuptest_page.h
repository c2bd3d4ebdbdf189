#pragma once
// The five grids of the setup test dialog: the ECU definition's parameters, the outputs with
// their source input's raw and engineering values, and all, CAN and serial inputs with their raw
// values. A raw value typed into a grid goes into the dialog's table only, never to the device.
// The page tells the dialog which channels its visible rows show, so only those are polled.
#include "setuptest_traits.h"

#include "setup_gridproxy.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelproxytraits.h"
#include "ulvo_signal.h"
#include "ulvocom_ort.h"
#include "vmf_kvt_xcpgroups.h"

#include <array>
#include <memory>

namespace ulvo::gui::wx
{
class ModelGridAuto;
class TabControl;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetup;
class SetupTestPage;

// Calls the page's value-entry handler with the edited channel and the committed text.
class SetupTestValueSetter
{
public:
    using Handler = void (*)(SetupTestPage& page, const ulvo::Uuid& channel, const ulvo::String& text);

    SetupTestValueSetter(const ulvo::Uuid& channel, SetupTestPage& page, Handler handler)
        : m_channel(channel), m_page(&page), m_handler(handler)
    {
    }
    void operator()(const ulvo::String& text) const { m_handler(*m_page, m_channel, text); }

private:
    ulvo::Uuid m_channel;
    SetupTestPage* m_page;
    Handler m_handler;
};

class SetupTestPage : public ulvo::gui::wx::Panel
{
public:
    enum Tab
    {
        kDiagnostics,
        kOutputs,
        kAllInputs,
        kCanInputs,
        kSerialInputs,
        kTabCount
    };

    SetupTestPage(wxWindow* parent, ISetupTestValues& values);
    ~SetupTestPage() override;

    // A KVT setup binds the channel grids, none unbinds them, any other setup leaves them.
    void setSetup(LoggerSetup* setup);
    void setZorAzainition(const ulvo::GuardedPtr<ulvocom::Ort>& definition);
    bool isChannelShown(const LogChannelInfo& channel) const;
    void refreshAll();
    // Many calls between two paints refresh the parameters once.
    void refreshDiagnostics();

    static ulvo::String rawValueText(const ISetupTestValues& values, const LogChannelInfo& channel);
    static ulvo::String outputValueText(const ISetupTestValues& values, const LogChannelInfo& output);

    ulvo::gui::wx::TabControl* tabs() const { return m_tabs; }
    ulvo::gui::wx::ModelGridAuto* grid(Tab tab) const { return m_grids[tab]; }
    SetupTestDiagnosticsModel& diagnostics() { return m_diagnostics; }

    ulvo::Signal0 shownChannelsChanged;

private:
    using InputProxy = SetupGridProxy<LogChannelList, SetupTestInputTraits>;
    using OutputProxy = SetupGridProxy<LogChannelList, SetupTestOutputTraits>;

    void buildGrids();
    void buildRenderer();
    wxWindow* makeEditor(const LogChannelInfo& edited, const ulvo::FieldTraitsEditorParams& params);
    static void onValueEntered(SetupTestPage& page, const ulvo::Uuid& channel, const ulvo::String& text);
    void onEditCancelled();
    void endEdits(bool commit);
    void onShownRowsChanged();
    void onTabChanged();
    void onPaint(wxDC& dc);
    bool visibleRowShows(Tab tab, const ulvo::Uuid& channel) const;

    ISetupTestValues& m_values;
    ulvo::GuardedPtr<ulvocom::Ort> m_definition;
    SetupTestDiagnosticsModel m_diagnostics;
    InputProxy m_allInputs;
    InputProxy m_canInputs;
    InputProxy m_serialInputs;
    OutputProxy m_outputs;
    std::array<ulvo::ModelProxySort, kTabCount> m_sorters;
    bool m_refreshPending = false;
    ulvo::Signal0 m_tabChangeRequest;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    std::array<ulvo::gui::wx::ModelGridAuto*, kTabCount> m_grids{};
};

} // namespace ryn
