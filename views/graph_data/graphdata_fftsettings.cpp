/*
 * Loads and stores the FFT settings with one routine per direction-neutral archive, so reading and
 * writing share names and order; each axis scale is a child object.
 */
#include "graphdata_fftsettings.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

void AxisScale::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"is_user_scale", is_user_scale);
    archive.namedValue(L"is_logarithmic", is_logarithmic);
    archive.serializeObjectChild(L"user_range", user_range);
    if (archive.isLoading())
        changed = true;
}

void FFTSettings::serialize(ulvo::Archive& archive)
{
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"channel"))
            archive.namedValue(L"name", channel);
    }
    archive.serializeObjectChild(L"x_scale", x_scale);
    archive.serializeObjectChild(L"y_scale", y_scale);
    archive.namedValue(L"window_data", window_data);
    archive.namedValue(L"overlap", overlap);
    // Clamping alone would let NaN through, so a loaded value that is not finite becomes 1.0; 250
    // becomes 100 and -3 becomes 0.
    if (archive.namedValue(L"smoothing", smoothing) && archive.isLoading())
        smoothing = std::isfinite(smoothing) ? std::clamp(smoothing, 0.0, kMaxSmoothing) : 1.0;
}

} // namespace ryn
