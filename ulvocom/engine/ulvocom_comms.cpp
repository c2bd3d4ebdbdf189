#include "ulvocom_comms.h"

namespace ulvocom
{

Comms::~Comms() = default;

} // namespace ulvocom
