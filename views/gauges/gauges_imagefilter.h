#pragma once
// The file filter of every chooser of gauge pictures: the formats the picture check reads.
#include "ulvo_string.h"

namespace ryn
{

// Description and pattern pairs joined by "|", the descriptions translated. The file dialog lets
// each pattern match either case.
ulvo::String gaugeImageFileWildcard();

} // namespace ryn
