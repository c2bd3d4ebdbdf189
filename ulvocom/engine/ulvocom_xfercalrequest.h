#pragma once
// Reads the whole calibration from the ECU, writes an image into it or clears it: element by
// element, or through the ECU's calibration block transfer where its identity offers one.
#include "ulvocom_calxferstream.h"
#include "ulvocom_ulvocommsrequest.h"

#include <atomic>
#include <memory>

namespace ulvocom::comms
{

class XferCalRequest : public UlvoCommsRequest
{
public:
    enum Mode
    {
        Write = 0,
        Read = 1,
        Clear = 2,
        ClearByWriting = 3,
    };

    // Resends of one element before the transfer ends with its error.
    static constexpr std::int32_t kMaxResends = 16;

    XferCalRequest(UlvoComms& engine, ICalibration* calibration, Mode mode);
    ~XferCalRequest() override;

    void cancel() override;
    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;
    bool needsExclusive() override { return true; }
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;
    bool hasCommsThreadWork() override;
    bool probesWhileInError() override { return true; }
    void complete(EcuError result) override;

    bool blockMode() const { return m_blockMode; }

private:
    bool fillElement(Operation& op);
    void announce();
    // The comms thread and cancels from any thread see the handler once it is made.
    BlockXferHandlerBase* handler() const { return m_liveHandler.load(std::memory_order_acquire); }

    Mode m_mode;
    bool m_writes;
    ICalibration* m_calibration;
    CalXferStream m_stream;
    bool m_blockMode;
    std::unique_ptr<BlockXferHandlerBase> m_handler;
    std::atomic<BlockXferHandlerBase*> m_liveHandler{nullptr};
    std::uint64_t m_totalBytes;
    std::uint64_t m_doneBytes = 0;
    std::uint64_t m_bytesQueued = 0;
    std::uint32_t m_outstanding = 0;
    bool m_announced = false;
};

} // namespace ulvocom::comms
