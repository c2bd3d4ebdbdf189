#pragma once
// Writes the six security characters of a securable ECU one after another: to clear the
// password, to set a new one or to destroy the secure calibration. The characters never leave
// the request in a message.
#include "ulvocom_ecudataref.h"
#include "ulvocom_ulvocommsrequest.h"

#include <array>
#include <string>

namespace ulvocom
{
class Ort;
}

namespace ulvocom::comms
{

class WritePasswordRequest : public UlvoCommsRequest
{
public:
    enum class Mode
    {
        Clear = 0,
        Set = 1,
        Destroy = 3,
    };
    static constexpr int kCharCount = 6;
    static constexpr int kMaxRestarts = 8;
    static constexpr std::uint8_t kFiller = 0x14;

    WritePasswordRequest(UlvoComms& engine, const Ort* definition, Mode mode, const std::string& text);
    ~WritePasswordRequest() override;

    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override { return !isDone() && m_index < kCharCount; }
    bool needsExclusive() override { return true; }

private:
    void finishWrites();

    bool m_securable = false;
    std::array<EcuDataRef, kCharCount> m_refs{};
    std::string m_text;
    Mode m_mode;
    int m_index = -1;
    int m_attempts = 0;
    bool m_inFlight = false;
};

} // namespace ulvocom::comms
