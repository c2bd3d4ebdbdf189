#pragma once
// A compact font chooser: a read-only text describing the choice in the chosen font, fitted to
// the line, and a "..." button that opens the font dialog.
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class FontDialog;

class FontSelector : public Panel
{
public:
    FontSelector(wxWindow* parent, const String& title, const FontSelection& selection,
                 const wxFont& defaultFont, long style = 0);

    void setSelection(const FontSelection& selection);
    const FontSelection& selection() const { return m_selection; }
    TextEdit* display() const { return m_display; }
    Button* button() const { return m_button; }
    // Opens the font dialog; OK takes its choice and announces it.
    void chooseFont();

    Signal<const FontSelection&> changed;

private:
    void updateDisplayFont();
    void onDisplayResized();

    TextEdit* m_display;
    Button* m_button;
    String m_title;
    FontSelection m_selection;
    wxFont m_defaultFont;
    int m_lastHeight = 0;
    Signal0 m_displayResized;
};

} // namespace ulvo::gui::wx
