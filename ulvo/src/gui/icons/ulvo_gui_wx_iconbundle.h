#pragma once
// The bitmap bundle of an icon. Windows at 100 % ask only for the default size, so that bitmap is
// made at once and the other scales only when some window asks for another size.
#include "ulvo_icon.h"

#include <wx/bmpbndl.h>

#include <memory>

namespace ulvo::gui::wx
{

// The source's bitmaps at 100, 125, 150, 200, 300 and 400 percent, copies carrying their scale
// factors; the empty bundle when the source has none.
wxBitmapBundle iconBundleOfAllScales(IconSource& source);

class IconBitmapBundle : public wxBitmapBundleImpl
{
public:
    // `standard` is the source's bitmap at 100 %, valid and at scale factor 1.
    IconBitmapBundle(std::shared_ptr<IconSource> source, const wxBitmap& standard);

    wxSize GetDefaultSize() const override;
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override;
    wxBitmap GetBitmap(const wxSize& size) override;

private:
    const wxBitmapBundle& allScales() const;

    std::shared_ptr<IconSource> m_source;
    wxBitmap m_standard;
    mutable wxBitmapBundle m_allScales;
};

} // namespace ulvo::gui::wx
