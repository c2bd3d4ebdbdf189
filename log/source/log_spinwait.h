#pragma once

#include <chrono>
#include <emmintrin.h>

namespace ryn
{

// Spins until done() holds or spin has passed, and says whether it holds: a wait a helper ends
// within a few microseconds then costs no sleep and wake-up through the system.
template<class Done>
bool spinUntil(std::chrono::nanoseconds spin, const Done& done)
{
    // The clock is read every few pauses: a pause lasts from a few cycles to over a hundred.
    const auto until = std::chrono::steady_clock::now() + spin;
    for (int round = 0;; ++round)
    {
        if (done())
            return true;
        _mm_pause();
        if (round % 64 == 63 && std::chrono::steady_clock::now() >= until)
            return done();
    }
}

} // namespace ryn
