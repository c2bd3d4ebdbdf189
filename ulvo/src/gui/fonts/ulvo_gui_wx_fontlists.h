#pragma once
// The two lists of the font dialog: face names, each drawn as its name and a sample in the face
// itself, and the four styles, each drawn in the dialog's current face.
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_fontstyle.h"
#include "ulvo_string.h"

#include <functional>

class wxFont;

namespace ulvo::gui::wx
{

class FontFaceTraits : public ModelTraits<String>
{
public:
    FontFaceTraits();
    String getDisplayText(const String& face, int) const override { return face; }
};

class FontStyleTraits : public ModelTraits<FontStyle>
{
public:
    // The face the rows are drawn in; empty draws them in the grid's font.
    using FaceSource = std::function<String()>;

    FontStyleTraits();
    String getDisplayText(const FontStyle& style, int) const override { return fontStyleText(style); }
    void setFaceSource(FaceSource source) { m_face = std::move(source); }

private:
    FaceSource m_face;
};

using FontFaceModel = DequeModel<String, FontFaceTraits>;
using FontStyleModel = DequeModel<FontStyle, FontStyleTraits>;

// The face at 12 points in its normal style, sized to `height` pixels on the context.
wxFont fittedFaceFont(const String& face, int weight, int style, int height, const wxDC& dc);

} // namespace ulvo::gui::wx
