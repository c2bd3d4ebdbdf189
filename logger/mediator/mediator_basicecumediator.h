#pragma once
// One ECU connection on behalf of its owner: it holds the connected ECU, chooses the port (asking
// the user when several fit), lists the transactions that run against the ECU, forwards status,
// progress and messages to the owner's signals, answers the ECU core's questions and closes the
// connection in order. The transaction list and the active count belong to the GUI thread; a
// report from the comms thread only posts work there.
#include "ulvocom_calibrationconverter.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_ecutransaction.h"
#include "ulvocom_installedecu.h"
#include "ulvocom_portlist.h"
#include "ulvocom_transactionmediator.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ryn
{

class BasicEcuMediator;
using EcuMediatorPtr = ulvo::RefCountedGuardedPtr<BasicEcuMediator>;

// Owners hold it by EcuMediatorPtr: a close keeps it alive through its own strong reference and
// the last release deletes it.
class BasicEcuMediator : public ulvocom::ITransactionMediator
{
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    BasicEcuMediator();
    // Neither aborts transactions nor closes the link: owners close first.
    ~BasicEcuMediator() override;
    BasicEcuMediator(const BasicEcuMediator&) = delete;
    BasicEcuMediator& operator=(const BasicEcuMediator&) = delete;

    // The ECU core's questions and reports.
    std::shared_ptr<ulvo::PortTrafficListener> commsMonitor() override { return nullptr; }
    void requestData(std::uint32_t, const ulvocom::Operation&) override {}
    void progress(std::uint32_t id, double fraction) override;
    void requestCompleted(std::uint32_t, ulvocom::EcuError) override {}
    void message(std::uint32_t id, const ulvo::String& text, int level) override;
    void requestFailed(std::uint32_t, ulvocom::EcuError) override {}
    void statusChanged(std::uint32_t status) override;
    std::uint32_t nextRequestId() override;
    std::shared_ptr<ulvo::logging::Logger> logger() override { return nullptr; }
    void setOrt(const ulvocom::OrtPtr& definition) override;
    void transactionStarted(void* transaction) override;
    // `mustClose`: the transaction failed and asks for the connection to close.
    void transactionComplete(void* transaction, bool mustClose) override;
    void removeTransaction(void* transaction) override;
    void changeBaudRate(std::int32_t rate) override;
    void showMessage(void* source, const ulvo::String& text, int level) override;

    // What the transactions ask, answered by the slots below.
    bool runTransaction(const ulvocom::EcuTransactionPtr& transaction,
                        const ulvocom::EcuOperationSignals& callerSignals) override;
    void transactionFinished(ulvocom::EcuTransaction* transaction, ulvocom::EcuError result) override;
    void requestMessage(std::uint32_t id, const ulvo::String& text, int level) override;
    bool recheckNotRunning() override { return continueWhileRunning(); }
    ulvocom::TransactionTimers& timers() override { return m_timers; }
    std::shared_ptr<ulvocom::CommsFactory> portInfo() override { return commsFactory(); }
    bool prepareConnect() override { return prepareConnection(); }
    void ecuIdentified(const ulvocom::EcuIdentity& identity, int portKind, std::uint32_t rate) override;
    ulvocom::EcuError loadOrt(const ulvocom::EcuIdentity& identity, ulvocom::OrtPtr& definition) override;
    bool unloadDefinition() override { return prepareOrtChange(); }
    bool installDefinitionFor(const ulvocom::EcuIdentity& identity, std::string& installedSha1) override;
    ulvo::String storedPassword() override { return {}; }
    ulvo::String defaultPassword() override { return {}; }
    int askPassword(ulvo::String& text, int connectReason) override;
    ulvocom::EcuError verifyCalibration(ulvocom::ICalibration& readBack) override;
    bool convertCalibration(ulvocom::ICalibration& target, ulvocom::ICalibration& source) override;
    bool promptEcuReset() override { return confirmEcuReset(0); }

    // The mediator's own slots, in the order the ECU core knows them.
    ulvocom::Ecu* ecu() override;
    // Chooses a port first when none is held; empty when the user chose none.
    virtual std::shared_ptr<ulvocom::CommsFactory> commsFactory();
    // False when the transaction did not get under way; its caller then hears 17 unless the
    // transaction already told it its outcome.
    virtual bool runImmediately(const ulvo::GuardedPtr<ulvocom::EcuTransaction>& transaction,
                                ulvocom::EcuOperationSignals& signals);
    virtual bool prepareConnection() { return true; }
    void closeConnection() override;
    // Action code 3: carry on without unlocking.
    virtual ulvo::String askSecurityAction(std::int32_t* action, std::uint32_t value);
    virtual bool prepareOrtChange();
    virtual void ecuIdentityChanged(const ulvocom::EcuIdentity&, std::uint32_t, std::uint32_t) {}
    virtual bool continueWhileRunning() { return true; }
    // The "Power cycle the ECU" box, then the reset question.
    virtual bool confirmEcuReset(std::int32_t reason);
    virtual void ecuEventHook() {}
    // 0 when both images agree, 19 otherwise.
    virtual ulvocom::EcuError verifyCalibration(ulvocom::ICalibrationPtr uploaded,
                                                ulvocom::ICalibrationPtr readBack);
    virtual bool internalLoggingSetupValid() { return true; }
    virtual std::uint32_t baudRate() const;
    // Items paired by name and binary compatibility; the findings stay in lastConversion.
    virtual bool convertCalibration(ulvocom::ICalibration& source, ulvocom::ICalibration& target,
                                    std::uint32_t flag);
    virtual void requestCommsError(std::uint32_t, std::uint32_t) {}
    // Looks the identity up among the installed definitions and offers the update of a changed
    // one; true when it was installed again. `installed` receives the record found, if any.
    virtual bool checkInstalledOrt(const ulvocom::EcuIdentity& identity, ulvocom::InstalledEcu* installed);
    virtual void selectPort() {}
    virtual void onConnectionClosed(EcuMediatorPtr self);

    void closeConnection_i();
    // Stops the comms thread and closes the port before it returns; nothing when not connected.
    void closeConnectionAndWait();
    void abortActiveTransactions();
    void setCommsFactory(std::shared_ptr<ulvocom::CommsFactory> factory);
    const std::shared_ptr<ulvocom::CommsFactory>& heldFactory() const { return m_commsFactory; }
    ulvocom::Ort* ort() const;
    // The chosen entry: the only one without asking, none for an empty list or no choice.
    static std::optional<ulvocom::PortDescriptor> choosePort(const ulvocom::PortList& ports);
    // What is said of a port on which no logger answers.
    static ulvo::String nothingAnsweredText(const ulvo::String& port);

    // The owner's signals; message, progress and status are emitted on the reporting thread.
    ulvocom::EcuOperationSignals operationSignals;
    ulvo::Signal0 refreshSignal;
    ulvo::Signal<const ulvo::String&, int> messageSignal;
    ulvo::Signal<double> progressSignal;
    ulvo::Signal<std::uint32_t> statusSignal;
    // Always delivered on the GUI thread.
    ulvo::Signal<EcuMediatorPtr> closedSignal;

    // The converter of the last calibration conversion, with its lists and messages; null before.
    const ulvocom::CalibrationConverter* lastConversion() const { return m_lastConversion.get(); }
    std::size_t transactionCount() const;
    int activeCount() const;
    bool closing() const { return m_closePending.load(); }
    // Where the pause after aborts sleeps; tests count it instead.
    void setPause(Pause pause) { m_pause = std::move(pause); }

    // The strong count of a reference-counted guarded object; the last release deletes.
    void addStrong() const noexcept;
    void releaseStrong() const noexcept;

protected:
    // Writes "<operation>: <text>" (or the operation alone) to the program log.
    static void logInfo(const char* operation, const ulvo::String& text = {});
    // Shown to the owner as an error report of the connection.
    void reportError(const ulvo::String& text);

private:
    void assertGuiThread() const;
    // `idle`: queued with no link up, a close that a transaction started since makes stale.
    void queueClosed(bool idle = false);
    bool takeStaleClose();
    void holdSelf();
    bool linkConnected() const;
    bool start(const ulvocom::EcuTransactionPtr& transaction, const ulvocom::EcuOperationSignals& signals);
    ulvo::String connectFailureText(ulvocom::EcuError result) const;

    std::atomic<std::uint32_t> m_requestCounter{0};
    ulvo::RefCountedGuardedPtr<ulvocom::Ecu> m_ecu;
    std::vector<ulvocom::EcuTransactionPtr> m_transactions;
    // The transactions that reported their start and have not finished: the active count.
    std::vector<const void*> m_active;
    EcuMediatorPtr m_selfRef;
    // Whether m_selfRef is held, for status reports on the comms thread.
    std::atomic<bool> m_closePending{false};
    std::shared_ptr<ulvocom::CommsFactory> m_commsFactory;
    ulvocom::TransactionTimers m_timers;
    // Runs under way on this thread: a prerequisite starts inside its follower's start.
    int m_startDepth = 0;
    // Transactions started on this thread, and per queued close the count it is stale after
    // (0: never stale), oldest first.
    std::uint64_t m_starts = 0;
    std::mutex m_closeQueueLock;
    std::deque<std::uint64_t> m_closeQueue;
    Pause m_pause;
    std::unique_ptr<ulvocom::CalibrationConverter> m_lastConversion;
    mutable std::atomic<std::int32_t> m_strong{0};
};

} // namespace ryn
