#pragma once
// Which factory stands for a device the detector reported, and the unbound factories that turn
// raw files into a log without any logger attached.
#include "logger_loggerfactory.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

enum class LoggerFamily
{
    None,
    Rk1,
    Display,
    Rk2,
    Mz90,
};

// By the USB product code of the maker's devices; drives and Ethernet devices (code 0) are
// decided from their location.
LoggerFamily loggerFamilyOf(std::uint16_t code);
// Empty when the device has gone or is no logger the program can talk to.
ulvo::RCPtr<const LoggerFactory> factoryFor(std::uint16_t code, const ulvo::String& location);
// Empty for a logger type code without raw processing.
ulvo::RCPtr<const LoggerFactory> processingFactoryFor(std::int32_t loggerType, const ulvo::String& source);

} // namespace ryn
