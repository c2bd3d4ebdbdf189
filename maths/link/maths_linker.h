#pragma once
// Ties a built maths program to the logs it reads: binds every channel the script names to a
// reader of its layer, chooses the time base (resampling onto a synthetic one where asked),
// aligns the layers, converts units, optimises and binds the machine's handlers.
#include "maths_channellink.h"
#include "maths_program.h"

namespace ryn
{

// Layer mode for layers placed by distance; any other aligns them by time.
constexpr int kMathLayersByDistance = 1;

// False when a channel the script reads could not be compiled (the owner tries again later);
// raises MathVMException for every other failure. Either way the program is left as built, ready
// to be linked again. `owner` may be null.
bool linkMathProgram(MathProgram& program, const std::vector<MathLayerRecord>& layers, LogChannel* owner,
                     int layerMode);

// The link of a linked program; null for one that is not linked to channels.
MathChannelLink* mathChannelLink(const MathProgram& program);

} // namespace ryn
