#pragma once
// Walks one contiguous memory range as frame-sized reads or writes and gathers what the reads
// bring back.
#include "ulvocom_operation.h"
#include "ulvocom_protocol.h"

#include <cstdint>
#include <vector>

namespace ulvocom::comms
{

class MemoryRangeCursor
{
public:
    // Reads; the owner then sets the base address and sizes the buffer.
    void startRead();
    void startWrite(std::uint32_t address, std::uint32_t length, const std::uint8_t* bytes);
    // Empties the range; the direction stays.
    void reset();

    bool fillOperation(Operation& op, const ProtocolDescriptor& binding);
    void operationDone(const Operation& op);
    bool isDone() const { return m_position >= m_data.size() && m_outstanding == 0; }

    bool isReading() const { return m_reading; }
    std::uint32_t baseAddress() const { return m_base; }
    void setBaseAddress(std::uint32_t address) { m_base = address; }
    std::vector<std::uint8_t>& data() { return m_data; }
    const std::vector<std::uint8_t>& data() const { return m_data; }

private:
    bool m_reading = true;
    std::uint32_t m_base = 0;
    std::uint32_t m_position = 0;
    std::vector<std::uint8_t> m_data;
    std::int32_t m_outstanding = 0;
};

} // namespace ulvocom::comms
