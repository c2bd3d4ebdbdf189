/*
 * Holds icon pictures as bitmaps and resamples them when a scale is asked for that they do not
 * have. Scaled and multi-bitmap sources remember only their last resampled result, while equality
 * rests on SHA-1 digests computed on first use. ICO images are sorted, given a percentage relative
 * to a base size and stored through IconSourceBitmaps::add(), which keeps entries in ascending
 * order for the lookups.
 */
#include "ulvo_gui_wx_iconsources.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_iconbitmaps.h"
#include "ulvo_gui_wx_icoreader.h"

#include <wx/image.h>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace ulvo::gui::wx
{

bool IconSourceFixed::equals(const IconSource& other) const
{
    return typeid(other) == typeid(*this) && static_cast<const IconSourceFixed&>(other).digest() == digest();
}

const String& IconSourceFixed::digest() const
{
    // An empty string means not computed yet, which works because a finished digest is not empty.
    if (m_digest.empty())
        m_digest = BitmapDigest(m_bitmap);
    return m_digest;
}

IconSourceScaled::IconSourceScaled(const wxBitmap& bitmap, int nativePercent)
    : m_bitmap(bitmap), m_nativePercent(nativePercent > 0 ? nativePercent : 100)
{
}

wxBitmap IconSourceScaled::bitmap(int percent)
{
    if (percent == m_nativePercent)
        return m_bitmap;
    if (percent != m_cache.percent)
        m_cache = {percent, RescaleBitmap(m_bitmap, m_nativePercent, percent)};
    return m_cache.bitmap;
}

// Expresses the fit as a rescale of the longer side: 32 x 16 into 16 x 16 gives a fit of 0.5, so
// 32 goes to 16 and the result is 16 x 8. The cast truncates, which favours a slightly smaller
// picture over one that sticks out.
wxBitmap IconSourceScaled::scaledInside(const wxSize& size)
{
    if (!m_bitmap.IsOk())
        return wxBitmap();
    const int width = m_bitmap.GetWidth();
    const int height = m_bitmap.GetHeight();
    const int largest = std::max(width, height);
    const double fit = std::min(double(size.GetWidth()) / width, double(size.GetHeight()) / height);
    // A size before layout may be 0 x 0: the rescale then gives the null bitmap.
    return RescaleBitmap(m_bitmap, largest, static_cast<int>(fit * largest));
}

bool IconSourceScaled::equals(const IconSource& other) const
{
    return typeid(other) == typeid(*this) && static_cast<const IconSourceScaled&>(other).digest() == digest();
}

const String& IconSourceScaled::digest() const
{
    if (m_digest.empty())
    {
        hash::Sha1 sha;
        // The native scale is part of the identity: equal pixels meant for 100 and 200 % are
        // different icons.
        hashInt32(sha, m_nativePercent);
        hashBitmapPixels(sha, m_bitmap);
        m_digest = finalHexDigest(sha);
    }
    return m_digest;
}

void IconSourceBitmaps::add(int percent, const wxBitmap& bitmap)
{
    // Both were derived from the old entries; a kept cache could go on returning a resampled
    // bitmap for a scale that now has its own entry.
    m_cache = IconBitmapCache();
    m_digest.clear();
    // Finds the first entry not below the scale, which is either the one to replace or the place
    // to insert, so the order holds and back() is the largest.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), percent,
                                     [](const Entry& entry, int value) { return entry.percent < value; });
    if (at != m_entries.end() && at->percent == percent)
        at->bitmap = bitmap;
    else
        m_entries.insert(at, Entry{percent, bitmap});
}

wxBitmap IconSourceBitmaps::bitmap(int percent)
{
    if (percent == m_cache.percent)
        return m_cache.bitmap;
    for (const Entry& entry : m_entries)
    {
        if (entry.percent == percent)
            return entry.bitmap;
    }
    if (m_entries.empty())
        return wxBitmap();
    const Entry& largest = m_entries.back();
    wxBitmap result;
    if (largest.bitmap.IsOk() && largest.percent > 0)
    {
        // Multiplied before dividing, in 64 bits, to keep precision without overflow: a 48 pixel
        // entry for 300 % asked for 125 % gives 125 * 48 / 300 = 20. A result under one pixel is
        // left as the null bitmap.
        const long long width = static_cast<long long>(percent) * largest.bitmap.GetWidth() / largest.percent;
        const long long height =
            static_cast<long long>(percent) * largest.bitmap.GetHeight() / largest.percent;
        if (width >= 1 && height >= 1)
        {
            wxImage image = largest.bitmap.ConvertToImage();
            image.Rescale(static_cast<int>(width), static_cast<int>(height), wxIMAGE_QUALITY_HIGH);
            result = wxBitmap(image);
        }
    }
    m_cache = {percent, result};
    return result;
}

wxBitmap IconSourceBitmaps::scaledInside(const wxSize&)
{
    throw Exception("IconSourceBitmaps::scaledInside not implemented");
}

int IconSourceBitmaps::nativePercent() const
{
    return m_entries.empty() ? 100 : std::max(100, m_entries.back().percent);
}

bool IconSourceBitmaps::equals(const IconSource& other) const
{
    // The cast accepts derived classes, so an ICO source can equal a plain set of bitmaps.
    const auto* bitmaps = dynamic_cast<const IconSourceBitmaps*>(&other);
    return bitmaps && bitmaps->m_entries.size() == m_entries.size() && bitmaps->digest() == digest();
}

const String& IconSourceBitmaps::digest() const
{
    if (m_digest.empty())
    {
        hash::Sha1 sha;
        for (const Entry& entry : m_entries)
        {
            hashInt32(sha, entry.percent);
            hashBitmapPixels(sha, entry.bitmap);
        }
        m_digest = finalHexDigest(sha);
    }
    return m_digest;
}

IconSourceIco::IconSourceIco(std::vector<unsigned char> bytes, int baseSize) : m_bytes(std::move(bytes))
{
    // Reads from the member, since the parameter's content has already been moved there.
    addImages(ReadIcoFile(m_bytes.data(), m_bytes.size()), baseSize);
}

IconSourceIco::IconSourceIco(std::vector<wxBitmap> images, int baseSize)
{
    addImages(std::move(images), baseSize);
}

void IconSourceIco::addImages(std::vector<wxBitmap> images, int baseSize)
{
    // Sorting puts the smallest image first, where the base size is taken from. Among images of
    // equal width the file's order is kept, and the last one wins because add() replaces the entry
    // of the same scale.
    std::stable_sort(images.begin(), images.end(),
                     [](const wxBitmap& left, const wxBitmap& right)
                     { return left.GetWidth() < right.GetWidth(); });
    // A base of 0 would divide by zero: it counts as none.
    if (baseSize > 0)
        m_baseSize = baseSize;
    else if (!images.empty() && images.front().GetWidth() > 0)
        m_baseSize = images.front().GetWidth();
    for (wxBitmap& image : images)
    {
        // With a base of 16, widths 16, 24 and 48 become 100, 150 and 300 percent.
        const int percent = image.GetWidth() * 100 / m_baseSize;
        image.SetScaleFactor(percent / 100.0);
        add(percent, image);
    }
}

bool IconSourceIco::equals(const IconSource& other) const
{
    // Sources built from bitmaps have no bytes: their pixels decide.
    const auto* ico = dynamic_cast<const IconSourceIco*>(&other);
    if (ico && !ico->m_bytes.empty() && !m_bytes.empty())
        return ico->m_baseSize == m_baseSize && ico->m_bytes == m_bytes;
    return IconSourceBitmaps::equals(other);
}

} // namespace ulvo::gui::wx
