#pragma once
// What the engine knows of the ECU's security: where "SECSTAT" lives and whether the ECU said it
// is secured. The security request fills it.
#include "ulvocom_ecudataref.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ulvocom
{
class Ort;
}

namespace ulvocom::comms
{

struct SecurityState
{
    SecurityState() { reset(); }

    // Identity byte order, mask all ones, no item.
    void reset();
    void setDefinition(const Ort* definition);

    std::array<std::uint8_t, 8> byteOrder{};
    std::uint64_t mask = ~std::uint64_t(0);
    EcuDataRef statusRef;
    std::atomic<std::uint8_t> secured{0};
};

} // namespace ulvocom::comms
