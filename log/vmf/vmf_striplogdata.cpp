#include "vmf_striplogdata.h"

#include "vmf_ids.h"

namespace ryn
{

void stripLogData(Brindle5::Session& session, std::uint16_t tid)
{
    BL5_Item logger = BL5_getItem(BL5_getRoot(session.handle()), tid, 0);
    if (logger == nullptr)
        return;
    BL5_deleteItems(logger, vmf::kTidMarker);
    BL5_deleteItems(logger, vmf::kTidData);
}

} // namespace ryn
