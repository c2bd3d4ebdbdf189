#include "setuptest_datarelay.h"

#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

namespace ryn
{

SetupTestDataRelay::SetupTestDataRelay(Sink sink) : m_state(std::make_shared<State>())
{
    m_state->sink = std::move(sink);
}

SetupTestDataRelay::~SetupTestDataRelay() = default;

void SetupTestDataRelay::channelArrived(void* receiver, const ulvocom::DataListenerDelivery& delivery, void*)
{
    push(receiver, SetupTestRecord::kChannel, delivery);
}

void SetupTestDataRelay::diagnosticsArrived(void* receiver, const ulvocom::DataListenerDelivery& delivery,
                                            void*)
{
    push(receiver, SetupTestRecord::kDiagnostics, delivery);
}

void SetupTestDataRelay::push(void* receiver, SetupTestRecord::Kind kind,
                              const ulvocom::DataListenerDelivery& delivery)
{
    auto* state = static_cast<State*>(receiver);
    SetupTestRecord record;
    record.kind = kind;
    record.index = delivery.tag;
    if (delivery.data)
        record.bytes.assign(delivery.data, delivery.data + delivery.length);
    {
        const std::lock_guard lock(state->mutex);
        state->pending.push_back(std::move(record));
        if (state->posted)
            return;
        state->posted = true;
    }
    // Queued hand-overs find the state gone once the owner has released it.
    ulvo::MessageDelegateServer::instance().post(
        new ulvo::MessageDelegate0([weak = state->weak_from_this()] { handOver(weak); }));
}

void SetupTestDataRelay::handOver(const std::weak_ptr<State>& weak)
{
    const std::shared_ptr<State> state = weak.lock();
    if (!state)
        return;
    std::vector<SetupTestRecord> records;
    {
        const std::lock_guard lock(state->mutex);
        records.swap(state->pending);
        state->posted = false;
    }
    if (state->sink)
        state->sink(records);
}

} // namespace ryn
