#include "ulvocom_protocols.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{
using namespace optype;

std::uint32_t IProtocol::decodeResponse(const ProtocolDescriptor& d, Operation& op, Bytes answer) const
{
    if (!answer.empty() && answer.data() == op.answerData.data())
    {
        ByteBuffer payload;
        const std::uint32_t result = parseFrame(d, answer, nullptr, &payload);
        op.answerData = std::move(payload);
        return result;
    }
    // Parsed in place, so that the buffer a previous answer grew is reused.
    op.answerData.clear();
    return parseFrame(d, answer, nullptr, &op.answerData);
}

namespace
{
bool incomplete(std::uint32_t expected, Bytes received, int& missing)
{
    if (received.size() < expected)
    {
        missing = int(expected - received.size());
        return true;
    }
    missing = 0;
    return false;
}

bool isControl(const Operation& op)
{
    return op.type >= kRegister && op.type <= kStartAppRead;
}

// The largest power of two not above n (at most 32768); 0 gives 1.
std::uint32_t floorPowerOfTwo(std::uint32_t n)
{
    std::uint32_t p = 1;
    while (p < 32768 && p * 2 <= n)
        p *= 2;
    return p;
}

bool isShortEligible(const Operation& op, bool allowNoAddress)
{
    const std::uint32_t count = op.ref.byteCount;
    const std::uint32_t address = op.address();
    if (allowNoAddress && count <= 2 && address == 0xFFFFFFFF)
        return true;
    return (count == 1 && address < 8192) || (count == 2 && address < 8191);
}
} // namespace

// 13-bit register protocol.

void IProtocolUlvo13bit::encodeCommand(const ProtocolDescriptor&, std::vector<std::uint8_t>& out,
                                       const Operation& op) const
{
    if (op.type == kRead || op.type == kWrite)
        frames::encodeShort(out, op);
    else
        frames::encodeShared(out, op);
}

std::uint32_t IProtocolUlvo13bit::parseFrame(const ProtocolDescriptor&, Bytes frame, Operation* header,
                                             ByteBuffer* payload) const
{
    if (frame.empty())
        return 0;
    return frame[0] < 0x80 ? frames::parseLowFrame(frame, header, payload)
                           : frames::parseShortFrame(frame, header, payload);
}

bool IProtocolUlvo13bit::responseIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                                            int& missing) const
{
    return incomplete(responseLength(d, op), received, missing);
}

bool IProtocolUlvo13bit::commandIncomplete(const ProtocolDescriptor&, const Operation& op, Bytes received,
                                           int& missing) const
{
    return incomplete(frames::commandLength(op, frames::commandPayload(op), false), received, missing);
}

std::uint32_t IProtocolUlvo13bit::responseLength(const ProtocolDescriptor&, const Operation& op) const
{
    return frames::responseLength(op, false);
}

std::uint32_t IProtocolUlvo13bit::commandLength(const ProtocolDescriptor&, const Operation& op,
                                                std::uint32_t payload) const
{
    return frames::commandLength(op, payload, false);
}

ResponseValidator IProtocolUlvo13bit::responseValidator(const ProtocolDescriptor&, const Operation& op) const
{
    return frames::sharedValidator(op);
}

void IProtocolUlvo13bit::limitSize(const ProtocolDescriptor& d, Operation& op) const
{
    frames::limitShort(d, op);
}

bool IProtocolUlvo13bit::isControlCommand(const ProtocolDescriptor&, const Operation& op) const
{
    return isControl(op);
}

bool IProtocolUlvo13bit::usesExtendedForm(const ProtocolDescriptor&, const Operation&) const
{
    return false;
}

// Extended register protocol.

bool IProtocolUlvoExtended::usesExtendedForm(const ProtocolDescriptor& d, const Operation& op) const
{
    if (op.forceShort)
        return false;
    if (op.forceExtended || op.type == kWrite)
        return true;
    if (op.type != kRead)
        return false;
    return !(d.shortReads && isShortEligible(op, true));
}

void IProtocolUlvoExtended::encodeCommand(const ProtocolDescriptor& d, std::vector<std::uint8_t>& out,
                                          const Operation& op) const
{
    if (op.type != kRead && op.type != kWrite)
        return frames::encodeShared(out, op);
    const bool read = op.type == kRead;
    if (op.forceShort || (read && d.shortReads && isShortEligible(op, false) && !op.forceExtended))
        return frames::encodeShort(out, op);
    std::uint8_t code = 0;
    while (code < 15 && (std::uint32_t(2) << code) <= op.ref.byteCount)
        ++code;
    const std::uint32_t address = op.address();
    out.resize(read ? 3 : 3 + op.data.size() + 1);
    out[0] = std::uint8_t((read ? 0x30 : 0x20) | code);
    out[1] = std::uint8_t(address >> 8);
    out[2] = std::uint8_t(address);
    if (read)
        return;
    std::copy(op.data.begin(), op.data.end(), out.begin() + 3);
    out.back() = frames::xorOf(Bytes(out).first(out.size() - 1));
}

std::uint32_t IProtocolUlvoExtended::parseFrame(const ProtocolDescriptor&, Bytes frame, Operation* header,
                                                ByteBuffer* payload) const
{
    if (frame.empty())
        return 0;
    const std::uint8_t b0 = frame[0];
    if ((b0 & 0xE0) == 0x20)
    {
        const std::uint32_t count = std::uint32_t(1) << (b0 & 0x0F);
        const bool read = b0 & 0x10;
        if (payload)
        {
            if (frame.size() > 3)
                payload->assign(frame.begin() + 3,
                                frame.begin() + 3 + std::min<std::size_t>(count, frame.size() - 3));
            else
                payload->clear();
        }
        if (header)
        {
            const std::uint32_t address =
                frame.size() < 3 ? 0xFFFFFFFF : (std::uint32_t(frame[1]) << 8) | frame[2];
            header->ref = EcuDataRef{static_cast<std::int32_t>(address), count, 0};
            header->type = read ? kRead : kWrite;
            header->checksum = checksumkind::kNone;
            header->forceExtended = true;
            header->batchable = false;
            header->forceShort = false;
        }
        return read ? count + 4 : 4;
    }
    if (b0 == 2 || b0 == 3)
    {
        std::uint16_t type = (b0 & 1) ? kBlockRead : kBlockWrite;
        std::uint32_t count = 0;
        if (frame.size() >= 2)
        {
            const std::uint8_t code = frame[1] & 0x0F;
            if (header)
                header->extra = static_cast<unsigned int>(frame[1] >> 4);
            if (code == 15)
            {
                type = kBlockWriteEnd;
                count = 15;
            }
            else
                count = std::uint32_t(1) << code;
        }
        if (payload)
        {
            if (frame.size() >= 7)
                payload->assign(frame.begin() + 6,
                                frame.begin() + 6 + std::min<std::size_t>(count, frame.size() - 6));
            else
                payload->clear();
        }
        if (header)
        {
            const std::uint32_t address = frame.size() >= 6 ? (std::uint32_t(frame[2]) << 24) |
                                                                  (std::uint32_t(frame[3]) << 16) |
                                                                  (std::uint32_t(frame[4]) << 8) | frame[5]
                                                            : 0xFFFFFFFF;
            header->ref = EcuDataRef{static_cast<std::int32_t>(address), count, 0};
            header->type = type;
            header->checksum = checksumkind::kNone;
            header->forceExtended = true;
            header->batchable = true;
            header->forceShort = false;
        }
        return count + 6;
    }
    return b0 < 0x80 ? frames::parseLowFrame(frame, header, payload)
                     : frames::parseShortFrame(frame, header, payload);
}

bool IProtocolUlvoExtended::responseIncomplete(const ProtocolDescriptor& d, const Operation& op,
                                               Bytes received, int& missing) const
{
    // A refusal ends the wait whatever length the answer should have had.
    if (received.size() >= 4 &&
        std::all_of(received.begin(), received.begin() + 4, [](std::uint8_t b) { return b == 0xFF; }))
        return false;
    return incomplete(responseLength(d, op), received, missing);
}

bool IProtocolUlvoExtended::commandIncomplete(const ProtocolDescriptor& d, const Operation& op,
                                              Bytes received, int& missing) const
{
    const bool extended = received.empty() ? usesExtendedForm(d, op) : (received[0] & 0xE0) == 0x20;
    return incomplete(frames::commandLength(op, frames::commandPayload(op), extended), received, missing);
}

std::uint32_t IProtocolUlvoExtended::responseLength(const ProtocolDescriptor& d, const Operation& op) const
{
    return frames::responseLength(op, usesExtendedForm(d, op));
}

std::uint32_t IProtocolUlvoExtended::commandLength(const ProtocolDescriptor& d, const Operation& op,
                                                   std::uint32_t payload) const
{
    return frames::commandLength(op, payload, usesExtendedForm(d, op));
}

ResponseValidator IProtocolUlvoExtended::responseValidator(const ProtocolDescriptor& d,
                                                           const Operation& op) const
{
    if (op.type == kBlockRead)
        return [](Bytes c, Bytes a)
        {
            return c.size() > 5 && a.size() >= 7 && std::equal(c.begin(), c.begin() + 6, a.begin()) &&
                   a.size() == 7 + (std::size_t(1) << (c[1] & 0x0F)) &&
                   a.back() == frames::xorOf(a.first(a.size() - 1));
        };
    if (op.type == kBlockWrite || op.type == kBlockWriteEnd)
        return [](Bytes c, Bytes a)
        {
            return c.size() > 6 && a.size() > 6 && std::equal(c.begin(), c.begin() + 6, a.begin()) &&
                   a.back() == c.back();
        };
    if (!usesExtendedForm(d, op))
        return frames::sharedValidator(op);
    if (op.type == kRead)
        return [](Bytes c, Bytes a)
        {
            return c.size() > 2 && a.size() >= 5 && std::equal(c.begin(), c.begin() + 3, a.begin()) &&
                   a.size() == 4 + (std::size_t(1) << (c[0] & 0x0F)) &&
                   a.back() == frames::xorOf(a.first(a.size() - 1));
        };
    return [](Bytes c, Bytes a)
    {
        return c.size() > 3 && a.size() > 3 && std::equal(c.begin(), c.begin() + 3, a.begin()) &&
               a.back() == c.back();
    };
}

void IProtocolUlvoExtended::limitSize(const ProtocolDescriptor& d, Operation& op) const
{
    if (op.type == kBlockRead || op.type == kBlockWrite || op.type == kBlockWriteEnd)
        return;
    if (!usesExtendedForm(d, op))
        return frames::limitShort(d, op);
    const std::uint32_t limit = op.type == kRead ? d.maxReadSize : d.maxWriteSize;
    op.ref.byteCount = floorPowerOfTwo(std::min(op.ref.byteCount, limit));
}

bool IProtocolUlvoExtended::isControlCommand(const ProtocolDescriptor&, const Operation& op) const
{
    return isControl(op);
}

// Shared descriptors.

const ProtocolDescriptor& protocolDescriptor(int kind)
{
    static const IProtocolInvalid invalid;
    static const IProtocolUlvo13bit ulvo13;
    static const IProtocolUlvoExtended extended;
    static const IProtocolXcp xcp;
    static const ProtocolDescriptor descriptors[] = {
        {&invalid, 0, 0, true}, {&ulvo13, 2, 1, true}, {&extended, 2, 1, true}, {&xcp, 2, 1, true}};
    if (kind < -1 || kind > 2)
        throw InvalidProtocolException();
    return descriptors[kind + 1];
}

int protocolKind(const ProtocolDescriptor& descriptor)
{
    for (int kind = 0; kind <= 2; ++kind)
        if (protocolDescriptor(kind).protocol == descriptor.protocol)
            return kind;
    return -1;
}

} // namespace ulvocom
