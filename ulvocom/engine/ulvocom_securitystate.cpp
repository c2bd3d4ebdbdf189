#include "ulvocom_securitystate.h"

#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"

#include <algorithm>

namespace ulvocom::comms
{

namespace
{

// The end of the unsecured page holding the address, or the address itself outside them.
std::uint64_t pastUnsecured(const Ort& definition, std::uint64_t address)
{
    for (const EcuDataRef& page : definition.unsecurePages())
        if (address >= page.start() && address < page.end())
            return page.end();
    return address;
}

// The region's first byte a locked ECU refuses, if any.
bool lockedByteOf(const Ort& definition, const Region& region, EcuDataRef& probe)
{
    const EcuDataRef start = region.start();
    std::uint64_t a = start.start();
    while (a < region.endAddress())
    {
        const std::uint64_t next = pastUnsecured(definition, a);
        if (next == a)
        {
            probe = EcuDataRef{std::int32_t(a), 1, start.page};
            return true;
        }
        a = next;
    }
    return false;
}

void addRegionProbe(const Ort& definition, const EcuDataRef& first, std::vector<EcuDataRef>& probes)
{
    std::vector<const Region*> order;
    const Region* holder = first.hasAddress() ? definition.findRegionForAddress(first) : nullptr;
    if (holder)
        order.push_back(holder);
    for (const auto& region : definition.regions())
        if (region.get() != holder)
            order.push_back(region.get());
    for (const Region* region : order)
    {
        EcuDataRef probe;
        if (lockedByteOf(definition, *region, probe))
        {
            probes.push_back(probe);
            return;
        }
    }
}

bool overlap(const EcuDataRef& a, const EcuDataRef& b)
{
    return a.page == b.page && a.start() < b.end() && b.start() < a.end();
}

} // namespace

void SecurityState::reset()
{
    securable = false;
    secured = 0;
    codec.reset();
    probes.clear();
}

void SecurityState::setDefinition(const Ort* definition)
{
    reset();
    if (!definition)
        return;
    if (const Parameter* item = definition->findParameter("SECSTAT"))
        codec = RawFieldCodec::fromItem(*item);
    const EcuDataRef first = definition->security().at(0).dataRef();
    if (first.hasAddress())
        probes.push_back(EcuDataRef{first.address, first.byteCount, first.page});
    addRegionProbe(*definition, first, probes);
    if (hasStatus() && std::any_of(probes.begin(), probes.end(),
                                   [this](const EcuDataRef& p) { return overlap(p, codec.ref); }))
        codec.reset();
    securable = definition->hasSecurity();
}

} // namespace ulvocom::comms
