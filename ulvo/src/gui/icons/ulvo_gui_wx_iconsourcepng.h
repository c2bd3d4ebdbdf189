#pragma once
// A picture compiled into the program at several scales, decoded for the scale asked for.
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_imageresources.h"

#include <memory>
#include <string>

namespace ulvo::gui::wx
{

// The catalogue keeps "png" pictures under their file name without ".png" ("tick.png" is the
// picture "tick"), as the resource table names them.
std::string pngCatalogueName(const std::string& resourceName);

class IconSourcePngResource : public IconSource
{
public:
    IconSourcePngResource(std::string resourceName, const ImageResourceCatalogue* catalogue);
    // Keeps the catalogue alive, for icons cached beyond the application that made them.
    IconSourcePngResource(std::string resourceName, std::shared_ptr<const ImageResourceCatalogue> catalogue);

    // The variant of that scale, else the nearest larger one, else the largest, resampled to the
    // scale; the null bitmap when the catalogue has no such picture. Throws std::runtime_error
    // "Invalid resource collection" without a catalogue.
    wxBitmap bitmap(int percent) override;
    String name() const override;
    // The largest variant fitted into the size, at scale factor 1.
    wxBitmap scaledInside(const wxSize& size) override;
    // The largest variant's scale, at least 100.
    int nativePercent() const override;
    // Same name in the same catalogue.
    bool equals(const IconSource& other) const override;

    const std::string& resourceName() const { return m_resourceName; }

private:
    std::string m_resourceName;
    std::shared_ptr<const ImageResourceCatalogue> m_keptCatalogue;
    const ImageResourceCatalogue* m_catalogue;
    IconBitmapCache m_cache;
};

} // namespace ulvo::gui::wx
