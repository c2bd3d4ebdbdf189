#include "kpspages_registration.h"

#include "setup_pagetree.h"

namespace ryn
{

void registerKpsSetupPages() {}

} // namespace ryn
