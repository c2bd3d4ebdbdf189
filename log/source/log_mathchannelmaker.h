#pragma once
// Maths channels are built by the maths engine, which lies above the data sources: it installs
// its maker here once at start-up, and the sources make their maths channels through it.
#include "log_channel.h"

namespace ryn
{

using MathChannelMaker = LogChannelPtr (*)(const LogChannelInfoPtr& definition, LogDataSource* source);

// Replaces the maker; null uninstalls it.
void installMathChannelMaker(MathChannelMaker maker);
// A maths channel over a copy of the definition; null while no maker is installed.
LogChannelPtr makeMathChannel(const LogChannelInfoPtr& definition, LogDataSource* source);

} // namespace ryn
