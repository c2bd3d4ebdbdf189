#pragma once
// Whether loops built for 256-bit vectors (AVX2) may run: the processor has them and they have not
// been turned off. Tests turn them off to run the baseline loops on any processor.

namespace ulvo
{

bool wideVectorsAllowed();
// Turning them on again has no effect where the processor lacks them.
void setWideVectorsAllowed(bool allowed);

} // namespace ulvo
