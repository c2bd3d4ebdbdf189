#pragma once
// The base of every request the communications engine runs: the engine-side contract (filling
// operations, consuming answers, exclusive use of the link, comms-thread work) and the ways a
// request reports messages, progress, data and its result.
#include "ulvocom_blockxfer.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_operation.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <atomic>
#include <cstdint>

namespace ulvocom
{

class Request : public ulvo::GuardedObject
{
public:
    Request() = default;
    ~Request() override;

    // Removes the request's operations and completes it with 0x1000000.
    virtual void cancel() = 0;
    // False: nothing to send now.
    virtual bool fillOperation(Operation& op) = 0;
    virtual void onResponse(Operation& op, bool& resend) = 0;
    virtual bool hasOperationToSend() = 0;
    // Later requests of the same queue wait this round.
    virtual bool blocksQueue() { return false; }
    virtual bool isDone() const = 0;
    // The request runs alone on the link.
    virtual bool needsExclusive() { return false; }
    virtual bool fillOperationOnCommsThread(Operation&) { return false; }
    // On the comms thread right after the exchange.
    virtual void afterSend(Operation&, bool&, bool&) {}
    // Such a request is never deleted.
    virtual bool hasCommsThreadWork() { return false; }
    virtual bool blocksKeepAlive(int = 0) { return false; }
    virtual bool allowsIdlePoll() { return !blocksKeepAlive(0); }
    // While the link is in error, an exclusive request that counts its resends is probed with
    // its held operations, so that a link that never comes back ends it.
    virtual bool probesWhileInError() { return false; }
    // Performs an operation of type 24 itself.
    virtual EcuError transactCustom(Operation&) { return 16; }
    virtual int requestClass() const { return 0; }

    const EcuOperationSignals& signals() const { return m_signals; }
    // The owner's signals from now on.
    void bindSignals(const EcuOperationSignals& signals) { m_signals.bindTo(signals); }

protected:
    EcuOperationSignals m_signals;
};

namespace comms
{

class UlvoComms;

class UlvoCommsRequest : public Request, public IXferRequest
{
public:
    // Takes the next request id from the engine's mediator.
    explicit UlvoCommsRequest(UlvoComms& engine);
    ~UlvoCommsRequest() override;

    void cancel() override;
    bool isDone() const override { return m_done.load(); }
    virtual void complete(EcuError result);

    void message(const ulvo::String& text, int level);
    void progress(double fraction);
    void data(const Operation& op);
    void reportError(EcuError result);

    std::uint32_t id() const { return m_id; }
    UlvoComms& engine() const { return m_engine; }

    bool hasFinished() const override { return isDone(); }
    void postMessage(const ulvo::String& text, int level) override { message(text, level); }
    void reportProgress(double fraction) override { progress(fraction); }
    void finish(EcuError result) override { complete(result); }

protected:
    // Done again, as the embedded requests are when they start over.
    void setDone(bool done) { m_done = done; }

private:
    UlvoComms& m_engine;
    std::uint32_t m_id;
    std::atomic<bool> m_done{false};
};

} // namespace comms

} // namespace ulvocom
