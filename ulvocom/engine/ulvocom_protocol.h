#pragma once
// Protocol objects turn operations into command frames and check and decode the answers. They are
// stateless; the per-definition limits travel in the descriptor.
#include "ulvocom_invalidprotocol.h"
#include "ulvocom_operation.h"

#include "ulvo_exception.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ulvocom
{

class IProtocol;

struct ProtocolDescriptor
{
    const IProtocol* protocol = nullptr;
    std::uint32_t maxReadSize = 0;
    std::uint32_t maxWriteSize = 0;
    // Small reads may use the 13-bit short form (extended protocol only).
    bool shortReads = true;
};

using Bytes = std::span<const std::uint8_t>;
// Takes the command bytes and the answer bytes.
using ResponseValidator = std::function<bool(Bytes command, Bytes answer)>;

// The shared descriptor of protocol kind -1 (invalid), 0 (13-bit), 1 (extended) or 2 (XCP);
// other kinds throw InvalidProtocolException.
const ProtocolDescriptor& protocolDescriptor(int kind);
// The kind whose shared descriptor carries the same protocol object, else -1.
int protocolKind(const ProtocolDescriptor& descriptor);

class IProtocol
{
public:
    virtual ~IProtocol() = default;

    virtual void encodeCommand(const ProtocolDescriptor& d, std::vector<std::uint8_t>& out,
                               const Operation& op) const = 0;
    // Replaces the operation's answer data with the frame's payload; returns parseFrame's result.
    virtual std::uint32_t decodeResponse(const ProtocolDescriptor& d, Operation& op, Bytes answer) const;
    // The bytes the frame occupies, 0 when nothing could be decoded.
    virtual std::uint32_t parseFrame(const ProtocolDescriptor& d, Bytes frame, Operation* header,
                                     ByteBuffer* payload) const = 0;
    virtual bool responseIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                                    int& missing) const = 0;
    virtual bool commandIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                                   int& missing) const = 0;
    virtual std::uint32_t responseLength(const ProtocolDescriptor& d, const Operation& op) const = 0;
    virtual std::uint32_t commandLength(const ProtocolDescriptor& d, const Operation& op,
                                        std::uint32_t payload) const = 0;
    virtual ResponseValidator responseValidator(const ProtocolDescriptor& d, const Operation& op) const = 0;
    virtual void limitSize(const ProtocolDescriptor& d, Operation& op) const = 0;
    virtual bool isControlCommand(const ProtocolDescriptor& d, const Operation& op) const = 0;
    virtual bool usesExtendedForm(const ProtocolDescriptor& d, const Operation& op) const = 0;
    virtual std::uint32_t maxAddress() const = 0;
};

// What both register protocols share: the control and block frames, the answer validators and
// the length tables.
namespace frames
{
std::uint8_t sum8(Bytes data);
std::uint8_t xorOf(Bytes data);
// Checksum bytes that follow a data block of this checksum kind.
std::uint32_t checksumBytes(std::uint8_t kind);
void appendChecksum(std::vector<std::uint8_t>& out, Bytes data, std::uint8_t kind);
// Every type except reads and writes; throws ulvo::Exception for types no frame exists for.
void encodeShared(std::vector<std::uint8_t>& out, const Operation& op);
void encodeShort(std::vector<std::uint8_t>& out, const Operation& op);
ResponseValidator sharedValidator(const Operation& op);
std::uint32_t responseLength(const Operation& op, bool extended);
std::uint32_t commandLength(const Operation& op, std::uint32_t payload, bool extended);
// The payload commandIncomplete measures against.
std::uint32_t commandPayload(const Operation& op);
// Frames starting below 0x80: long answers and status bytes.
std::uint32_t parseLowFrame(Bytes frame, Operation* header, ByteBuffer* payload);
// Frames starting from 0x80: the short form.
std::uint32_t parseShortFrame(Bytes frame, Operation* header, ByteBuffer* payload);
void limitShort(const ProtocolDescriptor& d, Operation& op);
} // namespace frames

} // namespace ulvocom
