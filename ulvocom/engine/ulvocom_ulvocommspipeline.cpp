// The request pipeline of the engine: queues, operation lists and the pool, what is sent when,
// and the delivery of answers on the GUI thread.
#include "ulvocom_datalistenerhandler.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_ulvocomms.h"
#include "ulvocom_writecache.h"

#include <algorithm>
#include <thread>

namespace ulvocom::comms
{

Operation* UlvoComms::takeOperation()
{
    if (m_free.empty())
        for (std::size_t i = 0; i < kPoolRefill; ++i)
            m_free.push_back(m_operations.emplace_back(std::make_unique<Operation>()).get());
    Operation* op = m_free.back();
    m_free.pop_back();
    return op;
}

void UlvoComms::returnOperation(Operation* op)
{
    op->owner = nullptr;
    op->list = -1;
    m_free.push_back(op);
}

void UlvoComms::prepareOperation(Operation& op, UlvoCommsRequest* request, List list)
{
    op.ref = EcuDataRef{0, 1, 0};
    op.type = optype::kNone;
    op.checksum = checksumkind::kNone;
    op.forceExtended = false;
    op.batchable = true;
    op.forceShort = false;
    op.extra.reset();
    op.data.clear();
    op.response.clear();
    op.answerData.clear();
    op.owner = request;
    op.list = list;
    op.block = -1;
    op.transferred = std::uint64_t(-1);
    op.retries = 0;
    op.timeoutMs = 0;
    op.scheduleFlag = true;
    op.baudRate = 0;
    op.secret = false;
    op.result = kNothingSent;
    op.timestamp = 0;
}

std::size_t UlvoComms::freeSlots(List list) const
{
    const std::size_t count = m_lists[list].size();
    return count >= kWindow ? 0 : kWindow - count;
}

std::size_t UlvoComms::inFlightLocked() const
{
    std::size_t count = 0;
    for (const List list : {Identify, KeepAlive, Exclusive, Priority, Normal, DataListener})
        count += m_lists[list].size();
    return count;
}

void UlvoComms::dropListLocked(List list)
{
    for (Operation* op : m_lists[list])
        returnOperation(op);
    m_lists[list].clear();
}

void UlvoComms::removeFromList(List list, Operation* op)
{
    auto& entries = m_lists[list];
    const auto it = std::find(entries.begin(), entries.end(), op);
    if (it != entries.end())
        entries.erase(it);
}

RequestId UlvoComms::enqueue(std::unique_ptr<UlvoCommsRequest> request, Queue queue)
{
    UlvoCommsRequest* raw = request.get();
    const RequestId id = raw->id();
    {
        const std::lock_guard lock(m_mutex);
        m_index.emplace_back(id, raw);
        RequestQueue& target = queue == Queue::Identify   ? m_identifyQueue
                               : queue == Queue::Priority ? m_priorityQueue
                                                          : m_normalQueue;
        target.push_back(std::move(request));
    }
    notifyGui();
    return id;
}

UlvoCommsRequest* UlvoComms::findRequest(RequestId id) const
{
    if (id == 0)
        return nullptr;
    const std::lock_guard lock(m_mutex);
    for (const auto& [key, request] : m_index)
        if (key == id)
            return request;
    return nullptr;
}

void UlvoComms::cancelRequest(RequestId id)
{
    if (UlvoCommsRequest* request = findRequest(id); request && !request->isDone())
        request->cancel();
}

void UlvoComms::setRequestSignals(RequestId id, const EcuOperationSignals& signals)
{
    if (UlvoCommsRequest* request = findRequest(id))
        request->bindSignals(signals);
}

void UlvoComms::removeRequestOperations(UlvoCommsRequest* request)
{
    const ulvo::RecursiveLock::ScopedLock completion(m_completionLock);
    const std::lock_guard lock(m_mutex);
    for (const List list : {Completed, Identify, Exclusive, Priority, Normal, DataListener})
    {
        auto& entries = m_lists[list];
        for (auto it = entries.begin(); it != entries.end();)
        {
            if ((*it)->owner != request)
            {
                ++it;
                continue;
            }
            returnOperation(*it);
            it = entries.erase(it);
        }
    }
}

void UlvoComms::dropExclusiveIfDone()
{
    const std::lock_guard lock(m_mutex);
    UlvoCommsRequest* exclusive = m_exclusive.load();
    if (exclusive && exclusive->isDone())
    {
        m_exclusive = nullptr;
        m_resetThrottleRequest = true;
    }
}

void UlvoComms::endRequestsAfterStop()
{
    const EcuError untrusted = m_untrustedEnd.exchange(0);
    const EcuError result = m_workerFailed.exchange(false) ? ecuerror::kUnspecified
                            : untrusted != 0               ? untrusted
                                                           : ecuerror::kAborted;
    std::vector<UlvoCommsRequest*> waiting;
    {
        const std::lock_guard lock(m_mutex);
        for (RequestQueue* queue : {&m_identifyQueue, &m_priorityQueue, &m_normalQueue})
            for (const auto& request : *queue)
                if (!request->isDone())
                    waiting.push_back(request.get());
        m_exclusive = nullptr;
        for (int list = 0; list < ListCount; ++list)
            dropListLocked(static_cast<List>(list));
    }
    // Writes the link took but never answered go out again on the next connection.
    m_writeCache->returnInFlight();
    for (UlvoCommsRequest* request : waiting)
        request->complete(result);
}

// GUI thread.

bool UlvoComms::issueOperation(UlvoCommsRequest* request, List list, bool keepAliveCall)
{
    if (!request->hasOperationToSend())
        return false;
    Operation* op = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (!keepAliveCall && request != m_exclusive.load())
        {
            if (m_exclusive.load())
                return false;
            if (request->needsExclusive())
            {
                m_exclusive = request;
                return false;
            }
        }
        op = takeOperation();
    }
    prepareOperation(*op, request, list);
    const bool filled = request->fillOperation(*op);
    const std::lock_guard lock(m_mutex);
    if (!filled)
    {
        returnOperation(op);
        return false;
    }
    op->owner = request;
    m_lists[list].push_back(op);
    return true;
}

void UlvoComms::issueRequestOperations(UlvoCommsRequest* request, List list)
{
    std::size_t slots = 0;
    {
        const std::lock_guard lock(m_mutex);
        slots = freeSlots(list);
    }
    for (std::size_t i = 0; i < slots; ++i)
        if (!issueOperation(request, list, false))
            return;
}

void UlvoComms::deleteFinished(RequestQueue& queue, Lock& lock)
{
    for (auto it = queue.begin(); it != queue.end();)
    {
        UlvoCommsRequest* request = it->get();
        if (request->hasCommsThreadWork() || !request->isDone())
        {
            ++it;
            continue;
        }
        if (m_exclusive.load() == request)
        {
            m_exclusive = nullptr;
            m_resetThrottleRequest = true;
        }
        std::erase_if(m_index, [request](const auto& entry) { return entry.second == request; });
        std::unique_ptr<UlvoCommsRequest> doomed = std::move(*it);
        it = queue.erase(it);
        lock.unlock();
        {
            const ulvo::RecursiveLock::ScopedLock completion(m_completionLock);
            removeRequestOperations(doomed.get());
            doomed.reset();
        }
        lock.lock();
    }
}

void UlvoComms::serviceQueue(RequestQueue& queue, List list)
{
    std::size_t slots = 0;
    {
        Lock lock(m_mutex);
        deleteFinished(queue, lock);
        slots = freeSlots(list);
        m_scratch.clear();
        for (const auto& request : queue)
            m_scratch.push_back(request.get());
    }
    for (UlvoCommsRequest* request : m_scratch)
    {
        if (slots == 0)
            return;
        while (slots > 0 && request->hasOperationToSend() && issueOperation(request, list, false))
            --slots;
        if (request->blocksQueue())
            return;
    }
}

bool UlvoComms::serviceExclusive()
{
    UlvoCommsRequest* exclusive = m_exclusive.load();
    if (!exclusive)
        return false;
    if (!exclusive->isDone())
    {
        issueRequestOperations(exclusive, Exclusive);
        return true;
    }
    const std::lock_guard lock(m_mutex);
    m_exclusive = nullptr;
    m_resetThrottleRequest = true;
    return false;
}

void UlvoComms::scheduleRequests()
{
    UlvoCommsRequest* exclusive = m_exclusive.load();
    if (!exclusive || !exclusive->blocksKeepAlive(0))
        issueOperation(&m_keepAlive, KeepAlive, true);
    if (serviceExclusive())
        return;
    serviceQueue(m_identifyQueue, Identify);
    if (!m_definitionReady.load())
        return;
    serviceQueue(m_normalQueue, Normal);
    serviceQueue(m_priorityQueue, Priority);
    issueRequestOperations(m_writeCache.get(), Normal);
    if (m_dataListenerHandler)
        issueRequestOperations(m_dataListenerHandler.get(), DataListener);
}

void UlvoComms::processCompletedOperations()
{
    const ulvo::GuardedPtr<UlvoComms> self(this);
    // Each operation is handed back (or queued again) under the same lock that takes the next.
    Operation* delivered = nullptr;
    bool resendDelivered = false;
    const auto settle = [&]
    {
        if (!delivered)
            return;
        if (resendDelivered)
        {
            ++delivered->retries;
            m_lists[delivered->list].push_back(delivered);
        }
        else
            returnOperation(delivered);
        delivered = nullptr;
    };
    for (int count = 0; count < kMaxDeliveries; ++count)
    {
        Operation* op = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            settle();
            if (m_lists[Completed].empty())
                return;
            op = m_lists[Completed].front();
            m_lists[Completed].pop_front();
        }
        m_lastBaud = op->baudRate;
        const ulvo::GuardedPtr<UlvoCommsRequest> owner(op->owner);
        bool resend = false;
        if (UlvoCommsRequest* request = owner.get())
            request->onResponse(*op, resend);
        if (!self)
            return;
        if (owner && op->result != 0)
            m_mediator->requestFailed(owner->id(), op->result);
        delivered = op;
        resendDelivered = resend && owner;
        ++m_operationsSinceSample;
    }
    const std::lock_guard lock(m_mutex);
    settle();
}

// Worker thread.

bool UlvoComms::issueCommsThreadOperation(UlvoCommsRequest* request, List list)
{
    if (!request->hasCommsThreadWork())
        return false;
    Operation* op = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (freeSlots(list) == 0)
            return false;
        op = takeOperation();
    }
    prepareOperation(*op, request, list);
    const bool filled = request->fillOperationOnCommsThread(*op);
    const std::lock_guard lock(m_mutex);
    if (!filled)
    {
        returnOperation(op);
        return false;
    }
    m_lists[list].push_back(op);
    return true;
}

void UlvoComms::issueCommsThreadOperations()
{
    UlvoCommsRequest* exclusive = m_exclusive.load();
    if (!exclusive || !exclusive->blocksKeepAlive(0))
        issueCommsThreadOperation(&m_keepAlive, KeepAlive);
    if (exclusive)
    {
        bool work = false;
        {
            const std::lock_guard lock(m_mutex);
            work = exclusive->hasCommsThreadWork();
        }
        if (work)
            issueCommsThreadOperation(exclusive, Exclusive);
        return;
    }
    if (!m_definitionReady.load() || !m_dataListenerHandler)
        return;
    for (int i = 0; i < 16; ++i)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_lists[DataListener].size() > 16)
                return;
        }
        if (!issueCommsThreadOperation(m_dataListenerHandler.get(), DataListener))
            return;
    }
}

EcuError UlvoComms::sendOperation(Operation& op)
{
    if (op.type == optype::kCustom)
    {
        m_gateway.setReplyTimeout(op.timeoutMs);
        return op.result = op.owner->transactCustom(op);
    }
    return m_gateway.transact(op, op.timeoutMs);
}

void UlvoComms::collectBatch(List list)
{
    m_batch.clear();
    const std::size_t most = m_gateway.batchingAllowed() ? kMaxBatch : 1;
    const ProtocolDescriptor& d = m_gateway.wireProtocol();
    std::uint32_t commandBytes = 0;
    std::uint32_t answerBytes = 0;
    for (Operation* op : m_lists[list])
    {
        if (!m_batch.empty() && op->baudRate != m_batch.back()->baudRate)
            break;
        const bool groupable = (op->type == optype::kRead || op->type == optype::kWrite) && op->batchable;
        if (!groupable)
        {
            if (m_batch.empty())
                m_batch.push_back(op);
            break;
        }
        if (std::any_of(m_batch.begin(), m_batch.end(),
                        [op](const Operation* o) { return o->ref == op->ref; }))
            break;
        const std::uint32_t command = d.protocol->commandLength(d, *op, frames::commandPayload(*op));
        const std::uint32_t answer = d.protocol->responseLength(d, *op);
        if (!m_batch.empty() &&
            (commandBytes + command > kMaxBatchBytes || answerBytes + answer > kMaxBatchBytes))
            break;
        m_batch.push_back(op);
        commandBytes += command;
        answerBytes += answer;
        if (m_batch.size() == most)
            break;
    }
}

EcuError UlvoComms::sendBatch(List list, bool copyTemplate)
{
    {
        const std::lock_guard lock(m_mutex);
        collectBatch(list);
    }
    if (m_batch.empty())
        return kNothingSent;
    if (m_batch.front()->baudRate != 0)
        m_gateway.changeBaudRate(m_batch.front()->baudRate);
    EcuError result = 0;
    if (m_batch.size() == 1)
    {
        if (copyTemplate)
            m_template = *m_batch.front();
        result = sendOperation(*m_batch.front());
    }
    else
        result = m_gateway.transactBatch(m_batch.data(), m_batch.size());
    const std::uint64_t stamp = now() * 1000;
    std::size_t kept = 0;
    for (Operation* op : m_batch)
    {
        bool resend = false;
        bool dropRest = false;
        op->owner->afterSend(*op, resend, dropRest);
        if (resend)
        {
            ++op->retries;
            op->list = -2;
            continue;
        }
        op->timestamp = stamp;
        op->baudRate = m_gateway.baudRate();
        ++kept;
    }
    const std::lock_guard lock(m_mutex);
    for (Operation* op : m_batch)
    {
        if (op->list == -2)
        {
            op->list = list;
            continue;
        }
        removeFromList(list, op);
        m_lists[Completed].push_back(op);
    }
    return result;
}

EcuError UlvoComms::sendSingle(List list, bool copyTemplate)
{
    Operation* op = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (m_lists[list].empty())
            return kNothingSent;
        op = m_lists[list].front();
    }
    if (op->baudRate != 0)
        m_gateway.changeBaudRate(op->baudRate);
    if (copyTemplate)
        m_template = *op;
    const std::uint64_t start = now();
    const EcuError result = sendOperation(*op);
    const std::uint64_t end = now();
    bool resend = false;
    bool dropRest = false;
    op->owner->afterSend(*op, resend, dropRest);
    if (resend)
        return result;
    op->timestamp = (end - start <= 800 ? start : end) * 1000;
    op->baudRate = m_gateway.baudRate();
    const std::lock_guard lock(m_mutex);
    removeFromList(list, op);
    m_lists[Completed].push_back(op);
    if (dropRest)
        dropListLocked(list);
    return result;
}

EcuError UlvoComms::sendList(List list, bool copyTemplate, bool batch)
{
    const ulvo::RecursiveLock::ScopedLock completion(m_completionLock);
    if (list != KeepAlive && !m_keepAlive.keepAliveDone())
    {
        const std::lock_guard lock(m_mutex);
        if (!m_lists[list].empty() && m_lists[list].front()->scheduleFlag)
            list = KeepAlive;
    }
    return batch && list != KeepAlive ? sendBatch(list, copyTemplate) : sendSingle(list, copyTemplate);
}

EcuError UlvoComms::serviceLink()
{
    // The GUI thread deletes finished requests under this lock: the exclusive one read below
    // stays alive for the whole round.
    const ulvo::RecursiveLock::ScopedLock completion(m_completionLock);
    const bool batch = m_batchCapable;
    issueCommsThreadOperations();
    bool idle = false;
    UlvoCommsRequest* exclusive = m_exclusive.load();
    if (!exclusive || !exclusive->blocksKeepAlive(0))
    {
        if (m_errorCount.load() != 0)
            idle = !m_passive;
        else
        {
            sendList(Priority, false, batch);
            if (sendList(KeepAlive, false, false) == 0)
                return 0;
        }
    }
    if (exclusive)
    {
        bool allows = false;
        bool probe = false;
        if (idle)
        {
            const std::lock_guard lock(m_mutex);
            allows = exclusive->allowsIdlePoll();
            probe = exclusive->probesWhileInError();
        }
        if (allows)
            return idlePoll(kNothingSent, probe);
        return sendList(Exclusive, false, batch);
    }
    return sendRound(batch, idle);
}

EcuError UlvoComms::sendRound(bool batch, bool& idle)
{
    EcuError r = sendList(Identify, true, batch);
    bool sent = r != kNothingSent;
    if (!sent && !idle)
    {
        checkIspEnable();
        if (m_moreCount >= 64)
            m_moreCount = m_quietCountdown = 0;
        else
        {
            if (m_definitionReady.load())
                for (int i = 0; i < 2 && !sent; ++i)
                {
                    const int which = (m_roundRobin + i) % 2;
                    r = sendList(which == 0 ? Normal : DataListener, true, batch);
                    if (r != kNothingSent)
                    {
                        sent = true;
                        m_roundRobin = 1 - which;
                    }
                }
            if (sent)
            {
                m_quietCountdown = 4;
                const ProtocolDescriptor& d = m_gateway.wireProtocol();
                m_moreCount = d.protocol->isControlCommand(d, m_template) ? m_moreCount + 1 : 0;
            }
            else if (m_quietCountdown > 0)
                --m_quietCountdown;
        }
    }
    if (!sent && m_quietCountdown == 0)
    {
        std::this_thread::yield();
        idle = true;
    }
    if (sent && (r & ecuerror::kRejected) && m_template.type != optype::kRead && !m_passive &&
        m_keepAlive.keepAliveEnabled())
        m_keepAlive.restart();
    return idle ? idlePoll(r, !sent && m_errorCount.load() != 0) : r;
}

void UlvoComms::clearLinkConfirmed()
{
    if (m_linkSupervision.load() != 0 && !m_passive)
        m_keepAlive.restart();
}

EcuError UlvoComms::idlePoll(EcuError roundResult, bool probeWithHeld)
{
    const std::uint64_t mark = now();
    if (m_passive || mark - m_idlePollMark <= 100)
    {
        std::this_thread::yield();
        return roundResult;
    }
    m_idlePollMark = mark;
    // A request held while the link is in error probes it with its own operation, so that its
    // resends are counted and a link that never comes back ends it.
    if (probeWithHeld && m_definitionReady.load())
    {
        const bool exclusive = m_exclusive.load() != nullptr;
        if (const EcuError r = sendList(exclusive ? Exclusive : Normal, !exclusive, false); r != kNothingSent)
            return r;
    }
    m_pollOp = Operation();
    m_pollOp.type = optype::kRead;
    m_pollOp.ref = EcuDataRef{0x1F00, 1, 0};
    m_pollOp.batchable = true;
    m_pollOp.forceShort = true;
    const EcuError result = m_gateway.transact(m_pollOp, 0);
    notifyGui();
    return result;
}

} // namespace ulvocom::comms
