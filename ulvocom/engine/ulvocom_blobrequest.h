#pragma once
// Reads an ECU blob into a stream or writes a stream into a blob, one power-of-two chunk at a
// time on the comms thread. A blob starts with a 32-bit little-endian header holding its total
// size, header included; an erased header (all ones) reads as an empty blob.
#include "ulvocom_ulvocommsrequest.h"

#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ulvo
{
class TStream;
}

namespace ulvocom::comms
{

class BlobRequest : public UlvoCommsRequest
{
public:
    enum Mode
    {
        Read = 0,
        Write = 1,
    };
    static constexpr std::uint32_t kHeaderBytes = 4;
    // Repeats of one failing chunk before the transfer gives up with its code.
    static constexpr std::int32_t kMaxRepeats = 16;
    static constexpr EcuError kNothingToDownload = 12;
    static constexpr EcuError kSinkShort = 13;
    static constexpr EcuError kSourceShort = 26;

    BlobRequest(UlvoComms& engine, const ulvo::String& name, std::uint32_t blobId, std::uint32_t capacity,
                std::shared_ptr<ulvo::TStream> stream, Mode mode);

    // Only flags the abort: a write still closes its blob.
    void cancel() override;
    // Checks the size before anything is sent; fills nothing itself.
    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;
    bool needsExclusive() override { return true; }
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;
    bool hasCommsThreadWork() override { return m_active.load() != 0; }
    void complete(EcuError result) override;

private:
    bool inHeader() const { return m_headerDone < kHeaderBytes; }
    std::uint32_t chunkLimit() const;
    // Ends the transfer on the comms thread; the request completes once nothing is in flight.
    void end(EcuError code);
    bool fillChunk(Operation& op, std::uint32_t offset, std::uint32_t chunk);
    void takeHeader(const Operation& op);
    void takeData(Operation& op);
    void finishIfEnded();

    std::shared_ptr<ulvo::TStream> m_stream;
    Mode m_mode;
    ulvo::String m_name;
    std::uint32_t m_blobId;
    std::uint32_t m_capacity;
    std::atomic<int> m_active{1};
    std::atomic<int> m_abortRequested{0};
    std::atomic<bool> m_checked{false};
    std::atomic<int> m_outstanding{0};
    std::atomic<EcuError> m_endCode{0};
    std::atomic<bool> m_lengthKnown{false};
    std::atomic<std::uint32_t> m_blobLength{0};
    // Comms thread only.
    bool m_inFlight = false;
    std::int32_t m_repeats = 0;
    std::uint32_t m_dataDone = 0;
    std::uint32_t m_chunkMax = 0;
    std::uint32_t m_header = 0;
    std::uint32_t m_headerDone = 0;
};

} // namespace ulvocom::comms
