#pragma once
// The protocol kinds: the 13-bit register protocol, the extended register protocol and the two
// inert placeholders.
#include "ulvocom_protocol.h"

namespace ulvocom
{

class IProtocolUlvo13bit : public IProtocol
{
public:
    void encodeCommand(const ProtocolDescriptor& d, std::vector<std::uint8_t>& out,
                       const Operation& op) const override;
    std::uint32_t parseFrame(const ProtocolDescriptor& d, Bytes frame, Operation* header,
                             ByteBuffer* payload) const override;
    bool responseIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                            int& missing) const override;
    bool commandIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                           int& missing) const override;
    std::uint32_t responseLength(const ProtocolDescriptor& d, const Operation& op) const override;
    std::uint32_t commandLength(const ProtocolDescriptor& d, const Operation& op,
                                std::uint32_t payload) const override;
    ResponseValidator responseValidator(const ProtocolDescriptor& d, const Operation& op) const override;
    void limitSize(const ProtocolDescriptor& d, Operation& op) const override;
    bool isControlCommand(const ProtocolDescriptor& d, const Operation& op) const override;
    bool usesExtendedForm(const ProtocolDescriptor& d, const Operation& op) const override;
    std::uint32_t maxAddress() const override { return 0x1FFF; }
};

class IProtocolUlvoExtended : public IProtocol
{
public:
    void encodeCommand(const ProtocolDescriptor& d, std::vector<std::uint8_t>& out,
                       const Operation& op) const override;
    std::uint32_t parseFrame(const ProtocolDescriptor& d, Bytes frame, Operation* header,
                             ByteBuffer* payload) const override;
    bool responseIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                            int& missing) const override;
    bool commandIncomplete(const ProtocolDescriptor& d, const Operation& op, Bytes received,
                           int& missing) const override;
    std::uint32_t responseLength(const ProtocolDescriptor& d, const Operation& op) const override;
    std::uint32_t commandLength(const ProtocolDescriptor& d, const Operation& op,
                                std::uint32_t payload) const override;
    ResponseValidator responseValidator(const ProtocolDescriptor& d, const Operation& op) const override;
    void limitSize(const ProtocolDescriptor& d, Operation& op) const override;
    bool isControlCommand(const ProtocolDescriptor& d, const Operation& op) const override;
    bool usesExtendedForm(const ProtocolDescriptor& d, const Operation& op) const override;
    std::uint32_t maxAddress() const override { return 0xFFFF; }
};

// Encodes nothing and answers nothing: XCP traffic does not pass through this interface.
class IProtocolXcp : public IProtocol
{
public:
    void encodeCommand(const ProtocolDescriptor&, std::vector<std::uint8_t>&, const Operation&) const override
    {
    }
    std::uint32_t decodeResponse(const ProtocolDescriptor&, Operation&, Bytes) const override { return 0; }
    std::uint32_t parseFrame(const ProtocolDescriptor&, Bytes, Operation*, ByteBuffer*) const override
    {
        return 0;
    }
    bool responseIncomplete(const ProtocolDescriptor&, const Operation&, Bytes, int&) const override
    {
        return false;
    }
    bool commandIncomplete(const ProtocolDescriptor&, const Operation&, Bytes, int&) const override
    {
        return false;
    }
    std::uint32_t responseLength(const ProtocolDescriptor&, const Operation&) const override { return 0; }
    std::uint32_t commandLength(const ProtocolDescriptor&, const Operation&, std::uint32_t) const override
    {
        return 0;
    }
    ResponseValidator responseValidator(const ProtocolDescriptor&, const Operation&) const override
    {
        return {};
    }
    void limitSize(const ProtocolDescriptor&, Operation&) const override {}
    bool isControlCommand(const ProtocolDescriptor&, const Operation&) const override { return false; }
    bool usesExtendedForm(const ProtocolDescriptor&, const Operation&) const override { return false; }
    std::uint32_t maxAddress() const override { return 0xFFFFFFFF; }
};

class IProtocolInvalid : public IProtocolXcp
{
public:
    std::uint32_t maxAddress() const override { return 0; }
};

} // namespace ulvocom
