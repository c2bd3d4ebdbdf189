/*
 * Serves a compiled-in PNG picture at a requested scale: the catalogue picks a variant, DecodePng
 * unpacks it and RescaleBitmap adjusts it if its scale differs. The last result is cached with its
 * percentage. Fitting into a size starts from the largest variant and borrows IconSourceScaled for
 * the arithmetic.
 */
#include "ulvo_gui_wx_iconsourcepng.h"

#include "ulvo_gui_wx_iconbitmaps.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace ulvo::gui::wx
{

namespace
{

const char kPngType[] = "png";

} // namespace

std::string pngCatalogueName(const std::string& resourceName)
{
    const std::string suffix = ".png";
    // The strict comparison leaves a bare ".png" as it is instead of producing an empty name.
    if (resourceName.size() > suffix.size() && resourceName.ends_with(suffix))
        return resourceName.substr(0, resourceName.size() - suffix.size());
    return resourceName;
}

IconSourcePngResource::IconSourcePngResource(std::string resourceName,
                                             const ImageResourceCatalogue* catalogue)
    : m_resourceName(std::move(resourceName)), m_catalogue(catalogue)
{
}

// The raw pointer is taken from the member, as the parameter has been moved from by then. This
// relies on m_keptCatalogue being declared before m_catalogue.
IconSourcePngResource::IconSourcePngResource(std::string resourceName,
                                             std::shared_ptr<const ImageResourceCatalogue> catalogue)
    : m_resourceName(std::move(resourceName)), m_keptCatalogue(std::move(catalogue)),
      m_catalogue(m_keptCatalogue.get())
{
}

wxBitmap IconSourcePngResource::bitmap(int percent)
{
    if (!m_catalogue)
        throw std::runtime_error("Invalid resource collection");
    if (percent == m_cache.percent)
        return m_cache.bitmap;
    wxBitmap result;
    const ImageResource* variant = m_catalogue->best(kPngType, pngCatalogueName(m_resourceName), percent);
    if (variant && DecodePng(variant->data, static_cast<std::size_t>(variant->size), result))
    {
        result.SetScaleFactor(percent / 100.0);
        if (variant->scale != percent)
            result = RescaleBitmap(result, variant->scale, percent);
    }
    else
    {
        result = wxBitmap();
    }
    // Failures are cached as well, so a missing picture is not looked up again for the same scale.
    m_cache = {percent, result};
    return result;
}

String IconSourcePngResource::name() const
{
    return fromUtf8(m_resourceName.c_str());
}

wxBitmap IconSourcePngResource::scaledInside(const wxSize& size)
{
    wxBitmap fitted = IconSourceScaled(bitmap(nativePercent())).scaledInside(size);
    // The fitting passes pixels as the rescale's target, so a 16 pixel result would otherwise
    // carry the factor 0.16.
    if (fitted.IsOk())
        fitted.SetScaleFactor(1.0);
    return fitted;
}

int IconSourcePngResource::nativePercent() const
{
    const std::vector<ImageResource>* variants =
        m_catalogue ? m_catalogue->find(kPngType, pngCatalogueName(m_resourceName)) : nullptr;
    if (!variants || variants->empty())
        return 100;
    // Relies on the catalogue listing variants by ascending scale.
    return std::max(100, variants->back().scale);
}

bool IconSourcePngResource::equals(const IconSource& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& png = static_cast<const IconSourcePngResource&>(other);
    // Catalogues are compared by address, whether or not this source keeps its catalogue alive.
    return png.m_resourceName == m_resourceName && png.m_catalogue == m_catalogue;
}

} // namespace ulvo::gui::wx
