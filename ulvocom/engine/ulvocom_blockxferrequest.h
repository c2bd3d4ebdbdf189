#pragma once
// One bulk transfer between a file (or nothing) and the ECU: firmware, logs, the engine history
// log and typed ECU files. The request opens the file and announces start and end; the block
// transfer handler made for the transfer code does the protocol.
#include "ulvocom_ulvocommsrequest.h"
#include "ulvocom_xferstream.h"

#include <atomic>
#include <memory>

namespace ulvocom::comms
{

class BlockXferRequest : public UlvoCommsRequest
{
public:
    static constexpr int kTypeCount = 13;
    static constexpr int kFileRead = 11;
    static constexpr EcuError kPreparationFailed = 15;

    BlockXferRequest(UlvoComms& engine, const ulvo::String& path, int type, std::uint32_t options,
                     std::int32_t fileType = -1);
    // A partial file read.
    BlockXferRequest(UlvoComms& engine, const ulvo::String& path, std::uint64_t windowStart,
                     std::uint64_t windowLength, std::uint32_t options, std::int32_t fileType);
    ~BlockXferRequest() override;

    // The file type's name as the texts show it.
    static ulvo::String fileTypeName(std::int32_t fileType);

    void cancel() override;
    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;
    bool needsExclusive() override { return true; }
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;
    bool hasCommsThreadWork() override;
    bool blocksKeepAlive(int) override;
    // The handler counts its unanswered commands: a silent ECU ends the transfer.
    bool probesWhileInError() override { return true; }
    EcuError transactCustom(Operation& op) override;
    int requestClass() const override { return m_type == 1 ? 1 : 0; }
    void complete(EcuError result) override;

private:
    bool prepare();
    ulvo::String withFileType(const char* text) const;
    // The comms thread and cancels from any thread see the handler once it is made.
    BlockXferHandlerBase* handler() const { return m_liveHandler.load(std::memory_order_acquire); }

    int m_type;
    ulvo::String m_path;
    std::unique_ptr<XferStream> m_stream;
    std::uint16_t m_code = 0;
    std::int32_t m_fileType;
    std::uint32_t m_options;
    std::uint64_t m_windowStart = 0;
    std::uint64_t m_windowLength = 0;
    std::unique_ptr<BlockXferHandlerBase> m_handler;
    std::atomic<BlockXferHandlerBase*> m_liveHandler{nullptr};
    std::atomic<bool> m_aborted{false};
};

} // namespace ulvocom::comms
