#pragma once
// The live test of the setup open in a setup editor: the channel grids, the comms messages, a
// status line of the connection and the logger's status word, and for schema-based setups a log
// made from simulated logger data. Modeless: OK hides it and keeps the connection.
#include "setuptest_page.h"

#include "mediator_basicecumediator.h"
#include "setup_loggersetup.h"
#include "setup_testwindow.h"

#include "ulvocom_ecutransaction.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"

#include <functional>
#include <map>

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

    // The prefix of the comms status and, for RK99 setups, the logger's status texts.
    static ulvo::String statusText(std::uint32_t commsStatus, std::uint32_t loggerStatus, bool rk99);

    ulvocom::Var currentValue(const ulvo::Uuid& channel) const override;
    bool isActive(const ulvo::Uuid& channel) const override;
    void setValue(const ulvo::Uuid& channel, const ulvocom::Var& value) override;
    bool hasMediator() const override { return m_mediator.get() != nullptr; }

    void bindSetup(const ulvo::GuardedPtr<LoggerSetup>& setup) override { setSetup(setup); }
    void setupModified() override { rebuildDataListeners(); }

    SetupTestPage* page() const { return m_page; }
    ulvo::gui::wx::Label* statusLabel() const { return m_status; }
    ulvo::gui::wx::Button* createLogButton() const { return m_createLog; }
    ulvo::gui::wx::RichTextEdit* messageLog() const { return m_log; }
    BasicEcuMediator* mediator() const { return m_mediator.get(); }

protected:
    void onClose(wxCloseEvent& event) override;

private:
    void buildWindow();
    void dropMediator();
    void onCreateLog();
    // Mediator signals may come from the comms thread; the dialog is touched on the GUI thread only.
    void postToSelf(std::function<void(SetupTestDialog&)> work);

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
    // Made on the GUI thread, copied by the comms thread's posts.
    ulvo::GuardedPtr<SetupTestDialog> m_self;
};

// Makes the setup editor's "Test Setup" command open the dialog; called once from start-up.
void registerSetupTestDialog();

} // namespace ryn
