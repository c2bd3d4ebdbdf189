#pragma once
// The request that reads listened data: the reads built from the data-listener table are sent
// round after round on the comms thread, and every block read goes back to the table.
#include "ulvocom_datalistener.h"
#include "ulvocom_ulvocommsrequest.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace ulvocom
{
class OrtItem;
}

namespace ulvocom::comms
{

class DataListenerHandler : public UlvoCommsRequest
{
public:
    DataListenerHandler(UlvoComms& engine, DataListenerTable& table);

    // The reads are built again from the table and the protocol's read size, on the GUI thread
    // that owns the table, before the next operations are issued.
    void refresh() { m_stale = true; }
    void reset();
    void setDefinition(const OrtItem* root);
    // Rounds a second; 0 or less sends rounds back to back.
    void setRate(double rate);
    // Bit 0: join adjacent reads.
    void setOption(std::uint8_t option);

    bool fillOperation(Operation&) override { return false; }
    void onResponse(Operation& op, bool& resend) override;
    // Rebuilds stale reads; the reads themselves are issued on the comms thread.
    bool hasOperationToSend() override;
    bool isDone() const override { return false; }
    bool hasCommsThreadWork() override;
    bool fillOperationOnCommsThread(Operation& op) override;

private:
    void rebuild();

    DataListenerTable& m_table;
    std::atomic<bool> m_stale{true};
    std::mutex m_mutex;
    std::vector<DataRequest> m_reads;
    std::size_t m_next = 0;
    std::chrono::steady_clock::time_point m_roundStart;
    std::chrono::microseconds m_roundPeriod{0};
    std::uint8_t m_option = 0;
};

} // namespace ulvocom::comms
