#pragma once
// The gauge that shows a still picture over a background colour: a logo, a photo, a track
// sketch. It reads no channel. Pictures come from files, are shared through the project's image
// store by path, and are stretched to the gauge or placed by its alignment.
#include "gauges_alignment.h"
#include "gauges_gauge.h"

#include "ulvo_guarded.h"

#include <wx/bitmap.h>

#include <cstdint>
#include <memory>

class wxDC;

namespace ryn
{

class BitmapViewConfigDialog;

class BitmapGauge : public Gauge
{
public:
    // Centred both ways.
    static constexpr std::uint8_t kInitialAlignment = 5;

    explicit BitmapGauge(AppPanel* owner);
    ~BitmapGauge() override;

    // The base keys, then "stretch", "fixed_aspect" and "align".
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName&, const ChannelName&) override {}
    void refresh() override;
    void refreshConfigDialog() override;

    // Paints into the gauge's rectangle of `dc`, which may already hold a bitmap.
    void paint(wxDC& dc, const GaugeDrawFlags& flags);

    // Clears the filename, which callers set again.
    void setImage(std::shared_ptr<wxBitmap> image);
    // Empty clears the picture. A failed load reports the resolved path and keeps the picture.
    void setImageFilename(const ulvo::String& path);
    void setBackgroundColour(const ulvo::gui::wx::SmartColour& colour);
    void setStretch(bool stretch);
    void setFixedAspect(bool fixedAspect);
    void setAlignment(std::uint8_t alignment);
    void setHorizontalAlignment(Alignment::Value value);
    void setVerticalAlignment(Alignment::Value value);

    const std::shared_ptr<wxBitmap>& image() const { return m_image; }
    const ulvo::String& imageFilename() const { return m_imageFilename; }
    const ulvo::gui::wx::SmartColour& backgroundColour() const { return m_backgroundColour; }
    bool stretch() const { return m_stretch; }
    bool fixedAspect() const { return m_fixedAspect; }
    std::uint8_t alignment() const { return m_alignment; }
    BitmapViewConfigDialog* configDialog() const { return m_configDialog.get(); }

    // What a picture of `image` size is stretched to in a rectangle of `area` size: the whole
    // area, or with a fixed aspect the largest size of the picture's shape, at least 1 on a side.
    static wxSize stretchedSize(const wxSize& image, const wxSize& area, bool fixedAspect);

private:
    void loadImage(const ulvo::String& path, const ulvo::String& resolved);
    void reportImageError(const wchar_t* format, const ulvo::String& path);
    // The bitmap to place: the picture, or its copy resampled to the stretched size.
    const wxBitmap* bitmapToDraw();
    void markChanged();

    std::shared_ptr<wxBitmap> m_image;
    wxBitmap m_scaled;
    ulvo::String m_imageFilename;
    ulvo::gui::wx::SmartColour m_backgroundColour;
    bool m_stretch = false;
    bool m_fixedAspect = true;
    std::uint8_t m_alignment = kInitialAlignment;
    ulvo::GuardedPtr<BitmapViewConfigDialog> m_configDialog;
};

} // namespace ryn
