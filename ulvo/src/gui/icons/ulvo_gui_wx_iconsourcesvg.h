#pragma once
// Vector icons: SVG text, or one path of SVG path data in a colour, drawn at any scale.
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_gui_wx_svgimage.h"

#include <wx/colour.h>

#include <memory>
#include <string>

namespace ulvo::gui::wx
{

class IconSourceSvg : public IconSource
{
public:
    // A base size of -1 draws the picture at its own size; another base size scales the
    // document box's width to it. `text` is the SVG the image stands for.
    IconSourceSvg(std::unique_ptr<SvgImage> image, int baseSize, std::string text);
    // Throws Exception with the reader's message.
    static std::shared_ptr<IconSourceSvg> fromText(const std::string& text, int baseSize);

    // The null bitmap when the picture would be under one pixel.
    wxBitmap bitmap(int percent) override;
    // The picture at its own size centred in the size, with the fitting scale as scale factor.
    wxBitmap scaledInside(const wxSize& size) override;
    // Same base size and SVG text.
    bool equals(const IconSource& other) const override;

    int baseSize() const { return m_baseSize; }
    const std::string& sourceText() const { return m_text; }

private:
    // Of the document box's width (1 without base size).
    double baseScale(const SvgBounds& box) const;

    std::unique_ptr<SvgImage> m_image;
    int m_baseSize;
    std::string m_text;
    IconBitmapCache m_cache;
};

// One path filled with the colour, in the document box (x, y, width, height). Shorter forms use
// the box 0, 0, 16, 16 and the system colour "ButtonText".
Icon IconFromSvgPath(const char* pathData, const wxColour& colour, const SvgBounds& box);
Icon IconFromSvgPath(const char* pathData, const wxColour& colour);
Icon IconFromSvgPath(const char* pathData);

// A 32-bit bitmap with every pixel transparent; the null bitmap under one pixel.
wxBitmap transparentIconBitmap(int width, int height);

} // namespace ulvo::gui::wx
