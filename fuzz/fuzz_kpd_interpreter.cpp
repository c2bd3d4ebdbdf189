// The logger's program interpreter over arbitrary code and program tables: every run must end
// within its instruction budget with a result code, never outside the code or the stack, and
// end alike whether it runs decoded or from its bytes.
#include "sim_loggercore.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

class FuzzKpdMachine : public ryn::kps::FakeLoggerBase
{
public:
    // First byte: program count (table of 2-byte entries after it); the rest is the code.
    void load(const std::uint8_t* data, std::size_t size, bool decoded)
    {
        const std::size_t entries = size > 0 ? data[0] % 8 : 0;
        const std::size_t table = 1 + 2 * entries;
        m_table.assign(data + (size > 0 ? 1 : 0), data + std::min(size, table));
        m_code.assign(data + std::min(size, table), data + size);
        m_stack.assign(64, 0);
        m_core.code = m_code.data();
        m_core.codeLength = static_cast<std::uint32_t>(m_code.size());
        m_core.programTable = m_table.data();
        m_core.programCount = static_cast<std::uint16_t>(m_table.size() / 2);
        m_core.programTableKind = 8206;
        m_core.stack = m_stack.data();
        m_core.stackCapacity = static_cast<std::uint16_t>(m_stack.size());
        m_decoded.resize(m_code.size());
        if (decoded)
            setDecodeTable(m_decoded.data(), static_cast<std::uint32_t>(m_decoded.size()));
    }

    std::uint8_t readDatastore(ryn::kps::DatastoreRequest& request) override
    {
        std::memset(request.data, 0x5A, request.size);
        return 0;
    }
    std::uint8_t writeDatastore(ryn::kps::DatastoreRequest&) override { return 0; }

private:
    std::vector<std::uint8_t> m_code;
    std::vector<std::uint8_t> m_table;
    std::vector<std::uint64_t> m_stack;
    std::vector<ryn::kps::DecodedInstruction> m_decoded;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzKpdMachine bytes, decoded;
    bytes.load(data, size, false);
    decoded.load(data, size, true);
    for (std::uint16_t program = 0; program < 8; ++program)
    {
        std::uint64_t value = 0, decodedValue = 0;
        std::uint8_t type = 0, decodedType = 0;
        const std::uint8_t result = bytes.evaluateProgram(program, value, type);
        if (decoded.evaluateProgram(program, decodedValue, decodedType) != result || decodedValue != value ||
            decodedType != type)
            __builtin_trap();
    }
    return 0;
}
