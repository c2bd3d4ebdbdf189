#include "logger_clockfile.h"

namespace ryn
{

ClockBytes clockBytes(const std::tm& local)
{
    return {static_cast<std::uint8_t>(local.tm_year - 100), static_cast<std::uint8_t>(local.tm_mon + 1),
            static_cast<std::uint8_t>(local.tm_mday),       static_cast<std::uint8_t>(local.tm_hour),
            static_cast<std::uint8_t>(local.tm_min),        static_cast<std::uint8_t>(local.tm_sec)};
}

ClockBytes localClockBytes()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return clockBytes(local);
}

} // namespace ryn
