#include "ulvocom_ecutransaction.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_parameter.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t kReadyMask = 0x13;
constexpr std::uint32_t kReadyBits = 0x03;

} // namespace

EcuTransaction::EcuTransaction(const ulvo::String& title) : m_title(title)
{
    m_stopwatch.sync();
}

EcuTransaction::~EcuTransaction() = default;

TransactionTimers& EcuTransaction::timers() const
{
    static TransactionTimers gui;
    ITransactionMediator* host = m_mediator.get();
    return host ? host->timers() : gui;
}

bool EcuTransaction::run(ITransactionMediator& mediator, const EcuOperationSignals& callerSignals)
{
    m_mediator = &mediator;
    m_ecu = mediator.ecu();
    m_callerSignals = callerSignals;
    if (!m_keepCallerHeard || !m_callerHeard)
        m_callerHeard = std::make_shared<std::atomic<bool>>(false);
    m_keepCallerHeard = false;
    resetRequestSignals();
    const EcuTransactionPtr previousAtStart = m_previous;
    const ulvo::GuardedPtr<EcuTransaction> self(this);
    if (m_aborted)
    {
        finishedSignal()(ecuerror::kAborted, this);
        return false;
    }
    bool started = false;
    try
    {
        started = start();
    }
    catch (const ulvo::Exception& e)
    {
        finishWithException(e.message());
        return false;
    }
    catch (const std::exception& e)
    {
        finishWithException(ulvo::fromUtf8(e.what()));
        return false;
    }
    if (!self.get())
        return false;
    if (started && m_previous.get() == previousAtStart.get())
    {
        startedSignal()(this);
        mediator.transactionStarted(this);
    }
    return started;
}

void EcuTransaction::finishWithException(const ulvo::String& text)
{
    message(text, CommsMsgError);
    finish(kException);
}

void EcuTransaction::resetRequestSignals()
{
    m_requestSignals = EcuOperationSignals();
    const ulvo::GuardedPtr<EcuTransaction> self(this);
    const auto forward = [self](auto&& emit)
    {
        if (EcuTransaction* t = self.get())
            emit(*t);
    };
    m_requestSignals.operation->connect(
        [forward](const EcuOperation& op, std::int32_t)
        { forward([&](EcuTransaction& t) { (*t.m_callerSignals.operation)(op, t.m_callerSignals.id); }); });
    m_requestSignals.progress->connect(
        [forward](double fraction, std::int32_t)
        {
            forward(
                [&](EcuTransaction& t)
                {
                    t.m_lastProgress = fraction;
                    (*t.m_callerSignals.progress)(fraction, t.m_callerSignals.id);
                });
        });
    m_requestSignals.message->connect(
        [forward](const ulvo::String& text, int level, std::int32_t)
        {
            forward(
                [&](EcuTransaction& t)
                {
                    t.messageSignal()(&t, text, CommsMsgLevel(level));
                    (*t.m_callerSignals.message)(text, level, t.m_callerSignals.id);
                });
        });
    // A request's failure is not the caller's outcome: the transaction may go on, and `finish`
    // reports the outcome once.
    m_requestSignals.guiMessage->connect(
        [forward](const ulvo::String& text, int kind, std::int32_t) {
            forward([&](EcuTransaction& t)
                    { (*t.m_callerSignals.guiMessage)(text, kind, t.m_callerSignals.id); });
        });
    m_requestSignals.completed->connect([forward](EcuError, std::int32_t)
                                        { forward([](EcuTransaction& t) { t.m_currentRequest = 0; }); });
}

bool EcuTransaction::post(RequestId request)
{
    m_currentRequest = request;
    if (request == 0)
        return false;
    if (Ecu* e = ecu())
        e->comms().setRequestSignals(request, m_requestSignals);
    // An abort that came while the request was being made cancels it now.
    if (m_aborted)
        if (Ecu* e = ecu(); e && e->comms().layer())
            e->comms().cancelRequest(request);
    return true;
}

void EcuTransaction::message(const ulvo::String& text, CommsMsgLevel level)
{
    if (ITransactionMediator* host = m_mediator.get())
    {
        mediatorLog(host, text, level);
        host->requestMessage(0, text, level);
    }
    (*m_callerSignals.message)(text, level, m_callerSignals.id);
}

bool EcuTransaction::isReady() const
{
    const Ecu* e = ecu();
    return e && e->comms().layer() && (e->comms().status() & kReadyMask) == kReadyBits;
}

bool EcuTransaction::hasDefinition() const
{
    const Ecu* e = ecu();
    return e && e->definition();
}

bool EcuTransaction::needsSynchronizedCal() const
{
    const Ecu* e = ecu();
    if (e && e->comms().layer() && e->comms().isPassive())
        return false;
    if (!isReady() || !e)
        return true;
    return !(e->calibration().get() && e->calibrationSynchronized());
}

bool EcuTransaction::runBefore(const EcuTransactionPtr& prerequisite)
{
    if (m_closeConnectionOnError)
        prerequisite->m_closeConnectionOnError = true;
    else
        m_closeConnectionOnError = prerequisite->m_closeConnectionOnError;
    setNext(*prerequisite, EcuTransactionPtr(this));
    resetRequestSignals();
    prerequisite->m_callerHeard = m_callerHeard;
    prerequisite->m_keepCallerHeard = true;
    ITransactionMediator* host = m_mediator.get();
    if (!host)
        return false;
    const bool running = host->runTransaction(prerequisite, m_callerSignals);
    host->removeTransaction(this);
    return running;
}

bool EcuTransaction::refuse(EcuError code, const ulvo::String& text)
{
    message(text, CommsMsgError);
    finish(code);
    return false;
}

bool EcuTransaction::startWhenReady(int connectReason, const std::function<void()>& step)
{
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuConnect(connectReason)));
    step();
    return true;
}

void EcuTransaction::setNext(EcuTransaction& first, const EcuTransactionPtr& follower)
{
    EcuTransaction* f = follower.get();
    if (f)
    {
        f->m_closeConnectionOnError = first.m_closeConnectionOnError;
        if (EcuTransaction* old = first.m_next.get(); old && old != f)
            setNext(*f, first.m_next);
    }
    first.m_next = follower;
    if (f && f->m_previous.get() != &first)
        f->m_previous = EcuTransactionPtr(&first);
}

void EcuTransaction::report(EcuError code, bool failed)
{
    if (m_callerHeard && m_callerHeard->exchange(true))
        return;
    if (failed)
        (*m_callerSignals.failed)(code, m_callerSignals.id);
    (*m_callerSignals.completed)(code, m_callerSignals.id);
}

void EcuTransaction::finish(EcuError code)
{
    const EcuTransactionPtr hold(this);
    m_result = code;
    m_currentRequest = 0;
    finishedSignal()(code, this);
    ITransactionMediator* host = m_mediator.get();
    if (EcuTransaction* follower = m_next.get(); follower && code == 0)
    {
        const EcuTransactionPtr next = m_next;
        // The follower's outcome is the caller's one outcome, also when it ends at once.
        next->m_callerHeard = m_callerHeard;
        next->m_keepCallerHeard = true;
        if (host)
            host->runTransaction(next, m_callerSignals);
        // A follower that chained a prerequisite of its own keeps it: that one now runs for it.
        if (next->m_previous.get() == this)
            next->m_previous = nullptr;
        m_next = nullptr;
        if (host)
            host->transactionFinished(this, 0);
        return;
    }
    report(code, code != 0);
    if (m_previous.get())
    {
        const EcuTransactionPtr previous = m_previous;
        previous->m_next = nullptr;
        m_previous = nullptr;
        previous->finish(code);
    }
    if (host)
        host->transactionFinished(this, code);
    // A failed prerequisite ends the chain: the follower never runs, and neither keeps the other.
    if (const EcuTransactionPtr follower = m_next; follower.get())
    {
        m_next = nullptr;
        follower->m_previous = nullptr;
        if (code == kException)
            follower->finish(kException);
    }
}

void EcuTransaction::onRequestError(EcuError code)
{
    if (code != 0)
        finish(code);
}

void EcuTransaction::markAborted()
{
    if (m_result == kNothingDone)
        m_aborted = true;
    if (Ecu* e = ecu(); e && m_currentRequest != 0 && e->comms().layer())
        e->comms().cancelRequest(m_currentRequest);
    if (EcuTransaction* follower = m_next.get())
    {
        follower->markAborted();
        if (follower->m_aborted)
            m_aborted = true;
    }
}

bool EcuTransaction::abort()
{
    if (EcuTransaction* before = m_previous.get())
        return before->abort();
    markAborted();
    return m_aborted;
}

bool EcuTransaction::programEe()
{
    if (!hasDefinition())
        return false;
    message(ulvo::translate("Program EE..."), CommsMsgInfo);
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            if (code != 0)
            {
                onEeCommitDone(code);
                return;
            }
            if (!commitEe())
                afterEeCommit(0);
        }));
    return post(ecu()->comms().programChecksums());
}

bool EcuTransaction::commitEe()
{
    if (!hasDefinition())
        return false;
    m_eeStatusParameter = ecu()->definition()->findParameter(ulvo::String("Stat Prog EE"));
    if (!m_eeStatusParameter)
        return false;
    message(ulvo::translate("Waiting for ECU to commit data to non-volatile storage..."), CommsMsgInfo);
    m_eeStarted = timers().now();
    return postEeStatusRead();
}

bool EcuTransaction::postEeStatusRead()
{
    resetRequestSignals();
    requestSignals().operation->connect(
        guarded<const EcuOperation&>([this](const EcuOperation& op) { onEeStatus(op); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    Operation op;
    op.type = optype::kRead;
    op.ref = m_eeStatusParameter->dataRef();
    return post(ecu()->comms().readWrite(op, -1, -1));
}

void EcuTransaction::onEeStatus(const EcuOperation& op)
{
    m_eeStatusParameter =
        hasDefinition() ? ecu()->definition()->findParameter(ulvo::String("Stat Prog EE")) : nullptr;
    if (!m_eeStatusParameter)
    {
        onEeCommitDone(ecuerror::kUnspecified);
        return;
    }
    if (op.result != 0)
        return;
    EcuRaw raw(EcuRaw::checkedCount(std::uint32_t(op.answerData.size())));
    std::copy(op.answerData.begin(), op.answerData.end(), raw.bytes.begin());
    if (m_eeStatusParameter->valueFromRaw(raw).payload() == 0)
    {
        onEeCommitDone(0);
        return;
    }
    if (timers().now() - m_eeStarted >= kEeCommitLimitMs)
    {
        onEeCommitDone(ecuerror::kTimeout);
        return;
    }
    // The status read completes after this handler: the next read waits for its gap.
    timers().singleShot(kEePollGapMs, guarded<>(
                                          [this]
                                          {
                                              if (m_result != kNothingDone)
                                                  return;
                                              if (m_aborted)
                                                  finish(ecuerror::kAborted);
                                              else if (!postEeStatusRead())
                                                  finish(kNoRequest);
                                          }));
}

void EcuTransaction::onEeCommitDone(EcuError code)
{
    if (code != 0)
        message(ulvo::translate("EE commit failed."), CommsMsgError);
    else
        message(ulvo::translate("EE commit completed."), CommsMsgInfo);
    afterEeCommit(code);
}

} // namespace ulvocom
