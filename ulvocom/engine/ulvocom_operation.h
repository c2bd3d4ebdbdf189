#pragma once
// One wire exchange with an ECU: what a request queues, the engine sends and the protocol encodes
// and decodes.
#include "ulvocom_ecudataref.h"

#include <boost/container/small_vector.hpp>

#include <any>
#include <cstdint>
#include <vector>

namespace ulvocom
{

namespace comms
{
class UlvoCommsRequest;
}

// Link result word: the low byte an error number, the upper bits line flags; 0 is success.
using EcuError = std::uint32_t;

namespace ecuerror
{
constexpr EcuError kWriteFailed = 18;
constexpr EcuError kBusy = 28;
constexpr EcuError kTimeout = 0x2000;
constexpr EcuError kPartial = 0x4000;
constexpr EcuError kAborted = 0x1000000;
constexpr EcuError kSendFailed = 0x2000000;
constexpr EcuError kReceiveFailed = 0x4000000;
constexpr EcuError kRejected = 0x8000000;
constexpr EcuError kUnspecified = 0x10000000;
} // namespace ecuerror

// Payloads are mostly a few bytes: up to 8 stay inline.
using ByteBuffer = boost::container::small_vector<std::uint8_t, 8>;

namespace optype
{
constexpr std::uint16_t kNone = 0;
constexpr std::uint16_t kNoAnswer = 1;
constexpr std::uint16_t kRead = 2;
constexpr std::uint16_t kWrite = 3;
constexpr std::uint16_t kRegister = 4;
constexpr std::uint16_t kStartCalRead = 5;
constexpr std::uint16_t kStartCalWrite = 6;
constexpr std::uint16_t kStartFinWrite = 7;
constexpr std::uint16_t kStartLogRead = 8;
constexpr std::uint16_t kStartBootRead = 9;
constexpr std::uint16_t kStartAppRead = 10;
constexpr std::uint16_t kGo = 11;
constexpr std::uint16_t kDataBlock = 12;
constexpr std::uint16_t kNextBlock = 13;
constexpr std::uint16_t kRepeatBlock = 14;
constexpr std::uint16_t kEnd = 15;
constexpr std::uint16_t kEndErase = 16;
constexpr std::uint16_t kStream = 17;
constexpr std::uint16_t kReceiveOnly = 18;
constexpr std::uint16_t kConfirm = 19;
constexpr std::uint16_t kConfirmErase = 20;
constexpr std::uint16_t kBlockRead = 21;
constexpr std::uint16_t kBlockWrite = 22;
constexpr std::uint16_t kBlockWriteEnd = 23;
constexpr std::uint16_t kCustom = 24;
constexpr std::uint16_t kLongAnswer = 33;
constexpr std::uint16_t kLongAnswerNoPayload = 34;
constexpr std::uint16_t kFileRead = 35;
constexpr std::uint16_t kFileWrite = 36;
constexpr std::uint16_t kFileErase = 37;
constexpr std::uint16_t kRaw = 40;
} // namespace optype

// Checksum kinds of data blocks.
namespace checksumkind
{
constexpr std::uint8_t kNone = 1;
constexpr std::uint8_t kSum8 = 2;
constexpr std::uint8_t kCrcLow = 3;
constexpr std::uint8_t kCrc16 = 4;
// On a write: the ECU sends no answer.
constexpr std::uint8_t kNoAnswer = 255;
} // namespace checksumkind

struct Operation
{
    // Address 0, one byte: what a fresh operation from the engine's pool holds.
    EcuDataRef ref{0, 1, 0};
    std::uint16_t type = optype::kNone;
    std::uint8_t checksum = checksumkind::kNone;
    bool forceExtended = false;
    bool batchable = true;
    bool forceShort = false;
    // The blob number of block commands (an unsigned integer) or nothing.
    std::any extra;
    ByteBuffer data;
    std::vector<std::uint8_t> response;
    ByteBuffer answerData;
    EcuError result = 0;
    std::uint32_t timeoutMs = 0;
    // Negative values are control codes of the transfer handlers.
    std::int32_t block = -1;
    std::int32_t retries = 0;
    std::uint64_t transferred = 0;
    bool scheduleFlag = true;
    // The engine's bookkeeping: when the exchange left its list (microseconds), who filled it,
    // the in-flight list it belongs to and the baud rate to send it at (after sending: the rate
    // it was sent at).
    std::uint64_t timestamp = 0;
    comms::UlvoCommsRequest* owner = nullptr;
    std::int32_t list = -1;
    std::uint32_t baudRate = 0;
    // Carries password characters: traffic records show "[secret]" in place of the bytes.
    bool secret = false;

    std::uint32_t address() const { return static_cast<std::uint32_t>(ref.address); }
    void setAddress(std::uint32_t address) { ref.address = static_cast<std::int32_t>(address); }

    // Takes the decoded header's target, type, checksum, options, blob number and data; the
    // engine's bookkeeping stays.
    void assignHeader(Operation&& header);
};

} // namespace ulvocom
