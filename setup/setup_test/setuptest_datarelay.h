#pragma once
// Carries ECU data records from the comms thread to the GUI thread: records queue under a lock,
// and one posted hand-over takes every record that arrived since the last one, so a burst of
// samples costs one post.
#include "ulvocom_datalistener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ryn
{

struct SetupTestRecord
{
    enum Kind
    {
        kChannel,
        kDiagnostics
    };
    Kind kind = kChannel;
    std::int32_t index = 0;
    std::vector<std::uint8_t> bytes;
};

class SetupTestDataRelay
{
public:
    // Runs on the GUI thread with the records in arrival order.
    using Sink = std::function<void(const std::vector<SetupTestRecord>&)>;

    explicit SetupTestDataRelay(Sink sink);
    // Hand-overs still queued then deliver nothing.
    ~SetupTestDataRelay();
    SetupTestDataRelay(const SetupTestDataRelay&) = delete;
    SetupTestDataRelay& operator=(const SetupTestDataRelay&) = delete;

    // The receiver given to the ECU's listener list with these callbacks.
    void* receiver() const { return m_state.get(); }
    // Two callbacks, so that channel and parameter listeners may share indices.
    static void channelArrived(void* receiver, const ulvocom::DataListenerDelivery& delivery, void* extra);
    static void diagnosticsArrived(void* receiver, const ulvocom::DataListenerDelivery& delivery,
                                   void* extra);

private:
    struct State : std::enable_shared_from_this<State>
    {
        std::mutex mutex;
        std::vector<SetupTestRecord> pending;
        bool posted = false;
        Sink sink;
    };

    static void push(void* receiver, SetupTestRecord::Kind kind,
                     const ulvocom::DataListenerDelivery& delivery);
    static void handOver(const std::weak_ptr<State>& state);

    std::shared_ptr<State> m_state;
};

} // namespace ryn
