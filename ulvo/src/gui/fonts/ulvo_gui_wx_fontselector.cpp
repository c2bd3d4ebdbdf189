/*
 * Shows a font choice as read-only text drawn in that font and lets a button change it through a
 * modal dialog. A choice from the constructor, a caller or the dialog goes through setSelection,
 * which stores it, rewrites the description and refits the display font; the dialog path alone
 * then emits changed. Resizes of the display are posted through a signal and refit the font only
 * when the client height differs from the one last measured.
 */
#include "ulvo_gui_wx_fontselector.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontdialog.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

namespace ulvo::gui::wx
{

FontSelector::FontSelector(wxWindow* parent, const String& title, const FontSelection& selection,
                           const wxFont& defaultFont, long style)
    : Panel(parent, style), m_display(new TextEdit(this, String(), wxBORDER_NONE | wxWANTS_CHARS)),
      m_button(new Button(this, translate("..."), wxBU_EXACTFIT | wxWANTS_CHARS)), m_title(title),
      m_selection(defaultGuiFont()), m_defaultFont(defaultFont)
{
    setBackground(SmartColour(wxSYS_COLOUR_WINDOW));
    m_display->SetEditable(false);
    const int height = DefaultTextHeight() + 4;
    m_button->SetMinSize(wxSize(height, height));
    m_button->SetSize(wxSize(height, height));
    m_display->SetMinSize(wxSize(-1, height));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_display, 1, wxEXPAND | wxTOP | wxRIGHT, 1);
    sizer->Add(m_button, 0, wxEXPAND);
    SetSizer(sizer);
    m_button->clicked.connect(this, [this] { chooseFont(); });
    // Replaces the default font put in by the initialiser list and gives the display its first
    // text and font.
    setSelection(selection);
    // Measured after the size event, once the display has its new height.
    m_display->Bind(wxEVT_SIZE,
                    [this](wxSizeEvent& event)
                    {
                        App::postToGuiThread(m_displayResized);
                        event.Skip();
                    });
    m_displayResized.connect(this, [this] { onDisplayResized(); });
}

void FontSelector::setSelection(const FontSelection& selection)
{
    m_selection = selection;
    m_display->setText(m_selection.describe(m_defaultFont));
    updateDisplayFont();
}

void FontSelector::chooseFont()
{
    // The weak reference turns null if the dialog is destroyed during its modal loop, so it is
    // tested again before the selection is read and before Destroy.
    const wxWeakRef<FontDialog> dialog(new FontDialog(this, m_title, m_selection, m_defaultFont));
    const int result = dialog->ShowModal();
    if (result == wxID_OK && dialog)
    {
        const FontSelection chosen = dialog->selection();
        setSelection(chosen);
        changed(chosen);
    }
    if (dialog)
        dialog->Destroy();
}

void FontSelector::updateDisplayFont()
{
    const wxFont font = m_selection.resolve(m_defaultFont);
    wxClientDC dc(m_display);
    // Recorded before the font is set, so a size event that leaves the height unchanged does not
    // fit the font again.
    m_lastHeight = m_display->GetClientSize().GetHeight();
    m_display->SetFont(fitFontToHeight(font, m_lastHeight, dc));
}

void FontSelector::onDisplayResized()
{
    if (m_display->GetClientSize().GetHeight() != m_lastHeight)
        updateDisplayFont();
}

} // namespace ulvo::gui::wx
