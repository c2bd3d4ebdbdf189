#pragma once
// What the engine knows of the ECU's security, filled from the loaded definition: whether it can
// be locked, how to read "SECSTAT", which bytes a locked ECU refuses to give, and whether the
// security request found it locked.
#include "ulvocom_rawfieldcodec.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ulvocom
{
class Ort;
}

namespace ulvocom::comms
{

struct SecurityState
{
    SecurityState() { reset(); }

    void reset();
    void setDefinition(const Ort* definition);
    bool hasStatus() const { return codec.type != 0; }

    bool securable = false;
    std::atomic<std::uint8_t> secured{0};
    LogFieldCodec codec;
    std::vector<EcuDataRef> probes;
};

} // namespace ulvocom::comms
