#pragma once
// Gauge texts go through the AGG text renderer in the toolkit font a gauge chose: a point size
// becomes pixels at the layout resolution, so a fitted font measures exactly what is drawn.
#include "ulvo_aggtextrenderer.h"
#include "ulvo_gui_fittedfont.h"

namespace ryn
{

// The style that draws `font` at its point size.
ulvo::gui::AggTextStyle aggTextStyleOf(const wxFont& font, int pixelsPerInch);

class AggTextMeasurer final : public ulvo::gui::IFontMeasurer
{
public:
    AggTextMeasurer(ulvo::gui::AggTextRenderer& text, int pixelsPerInch)
        : m_text(text), m_pixelsPerInch(pixelsPerInch)
    {
    }

    int verticalPixelsPerInch() const override { return m_pixelsPerInch; }
    // Nothing is measured, and the extent is empty, when no font file serves the font.
    wxSize textExtent(const wxFont& font, const wxString& text) override;

private:
    ulvo::gui::AggTextRenderer& m_text;
    int m_pixelsPerInch;
};

} // namespace ryn
