#pragma once
// The VOREX3 loggers: processed as the RK3 family, with the setup document held in an
// enciphered, compressed "VOREX001" container.
#include "loggers_rk3processor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

using ContainerKey = std::array<std::uint8_t, 32>;

// The constant block the container key is derived from: the setting "loggers/vorex_container_key"
// (shared with the setup exporter), its built-in default until start-up sets it. Never logged.
const ContainerKey& containerKeyBlock();
void setContainerKeyBlock(const ContainerKey& block);
// SHA-1 of the salt and the block; key byte i is block byte i XOR digest byte i mod 20.
ContainerKey deriveContainerKey(const std::array<std::uint8_t, 16>& salt,
                                const ContainerKey& block = containerKeyBlock());

struct SourceKindMap
{
    std::uint64_t kind3Count = 0;
    std::vector<std::uint32_t> kind3Sources;
    std::vector<std::uint32_t> kinds;
    std::vector<std::uint32_t> kind3Ordinals;
};

void buildSourceKindMap(SourceKindMap& map, BL5_Item parent);

class VOREX3Processor : public RK3ProcessorBase
{
public:
    static constexpr std::size_t kMaxDocument = std::size_t{16} << 20;

    VOREX3Processor() : RK3ProcessorBase(31) {}

    void readSetupDocument(const std::vector<std::uint8_t>& binary,
                           std::vector<std::uint8_t>& document) override;
};

} // namespace ryn
