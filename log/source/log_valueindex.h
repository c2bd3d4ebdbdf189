#pragma once
// The coarse value index of a channel whose values do not fall: pairs of a value and a sample
// index at regular sample steps, so that a value search can start near its target.
#include "log_channel.h"

namespace ryn
{

// Empties `index`, then fills it from the channel's samples: nothing below 64 samples, else one
// entry per n / 64 samples (1024 entries above 65599 samples), stopping at the first fall of
// the values or at the end of the data.
void buildValueIndex(ValueIndex& index, const LogChannelPtr& channel);

} // namespace ryn
