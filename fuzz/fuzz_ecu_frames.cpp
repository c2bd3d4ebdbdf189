// ECU answers as they arrive off the wire: every frame decoder and answer check of both register
// protocols must survive any bytes.
#include "ulvocom_protocols.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ulvocom;
    if (size < 4)
        return 0;
    // The first bytes pick the operation the answer is checked against.
    Operation op;
    op.type = std::uint16_t(data[0] % 42);
    op.checksum = data[1] % 6;
    op.ref.byteCount = 1u << (data[2] % 9);
    op.setAddress(std::uint32_t(data[3]) << 8);
    op.extra = static_cast<unsigned int>(data[2] >> 4);
    const Bytes frame(data + 4, size - 4);
    for (int kind : {0, 1})
    {
        const auto& d = protocolDescriptor(kind);
        Operation header;
        ByteBuffer payload;
        d.protocol->parseFrame(d, frame, &header, &payload);
        d.protocol->decodeResponse(d, op, frame);
        int missing = 0;
        d.protocol->responseIncomplete(d, op, frame, missing);
        d.protocol->commandIncomplete(d, op, frame, missing);
        if (const auto validate = d.protocol->responseValidator(d, op))
        {
            std::vector<std::uint8_t> command;
            try
            {
                d.protocol->encodeCommand(d, command, op);
            }
            catch (...)
            {
                command.assign(frame.begin(), frame.end());
            }
            validate(command, frame);
            validate(frame, frame);
        }
    }
    return 0;
}
