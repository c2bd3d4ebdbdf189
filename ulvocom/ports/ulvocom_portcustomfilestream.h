#pragma once
// The file streams a port offers for moving whole ECU files (logs, setups, firmware) in the
// ECU's own file service. Results are link result words (0 = success).
#include "ulvo_port.h"
#include "ulvo_refcount.h"

#include <cstddef>
#include <cstdint>

namespace ulvocom::comms
{

class PortCustomFileIStream : public ulvo::RCObject
{
public:
    ~PortCustomFileIStream() override = 0;

    virtual std::uint32_t open(std::uint64_t& size) = 0;
    virtual std::uint32_t seek(std::uint64_t offset) = 0;
    virtual std::uint32_t read(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                               ulvo::PortCanRunChecker& checker) = 0;
    virtual std::uint32_t cancel() = 0;
    virtual std::uint32_t close() = 0;
    virtual std::uint32_t erase(std::uint8_t& status) = 0;
    virtual bool isLogFile() const = 0;
};

class PortCustomFileOStream : public ulvo::RCObject
{
public:
    ~PortCustomFileOStream() override = 0;

    virtual std::uint32_t open(std::uint64_t totalSize, std::uint32_t& chunkSize) = 0;
    virtual std::uint32_t write(const std::uint8_t* data, std::size_t length, std::size_t& written,
                                ulvo::PortCanRunChecker& checker) = 0;
    virtual std::uint32_t abort() = 0;
    virtual std::uint32_t commit() = 0;
    virtual std::uint32_t erase(std::uint8_t& status) = 0;
    virtual bool isLogFile() const = 0;
};

inline PortCustomFileIStream::~PortCustomFileIStream() = default;
inline PortCustomFileOStream::~PortCustomFileOStream() = default;

} // namespace ulvocom::comms
