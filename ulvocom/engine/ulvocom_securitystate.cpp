#include "ulvocom_securitystate.h"

#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include <numeric>

namespace ulvocom::comms
{

void SecurityState::reset()
{
    std::iota(byteOrder.begin(), byteOrder.end(), std::uint8_t(0));
    mask = ~std::uint64_t(0);
    statusRef = {};
}

void SecurityState::setDefinition(const Ort* definition)
{
    reset();
    if (const Parameter* item = definition ? definition->findParameter("SECSTAT") : nullptr)
        statusRef = item->dataRef();
}

} // namespace ulvocom::comms
