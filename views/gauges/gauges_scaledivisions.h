#pragma once
// Where a scale's ticks go: evenly spaced values between two ends, either a given count of them or
// the finest 1-2-5 step that keeps neighbouring ticks a minimum number of pixels apart.

namespace ryn
{

struct ScaleDivisions
{
    // The most ticks one scale gets, whatever the range and pixels ask for.
    static constexpr int kMaxCount = 1000;

    // A count of 2 or more fixes the ticks; otherwise the step is chosen from the spacing.
    ScaleDivisions(int count, double minimum, double maximum, double minimumSpacing, double pixelStart,
                   double pixelEnd);

    double step = 0;
    double minimum = 0;
    double maximum = 0;
    double minimumSpacing = 0;
    double pixelStart = 0;
    double pixelEnd = 0;
    int count = 1;
};

} // namespace ryn
