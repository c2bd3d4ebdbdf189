#pragma once
// Reads or writes one memory reference in chunks the protocol can carry and hands the whole
// result back as one operation.
#include "ulvocom_ulvocommsrequest.h"

#include <vector>

namespace ulvocom::comms
{

class RwRequest : public UlvoCommsRequest
{
public:
    static constexpr std::int32_t kDefaultRetries = 16;

    // A negative chunk limit means no limit of its own.
    RwRequest(UlvoComms& engine, const Operation& operationTemplate, std::int32_t chunkLimit);

    // Negative: resend without limit.
    void setMaxRetries(std::int32_t retries) { m_maxRetries = retries; }

    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;

    // The bytes assembled so far, as long as the reference.
    const std::vector<std::uint8_t>& result() const { return m_result; }

private:
    std::uint32_t byteCount() const { return m_template.ref.byteCount; }
    std::uint32_t chunkSize() const;

    Operation m_template;
    std::int32_t m_chunkLimit;
    std::int32_t m_maxRetries = kDefaultRetries;
    std::uint32_t m_position = 0;
    std::uint64_t m_outstanding = 0;
    bool m_multiChunk = false;
    std::vector<std::uint8_t> m_result;
};

} // namespace ulvocom::comms
