#include "kvt_channelpages.h"

#include "setup_pagetree.h"

namespace ryn
{

void registerKvtChannelPages() {}

} // namespace ryn
