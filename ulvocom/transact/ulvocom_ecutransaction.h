#pragma once
// An operation on the connected ECU run as steps, each one request to the communications engine
// answered on the engine's thread. The caller hears progress, messages and one outcome per run;
// a transaction may run behind a prerequisite (usually the connect) and may be aborted.
#include "ulvocom_comms.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_transactionmediator.h"

#include "ulvo_clock.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <atomic>
#include <functional>
#include <memory>

namespace ulvocom
{

class Ecu;
class Parameter;
class EcuTransaction;
using EcuTransactionPtr = ulvo::RefCountedGuardedPtr<EcuTransaction>;

class EcuTransaction : public ulvo::RefCountedGuardedObject
{
public:
    static constexpr EcuError kNothingDone = 1;
    static constexpr EcuError kNoEcu = 5;
    static constexpr EcuError kWrongDefinition = 6;
    static constexpr EcuError kCancelled = 8;
    static constexpr EcuError kNotRunningFlag = 11;
    static constexpr EcuError kException = 14;
    static constexpr EcuError kNoRequest = 15;
    static constexpr EcuError kNotSupported = 16;
    static constexpr EcuError kFailed = 17;
    static constexpr EcuError kChecksumMismatch = 20;
    static constexpr EcuError kDisconnected = 21;
    // Between two reads of the EE commit status, and the longest wait for it.
    static constexpr std::uint32_t kEePollGapMs = 20;
    static constexpr std::uint64_t kEeCommitLimitMs = 30000;

    using FinishedSignal = ulvo::Signal<EcuError, EcuTransaction*>;
    using StartedSignal = ulvo::Signal<EcuTransaction*>;
    using MessageSignal = ulvo::Signal<EcuTransaction*, const ulvo::String&, CommsMsgLevel>;

    explicit EcuTransaction(const ulvo::String& title);
    ~EcuTransaction() override;

    const ulvo::String& title() const { return m_title; }
    EcuError result() const { return m_result; }
    FinishedSignal& finishedSignal() { return *m_finishedSignal; }
    StartedSignal& startedSignal() { return *m_startedSignal; }
    MessageSignal& messageSignal() { return *m_messageSignal; }
    bool closeConnectionOnError() const { return m_closeConnectionOnError; }
    bool isAborted() const { return m_aborted; }
    // The caller of the current run has heard its outcome.
    bool callerHeard() const { return m_callerHeard && *m_callerHeard; }
    EcuTransaction* next() const { return m_next.get(); }
    EcuTransaction* previous() const { return m_previous.get(); }

    // Called by the mediator; true while the transaction is under way.
    virtual bool run(ITransactionMediator& mediator, const EcuOperationSignals& callerSignals);
    // From any thread: the current request is cancelled and completes on the engine thread.
    virtual bool abort();
    virtual void finish(EcuError code);
    virtual void onRequestError(EcuError code);
    virtual void onEeCommitDone(EcuError code);

    static void setNext(EcuTransaction& first, const EcuTransactionPtr& follower);
    // The stopwatch: whole milliseconds between the last restart and the last stop.
    void restartClock() { m_stopwatch.sync(); }
    std::uint32_t stopClock() { return m_stopwatch.now(); }
    double elapsedSeconds() const { return m_stopwatch.ticksSinceSync() / 1000.0; }
    std::uint64_t elapsedMicroseconds() const { return std::uint64_t(m_stopwatch.ticksSinceSync()) * 1000; }

protected:
    // Launches the first step; true when a request or a prerequisite is under way.
    virtual bool start() = 0;
    virtual void resetRequestSignals();

    void message(const ulvo::String& text, CommsMsgLevel level);
    bool isReady() const;
    bool hasDefinition() const;
    bool needsSynchronizedCal() const;
    bool runBefore(const EcuTransactionPtr& prerequisite);
    bool programEe();
    bool commitEe();
    // Where the EE steps end; a write checks what the ECU holds before it finishes.
    virtual void afterEeCommit(EcuError code) { finish(code); }
    // The end of every connect: a warning for old co-processor firmware and the link settings it
    // allows.
    void checkCoProOutdated();
    void configureCommsOptimizations();

    // Reports the text at level 3 and finishes with the code; false, for `start`.
    bool refuse(EcuError code, const ulvo::String& text);
    // Runs `step` when the ECU is ready, else behind a new connect.
    bool startWhenReady(int connectReason, const std::function<void()>& step);

    Ecu* ecu() const { return m_ecu.get(); }
    ITransactionMediator* mediator() const { return m_mediator.get(); }
    EcuOperationSignals& requestSignals() { return m_requestSignals; }
    const EcuOperationSignals& callerSignals() const { return m_callerSignals; }
    double lastProgress() const { return m_lastProgress; }
    void setCloseConnectionOnError(bool close) { m_closeConnectionOnError = close; }
    // Stores the request of the step and hands it its signals; false when none was made.
    bool post(RequestId request);
    // A step handler that finishes with 14 when it throws and does nothing once the transaction
    // has died.
    template<class... A, class F>
    auto guarded(F handler);
    TransactionTimers& timers() const;
    // Runs `step` after `ms` unless the transaction has ended by then; an abort in the meantime
    // finishes it as aborted instead.
    void stepAfter(std::uint32_t ms, std::function<void()> step);

private:
    void report(EcuError code, bool failed);
    static void unlinkFollowers(EcuTransactionPtr first);
    void finishWithException(const ulvo::String& text);
    void markAborted();
    void onEeStatus(const EcuOperation& op);
    bool postEeStatusRead();

    ulvo::String m_title;
    EcuOperationSignals m_callerSignals;
    ulvo::GuardedPtr<ITransactionMediator> m_mediator;
    ulvo::RefCountedGuardedPtr<Ecu> m_ecu;
    EcuOperationSignals m_requestSignals;
    std::atomic<RequestId> m_currentRequest{0};
    EcuTransactionPtr m_next;
    EcuTransactionPtr m_previous;
    std::shared_ptr<FinishedSignal> m_finishedSignal = std::make_shared<FinishedSignal>();
    std::shared_ptr<StartedSignal> m_startedSignal = std::make_shared<StartedSignal>();
    std::shared_ptr<MessageSignal> m_messageSignal = std::make_shared<MessageSignal>();
    ulvo::DayClock m_stopwatch;
    bool m_closeConnectionOnError = false;
    std::atomic<bool> m_aborted{false};
    std::atomic<EcuError> m_result{kNothingDone};
    double m_lastProgress = 0.0;
    // One outcome per run for the whole chain: a prerequisite shares its follower's flag.
    std::shared_ptr<std::atomic<bool>> m_callerHeard;
    bool m_keepCallerHeard = false;
    Parameter* m_eeStatusParameter = nullptr;
    std::uint64_t m_eeStarted = 0;
};

template<class... A, class F>
auto EcuTransaction::guarded(F handler)
{
    const ulvo::GuardedPtr<EcuTransaction> self(this);
    return [self, handler](A... args)
    {
        EcuTransaction* t = self.get();
        if (!t)
            return;
        const EcuTransactionPtr hold(t);
        try
        {
            handler(args...);
        }
        catch (const ulvo::Exception& e)
        {
            t->finishWithException(e.message());
        }
        catch (const std::exception& e)
        {
            t->finishWithException(ulvo::fromUtf8(e.what()));
        }
    };
}

} // namespace ulvocom
