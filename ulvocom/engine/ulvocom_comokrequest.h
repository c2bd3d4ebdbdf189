#pragma once
// The keep-alive request: reads the definition's "COMOK" item on the comms thread until the ECU
// answers 0, which tells that the link works. Embedded in the engine, never deleted.
#include "ulvocom_ulvocommsrequest.h"

#include <mutex>

namespace ulvocom
{
class Ort;
}

namespace ulvocom::comms
{

class ComokRequest : public UlvoCommsRequest
{
public:
    static constexpr std::uint32_t kMaxOutstanding = 4;

    using UlvoCommsRequest::UlvoCommsRequest;

    // No item: done and disabled.
    void reset();
    void setDefinition(const Ort* definition);
    // Runs the exchange again when the item exists.
    void restart();

    bool keepAliveDone() const { return isDone(); }
    bool keepAliveEnabled() const { return m_enabled.load(); }

    bool fillOperation(Operation&) override { return false; }
    void onResponse(Operation&, bool&) override {}
    bool hasOperationToSend() override { return false; }
    bool hasCommsThreadWork() override { return m_enabled.load() && !isDone(); }
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;
    int requestClass() const override { return 2; }
    // Its end is the link's state, not a transaction's result.
    void complete(EcuError) override { setDone(true); }

private:
    std::mutex m_mutex;
    std::uint32_t m_outstanding = 0;
    std::atomic<bool> m_enabled{false};
    EcuDataRef m_ref;
};

} // namespace ulvocom::comms
