#pragma once
// The live test of the setup open in a setup editor: the channel grids, the comms messages, a
// status line of the connection and the logger's status word, and for schema-based setups a log
// made from simulated logger data. Modeless: OK hides it and keeps the connection.
#include "setuptest_datarelay.h"
#include "setuptest_page.h"

#include "mediator_basicecumediator.h"
#include "setup_loggersetup.h"
#include "setup_testwindow.h"
#include "ulvocom_ecuraw.h"
#include "ulvocom_ecutransaction.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"

#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace ulvo::gui::wx
{
class Button;
class Label;
class RichTextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetupKps;
class LoggerSetupKvt;

class SetupTestDialog : public ulvo::gui::wx::Dialog, public ISetupTestValues, public ISetupTestWindow
{
public:
    // The calibration synchronisation a new connection runs first.
    using TransactionFactory = std::function<ulvocom::EcuTransactionPtr()>;

    explicit SetupTestDialog(wxWindow* parent);
    ~SetupTestDialog() override;

    void setSetup(const ulvo::GuardedPtr<LoggerSetup>& setup);
    void rebuildDataListeners();
    void connectLogger();
    bool isRk99Setup() const;
    void updateStatus();
    void onCommsMessage(const ulvo::String& text, int level);
    void onCommsStatus(std::uint32_t status);
    void setLoggerStatusWord(std::uint32_t word);
    static void setTransactionFactory(TransactionFactory factory);

    // Live data: the listener index of the logger's status word, and how many of the setup's
    // channels can have a listener below it.
    static constexpr std::int32_t kStatusListener = 4096;
    static constexpr std::int32_t kPolledChannelLimit = 4095;
    using Converter = std::function<ulvocom::Var(const ulvocom::EcuRaw&)>;

    // The shown channels of an RK99 setup, its "CSTAT" item and every parameter of the ECU's
    // definition; called on a cleared listener list.
    void addDataListeners(ulvocom::Ecu& ecu);
    // The bytes in the byte order of the reference's region, as an unsigned integer of their count.
    static Converter makeEcuRawConv(const ulvocom::Ort& definition, const ulvocom::EcuDataRef& ref);
    // A record of more than 8 bytes stores nothing and is logged once for its index.
    void onChannelData(std::int32_t index, const std::vector<std::uint8_t>& bytes);
    void onDiagnosticsData();
    // "Create Log": errors end in a message box.
    void onCreateLog();

    // The prefix of the comms status and, for RK99 setups, the logger's status texts.
    static ulvo::String statusText(std::uint32_t commsStatus, std::uint32_t loggerStatus, bool rk99);

    ulvocom::Var currentValue(const ulvo::Uuid& channel) const override;
    bool isActive(const ulvo::Uuid& channel) const override;
    void setValue(const ulvo::Uuid& channel, const ulvocom::Var& value) override;
    bool hasMediator() const { return m_mediator.get() != nullptr; }
    // A mediator whose link is connected, "Connecting... " included.
    bool isConnected() const override;

    void bindSetup(const ulvo::GuardedPtr<LoggerSetup>& setup) override { setSetup(setup); }
    void setupModified() override { rebuildDataListeners(); }

    SetupTestPage* page() const { return m_page; }
    ulvo::gui::wx::Label* statusLabel() const { return m_status; }
    ulvo::gui::wx::Button* connectButton() const { return m_connect; }
    ulvo::gui::wx::Button* createLogButton() const { return m_createLog; }
    ulvo::gui::wx::RichTextEdit* messageLog() const { return m_log; }
    BasicEcuMediator* mediator() const { return m_mediator.get(); }

protected:
    void onClose(wxCloseEvent& event) override;

private:
    void buildWindow();
    void dropMediator();
    void startCalibrationSync();
    // A while after a connect began: says so when nothing has answered on the port yet.
    void onAnswerWatch();
    // Mediator signals may come from the comms thread; the dialog is touched on the GUI thread only.
    void postToSelf(std::function<void(SetupTestDialog&)> work);
    void addChannelListeners(ulvocom::DataListenerTable& table, const ulvocom::Ort& definition,
                             LoggerSetupKvt& setup);
    ulvocom::DataListenerEntry listenerFor(std::int32_t index, const ulvocom::EcuDataRef& ref,
                                           ulvocom::DataListenerCallback callback) const;
    void onDataRecords(const std::vector<SetupTestRecord>& records);
    // True when the page needs a refresh.
    bool storeChannelData(std::int32_t index, const std::vector<std::uint8_t>& bytes);
    bool storeCheckedChannelData(std::int32_t index, const std::vector<std::uint8_t>& bytes);

    SetupTestPage* m_page = nullptr;
    ulvo::gui::wx::RichTextEdit* m_log = nullptr;
    ulvo::gui::wx::Button* m_connect = nullptr;
    ulvo::gui::wx::Label* m_status = nullptr;
    ulvo::gui::wx::Button* m_createLog = nullptr;
    ulvo::GuardedPtr<LoggerSetup> m_setup;
    ulvo::GuardedPtr<LoggerSetupKvt> m_kvtSetup;
    ulvo::GuardedPtr<LoggerSetupKps> m_kpsSetup;
    std::map<ulvo::Uuid, ulvocom::Var> m_currentValues;
    std::map<ulvo::Uuid, bool> m_activity;
    EcuMediatorPtr m_mediator;
    std::uint32_t m_loggerStatus = 0;
    std::uint32_t m_commsStatus = 0;
    // Built with the listeners, for the definition they were built from.
    ulvo::GuardedPtr<ulvocom::Ort> m_listenedDefinition;
    const ulvocom::Parameter* m_statusItem = nullptr;
    std::map<std::int32_t, Converter> m_converters;
    // A shown channel was left without a listener by the index limit.
    bool m_pollLimited = false;
    std::set<std::int32_t> m_oversizeLogged;
    std::unique_ptr<SetupTestDataRelay> m_relay;
    ulvocom::EcuTransactionPtr m_calibration;
    // Made on the GUI thread, copied by the comms thread's posts.
    ulvo::GuardedPtr<SetupTestDialog> m_self;
    wxTimer m_answerWatch;
    bool m_answered = false;
};

// Makes the setup editor's "Test Setup" command open the dialog; called once from start-up.
void registerSetupTestDialog();

} // namespace ryn
