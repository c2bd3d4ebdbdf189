#pragma once
// The font a user chose for a gauge, view or label: a font, or the program's default face, with
// its own weight and slant or those of the font in use; and the font fitting that the choosers
// and renderers share.
#include "ulvo_gui_wx_fontstyle.h"
#include "ulvo_string.h"

#include <wx/font.h>

class wxDC;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

class FontSelection
{
public:
    // The face and size; may be invalid, which stands for the default font.
    wxFont font;
    bool defaultFace = true;
    bool defaultStyle = true;
    int weight = wxFONTWEIGHT_NORMAL;
    int style = wxFONTSTYLE_NORMAL;

    // The font to draw with, given the font that "default" stands for.
    wxFont resolve(const wxFont& defaultFont) const;
    wxFont toFont(const wxFont& defaultFont) const { return resolve(defaultFont); }
    // "Face (Style)", after "Default: " when the default face is in use.
    String describe(const wxFont& defaultFont) const;
    // Both directions. A face that is not installed falls back to the default face with a
    // warning on the archive's message channel.
    void serialize(Archive& archive);

    bool operator==(const FontSelection& other) const;
};

// Several choosers name the same record by what it describes.
using FontDescription = FontSelection;

// The toolkit's default GUI font, following the default face and style.
FontSelection defaultGuiFont();

// The font at the largest point size whose digit height fits `height` pixels on `dc`, counting
// down from the size the height would give and never below 4 points.
wxFont fitFontToHeight(const wxFont& font, int height, const wxDC& dc);

// The screen context the program measures text on. GUI thread only: GTK contexts belong to it.
wxDC& screenDC();

// Names of weights and slants as text archives keep them: "normal"/"bold", "normal"/"italic".
String fontWeightName(int weight);
String fontSlantName(int style);
// Unknown names give 400 and 90.
int fontWeightFromName(const String& name);
int fontSlantFromName(const String& name);

} // namespace ulvo::gui::wx
