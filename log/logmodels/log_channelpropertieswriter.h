#pragma once
// Channel-property records written straight into the document of an XML archive that is saving,
// as the archive's own transfers write them: the same elements, attributes and texts in the same
// order, without a call through the archive per value.
#include "log_channelproperties.h"

namespace ryn
{

// The map's "item" records inside the open element; false, nothing written, when the archive is
// no XML archive writing text there.
bool writeChannelPropertiesXml(ulvo::Archive& archive, const ChannelPropertiesMap& map);

} // namespace ryn
