#pragma once
// Sources that wrap another source: a resource name for a picture shown unchanged, the dark
// theme's inverted picture, one colour for every pixel, and a coloured background. A wrapper of
// the empty icon gives the null bitmap.
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_smartcolour.h"

#include <wx/colour.h>

#include <memory>

namespace ulvo::gui::wx
{

class IconSourceResource : public IconSource
{
public:
    IconSourceResource(std::shared_ptr<IconSource> inner, const String& name);

    wxBitmap bitmap(int percent) override;
    String name() const override { return m_name; }
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override;
    bool equals(const IconSource& other) const override;

    const std::shared_ptr<IconSource>& inner() const { return m_inner; }

private:
    std::shared_ptr<IconSource> m_inner;
    String m_name;
};

// Answers from the base, or from its inverted lightness while the dark theme runs.
class IconSourceAutoTheme : public IconSource
{
public:
    explicit IconSourceAutoTheme(std::shared_ptr<IconSource> base);

    wxBitmap bitmap(int percent) override;
    String name() const override;
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override;
    bool equals(const IconSource& other) const override;

    const std::shared_ptr<IconSource>& base() const { return m_base; }

private:
    IconSource* current();

    std::shared_ptr<IconSource> m_base;
    std::shared_ptr<IconSource> m_dark;
};

class IconSourceInvertLightness : public IconSource
{
public:
    explicit IconSourceInvertLightness(std::shared_ptr<IconSource> inner);

    wxBitmap bitmap(int percent) override;
    // Throws Exception.
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override;
    bool equals(const IconSource& other) const override;

private:
    std::shared_ptr<IconSource> m_inner;
    IconBitmapCache m_cache;
};

class IconSourceColourized : public IconSource
{
public:
    IconSourceColourized(std::shared_ptr<IconSource> inner, const wxColour& colour);

    wxBitmap bitmap(int percent) override;
    // Throws Exception.
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override;
    bool equals(const IconSource& other) const override;

    const std::shared_ptr<IconSource>& inner() const { return m_inner; }
    const wxColour& colour() const { return m_colour; }

private:
    std::shared_ptr<IconSource> m_inner;
    wxColour m_colour;
    IconBitmapCache m_cache;
};

// The picture over a filled rectangle with an optional outline; the border width is in pixels
// at 96 DPI.
class IconSourceBackground : public IconSource
{
public:
    IconSourceBackground(std::shared_ptr<IconSource> inner, const SmartColour& fill,
                         const SmartColour& border, int borderWidth);

    wxBitmap bitmap(int percent) override;
    // Throws Exception.
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override;
    bool equals(const IconSource& other) const override;

private:
    std::shared_ptr<IconSource> m_inner;
    SmartColour m_fill;
    SmartColour m_border;
    int m_borderWidth;
    IconBitmapCache m_cache;
};

Icon ColourizedIcon(const Icon& icon, const wxColour& colour);
// In the system colour "GrayText"; the empty icon stays empty.
Icon DisabledIcon(const Icon& icon);
Icon IconOnBackground(const Icon& icon, const wxColour& colour);
// On the colour a tenth of the way from "ButtonFace" to "ButtonText".
Icon IconOnButtonTint(const Icon& icon);

// An icon shown in one colour, keeping the last bitmap it made.
class TintedIcon
{
public:
    TintedIcon() = default;
    TintedIcon(const Icon& icon, const wxColour& tint) : m_icon(icon), m_tint(tint) {}

    wxBitmap getBitmap(wxWindow* window);
    const Icon& icon() const { return m_icon; }
    const wxColour& tint() const { return m_tint; }

private:
    Icon m_icon;
    wxColour m_tint;
    IconBitmapCache m_cache;
};

} // namespace ulvo::gui::wx
