/*
 * Builds wxWidgets bitmap bundles from an icon source, deferring the work for scales that may not
 * be needed. IconBitmapBundle answers requests for the 100 % size from one stored bitmap; another
 * size goes through allScales(), which on first use has the source render its six scales and keeps
 * the resulting bundle.
 */
#include "ulvo_gui_wx_iconbundle.h"

#include <wx/image.h>

#include <array>
#include <utility>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// A copy: the source keeps its own bitmap untouched.
wxBitmap bundleCopyAtScale(const wxBitmap& bitmap, int percent)
{
    // The detour through an image gives the copy pixel data of its own; a plain wxBitmap copy
    // shares it with the source.
    wxBitmap copy(bitmap.ConvertToImage());
    copy.SetScaleFactor(percent / 100.0);
    return copy;
}

} // namespace

wxBitmapBundle iconBundleOfAllScales(IconSource& source)
{
    static constexpr std::array<int, 6> percents = {100, 125, 150, 200, 300, 400};
    wxVector<wxBitmap> bitmaps;
    for (const int percent : percents)
    {
        const wxBitmap bitmap = source.bitmap(percent);
        if (bitmap.IsOk())
            bitmaps.push_back(bundleCopyAtScale(bitmap, percent));
    }
    return bitmaps.empty() ? wxBitmapBundle() : wxBitmapBundle::FromBitmaps(bitmaps);
}

IconBitmapBundle::IconBitmapBundle(std::shared_ptr<IconSource> source, const wxBitmap& standard)
    : m_source(std::move(source)), m_standard(bundleCopyAtScale(standard, 100))
{
}

wxSize IconBitmapBundle::GetDefaultSize() const
{
    return m_standard.GetSize();
}

wxSize IconBitmapBundle::GetPreferredBitmapSizeAtScale(double scale) const
{
    if (scale == 1.0)
        return GetDefaultSize();
    return allScales().GetPreferredBitmapSizeAtScale(scale);
}

wxBitmap IconBitmapBundle::GetBitmap(const wxSize& size)
{
    if (size == m_standard.GetSize())
        return m_standard;
    return allScales().GetBitmap(size);
}

const wxBitmapBundle& IconBitmapBundle::allScales() const
{
    // A source without bitmaps leaves this bundle empty, so the next call asks the source again.
    if (!m_allScales.IsOk())
        m_allScales = iconBundleOfAllScales(*m_source);
    return m_allScales;
}

} // namespace ulvo::gui::wx
