#pragma once
// A KPO log as a processed-log document: one source and rate item per channel stream and one
// output with its scaling per channel, without the samples.
#include "ulvo_brindlesession.h"

namespace ryn
{

class RynKpoReader;

// Builds the document under `session`'s root, with a note naming the ECU and the local time.
void buildKpoExportDocument(const RynKpoReader& reader, Brindle5::LegacySession& session);

} // namespace ryn
