#include "ulvocom_protocol.h"

#include "ulvo_crc16.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <any>
#include <cstring>

namespace ulvocom::frames
{
namespace
{
using namespace optype;

std::uint32_t be32(Bytes b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.insert(out.end(),
               {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

std::uint8_t sizeCode(std::uint32_t count)
{
    std::uint8_t code = 0;
    while (code < 15 && (std::uint32_t(2) << code) <= count)
        ++code;
    return code;
}

void encodeBlockFrame(std::vector<std::uint8_t>& out, const Operation& op)
{
    // A missing or foreign blob number is the caller's fault: std::bad_any_cast tells it.
    const auto blob = std::any_cast<unsigned int>(op.extra);
    const bool end = op.type == kBlockWriteEnd;
    out.push_back(op.type == kBlockRead ? 0x03 : 0x02);
    out.push_back(std::uint8_t((blob << 4) | (end ? 0x0F : sizeCode(op.ref.byteCount))));
    appendBe32(out, op.address());
    if (op.type == kBlockRead)
        return;
    if (!end)
        out.insert(out.end(), op.data.begin(), op.data.end());
    out.push_back(xorOf(out));
}

bool equalPrefix(Bytes a, Bytes b, std::size_t n)
{
    return a.size() >= n && b.size() >= n && std::equal(a.begin(), a.begin() + n, b.begin());
}

bool checksumValid(Bytes answer, std::uint8_t kind)
{
    const std::uint32_t n = checksumBytes(kind);
    if (answer.size() < n)
        return false;
    const Bytes body = answer.first(answer.size() - n);
    if (kind == checksumkind::kSum8)
        return answer.back() == sum8(body);
    const std::uint16_t crc = ulvo::crc16(body.data(), std::uint32_t(body.size()));
    if (kind == checksumkind::kCrcLow)
        return answer.back() == std::uint8_t(crc);
    return answer[answer.size() - 2] == std::uint8_t(crc >> 8) && answer.back() == std::uint8_t(crc);
}

} // namespace

std::uint8_t sum8(Bytes data)
{
    std::uint8_t s = 0;
    for (auto b : data)
        s = std::uint8_t(s + b);
    return s;
}

std::uint8_t xorOf(Bytes data)
{
    // Eight bytes at a time, folded at the end: every answer of the extended protocol passes here.
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= data.size(); i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, data.data() + i, 8);
        wide ^= word;
    }
    for (int shift = 32; shift >= 8; shift /= 2)
        wide ^= wide >> shift;
    auto x = static_cast<std::uint8_t>(wide);
    for (; i < data.size(); ++i)
        x ^= data[i];
    return x;
}

std::uint32_t checksumBytes(std::uint8_t kind)
{
    if (kind == checksumkind::kSum8 || kind == checksumkind::kCrcLow)
        return 1;
    return kind == checksumkind::kCrc16 ? 2 : 0;
}

void appendChecksum(std::vector<std::uint8_t>& out, Bytes data, std::uint8_t kind)
{
    if (kind == checksumkind::kSum8)
        out.push_back(sum8(data));
    else if (kind == checksumkind::kCrcLow || kind == checksumkind::kCrc16)
    {
        const std::uint16_t crc = ulvo::crc16(data.data(), std::uint32_t(data.size()));
        if (kind == checksumkind::kCrc16)
            out.push_back(std::uint8_t(crc >> 8));
        out.push_back(std::uint8_t(crc));
    }
}

void encodeShared(std::vector<std::uint8_t>& out, const Operation& op)
{
    out.clear();
    const std::uint32_t count = op.ref.byteCount;
    switch (op.type)
    {
    case kRegister:
        out.push_back(std::uint8_t(0x60 | (op.address() & 0x1F)));
        return;
    case kStartCalRead:
    case kStartCalWrite:
    case kStartFinWrite:
    {
        static constexpr std::uint8_t letters[] = {'L', '\\', 'X'};
        out.insert(out.end(), {letters[op.type - kStartCalRead], std::uint8_t(count >> 16),
                               std::uint8_t(count >> 8), std::uint8_t(count)});
        return;
    }
    case kStartLogRead:
        out.push_back('H');
        return;
    case kStartBootRead:
        out.push_back('N');
        return;
    case kStartAppRead:
        out.push_back('J');
        return;
    case kGo:
    case kNextBlock:
        out.push_back('G');
        return;
    case kDataBlock:
        out.assign(op.data.begin(), op.data.end());
        appendChecksum(out, Bytes(op.data.data(), op.data.size()), op.checksum);
        return;
    case kRepeatBlock:
        out.push_back('f');
        return;
    case kEnd:
        out.push_back('Z');
        return;
    case kEndErase:
        out.push_back('X');
        return;
    case kStream:
        out.push_back('S');
        out.insert(out.end(), op.data.begin(), op.data.end());
        return;
    case kReceiveOnly:
        return;
    case kConfirm:
    case kConfirmErase:
        out.push_back('Y');
        return;
    case kBlockRead:
    case kBlockWrite:
    case kBlockWriteEnd:
        encodeBlockFrame(out, op);
        return;
    case kRaw:
        out.assign(op.data.begin(), op.data.end());
        return;
    case kFileRead:
    case kFileWrite:
    case kFileErase:
        throw ulvo::Exception(ulvo::translate("ECU File type not handled by this version of software"));
    default:
        throw ulvo::Exception(ulvo::translate("Protocol command error"));
    }
}

void encodeShort(std::vector<std::uint8_t>& out, const Operation& op)
{
    out.clear();
    const bool read = op.type == kRead;
    const std::uint32_t count = op.ref.byteCount;
    const std::uint32_t address = op.address();
    out.push_back(std::uint8_t(0x80 | (read ? 0x40 : 0) | (count == 2 ? 0x20 : 0) | ((address >> 8) & 0x1F)));
    out.push_back(std::uint8_t(address));
    if (read)
        return;
    const auto& data = op.data;
    if (data.size() >= 2)
    {
        out.push_back(count == 2 ? data[data.size() - 2] : 0);
        out.push_back(data.back());
    }
    else
        out.insert(out.end(), {0, data.empty() ? std::uint8_t(0) : data[0]});
}

ResponseValidator sharedValidator(const Operation& op)
{
    switch (op.type)
    {
    case kRead:
        return [](Bytes c, Bytes a) { return equalPrefix(c, a, 2); };
    case kWrite:
    case kStartCalWrite:
    case kStartFinWrite:
    case kGo:
    case kEnd:
    case kEndErase:
        return [](Bytes c, Bytes a) { return std::ranges::equal(c, a); };
    case kRegister:
        return [](Bytes c, Bytes a) { return equalPrefix(c, a, 1); };
    case kStartCalRead:
    case kStartLogRead:
    case kStartBootRead:
    case kStartAppRead:
        return [](Bytes, Bytes a)
        { return !(a.size() == 4 && std::ranges::all_of(a, [](std::uint8_t b) { return b == 0xFF; })); };
    case kNextBlock:
    case kRepeatBlock:
    case kReceiveOnly:
    {
        const std::uint8_t kind = op.checksum;
        if (checksumBytes(kind) == 0)
            return {};
        return [kind](Bytes, Bytes a) { return checksumValid(a, kind); };
    }
    default:
        return {};
    }
}

std::uint32_t responseLength(const Operation& op, bool extended)
{
    const std::uint32_t count = op.ref.byteCount;
    switch (op.type)
    {
    case kRead:
        return extended ? count + 4 : 4;
    case kWrite:
        return op.checksum == checksumkind::kNoAnswer ? 0 : 4;
    case kRegister:
        return count + 1;
    case kStartCalRead:
    case kStartCalWrite:
    case kStartFinWrite:
    case kStartLogRead:
    case kStartBootRead:
    case kStartAppRead:
        return 4;
    case kGo:
    case kDataBlock:
    case kEnd:
    case kEndErase:
    case kConfirm:
    case kConfirmErase:
        return 1;
    case kNextBlock:
    case kRepeatBlock:
    case kReceiveOnly:
        return count + checksumBytes(op.checksum);
    case kBlockRead:
        return count + 7;
    case kBlockWrite:
    case kBlockWriteEnd:
        return 7;
    case kRaw:
        return std::uint32_t(op.data.size());
    default:
        return 0;
    }
}

std::uint32_t commandLength(const Operation& op, std::uint32_t payload, bool extended)
{
    switch (op.type)
    {
    case kRead:
        return extended ? 3 : 2;
    case kWrite:
        return extended ? payload + 4 : 4;
    case kRegister:
    case kStartLogRead:
    case kStartBootRead:
    case kStartAppRead:
    case kGo:
    case kNextBlock:
    case kRepeatBlock:
    case kEnd:
    case kEndErase:
    case kConfirm:
    case kConfirmErase:
        return 1;
    case kStartCalRead:
    case kStartCalWrite:
    case kStartFinWrite:
        return 4;
    case kDataBlock:
        return payload + checksumBytes(op.checksum);
    case kStream:
        return payload + 1;
    case kBlockRead:
        return 6;
    case kBlockWrite:
        return payload + 7;
    case kBlockWriteEnd:
        return 7;
    case kRaw:
        return std::uint32_t(op.data.size());
    default:
        return 0;
    }
}

std::uint32_t commandPayload(const Operation& op)
{
    if (op.type == kStream)
        return 4;
    return op.ref.byteCount;
}

std::uint32_t parseLowFrame(Bytes frame, Operation* header, ByteBuffer* payload)
{
    const std::uint8_t b0 = frame[0];
    if (b0 == 8 || b0 == 9)
    {
        if (frame.size() < 9)
        {
            if (header)
                header->type = kNone;
            return 0;
        }
        const std::uint32_t count = be32(frame, 1);
        if (header)
        {
            header->ref = EcuDataRef{static_cast<std::int32_t>(be32(frame, 5)), count, 0};
            header->type = b0 == 9 ? kLongAnswer : kLongAnswerNoPayload;
            header->checksum = checksumkind::kNone;
            header->forceExtended = true;
            header->batchable = true;
            header->forceShort = false;
        }
        if (payload && b0 == 9)
            payload->assign(frame.begin() + 9, frame.end());
        return count + 9;
    }
    std::uint16_t type = kNone;
    std::uint32_t result = 0;
    if (b0 >= 0x60)
    {
        type = kRegister;
        result = std::uint32_t(frame.size());
    }
    else if (b0 >= 0x40)
    {
        result = 4;
        const bool bit4 = b0 & 0x10;
        if (b0 & 0x02)
            type = bit4 ? kNone : (b0 & 0x04) ? kStartBootRead : kStartAppRead;
        else if (b0 & 0x04)
            type = bit4 ? kStartCalWrite : kStartCalRead;
        else
            type = bit4 ? kStartFinWrite : kStartLogRead;
    }
    if (header)
        header->type = type;
    if (payload)
        payload->assign(frame.begin(), frame.end());
    return result;
}

std::uint32_t parseShortFrame(Bytes frame, Operation* header, ByteBuffer* payload)
{
    const std::uint8_t b0 = frame[0];
    const std::uint16_t type = (b0 & 0x40) ? kRead : kWrite;
    auto setHeader = [&](std::uint32_t address, std::uint32_t count)
    {
        if (!header)
            return;
        header->ref = EcuDataRef{static_cast<std::int32_t>(address), count, 0};
        header->type = type;
        header->checksum = checksumkind::kNone;
        header->forceExtended = false;
        header->batchable = true;
        header->forceShort = false;
    };
    if (frame.size() == 1)
    {
        setHeader(0xFFFFFFFF, 1);
        return 1;
    }
    if (frame.size() >= 4 &&
        std::all_of(frame.begin(), frame.begin() + 4, [](std::uint8_t b) { return b == 0xFF; }))
    {
        if (header)
            header->type = kNoAnswer;
        if (payload)
            payload->clear();
        return 4;
    }
    const std::uint32_t count = (b0 & 0x20) ? 2 : 1;
    if (payload && frame.size() > 3)
        payload->assign(frame.begin() + (count == 1 ? 3 : 2), frame.begin() + 4);
    setHeader((std::uint32_t(b0 & 0x1F) << 8) | frame[1], count);
    return 4;
}

void limitShort(const ProtocolDescriptor& d, Operation& op)
{
    if ((op.type != kRead && op.type != kWrite) || op.ref.byteCount <= 1)
        return;
    op.ref.byteCount = (op.type == kRead || d.maxWriteSize > 1) ? 2 : 1;
}

} // namespace ulvocom::frames
