#include "ulvo_gui_wx_canidedit.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/tooltip.h>

namespace ulvo::gui::wx
{
namespace
{

constexpr const char* kHexCanIdsKey = "app/hex_can_ids";
// Register-form texts of standard identifiers take bits 5 to 15.
constexpr std::uint32_t kStandardRegisterMaximum = 0xFFFF;

bool isExtended(CanId id)
{
    return id != kNoCanId && (id & kCanIdExtendedFlag) != 0;
}

// The clear button is never shown, so without an application it goes without its picture.
Button* makeClearButton(wxWindow* parent)
{
    const Icon icon = App::current() ? ThemedPngIcon("delete.png") : Icon();
    return icon.isEmpty() ? new Button(parent, String()) : new Button(parent, icon, String());
}

} // namespace

CanIdEdit::CanIdEdit(wxWindow* parent, const CanId& id, const CanIdStyle& idStyle, int style)
    : Panel(parent, 0), m_id(id), m_lastExtended((id & kExtendedCanIdMask) | kCanIdExtendedFlag),
      m_style(idStyle), m_kindButton(new Button(this, translate(" S "))),
      m_clearButton(makeClearButton(this)), m_text(new TextEdit(this, String(), style))
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_text, 1, wxEXPAND);
    sizer->Add(m_kindButton, 0, wxEXPAND);
    sizer->Add(m_clearButton, 0, wxEXPAND);
    m_kindButton->SetToolTip(translate("ID: Standard (S) / Extended (E)"));
    m_clearButton->SetToolTip(translate("Clear"));
    m_clearButton->Hide();
    m_clearButton->Disable();

    wxClientDC measure(m_kindButton);
    measure.SetFont(m_kindButton->GetFont());
    const wxSize buttonSize(TextWidth(measure, m_kindButton->GetLabel()) + 8, DefaultTextHeight() + 8);
    for (Button* button : {m_kindButton, m_clearButton})
    {
        button->SetMinSize(buttonSize);
        button->SetMaxSize(buttonSize);
    }
    SetSizer(sizer);

    if (m_id == kNoCanId && !m_allowNone)
        m_id = 0;
    if (m_text->IsEditable())
    {
        m_kindButton->clicked.connect(this, [this] { toggleKind(); });
        m_text->editingFinished.connect(this, [this] { commitText(); });
        m_text->enterPressed.connect(this,
                                     [self = GuardedPtr<CanIdEdit>(this)]
                                     {
                                         if (!self)
                                             return;
                                         self->commitText();
                                         if (self)
                                             self->entered(self->m_id);
                                     });
    }
    else
        m_kindButton->Disable();
    refreshDisplay();
    SettingsChangedEvent::broadcast().connect(this, [this] { onSettingsChanged(); });
}

bool CanIdEdit::setCanId(const CanId& id)
{
    const CanId value = id == kNoCanId && !m_allowNone ? 0 : id;
    if (value == m_id)
        return false;
    m_id = value;
    if (isExtended(value))
        m_lastExtended = value;
    else if (value != kNoCanId && value != (m_lastExtended & kStandardCanIdMask))
        m_lastExtended = (value & kExtendedCanIdMask) | kCanIdExtendedFlag;
    refreshDisplay();
    return true;
}

void CanIdEdit::setStyle(const CanIdStyle& style)
{
    const CanIdStyle shown = kCanIdRegisterLayout | kCanIdDecimal;
    if ((style & shown) == (m_style & shown))
        return;
    m_style = style;
    refreshDisplay();
}

void CanIdEdit::showMultiple()
{
    m_text->showMultiple();
}

void CanIdEdit::focusText()
{
    m_text->SetFocus();
    m_text->SelectAll();
}

void CanIdEdit::toggleKind()
{
    const CanId current = m_id == kNoCanId ? 0 : m_id;
    CanId next = 0;
    if (isExtended(current))
        next = current & (kStandardCanIdMask | 0xC0000000);
    else if ((m_lastExtended & (kStandardCanIdMask | 0xC0000000)) == current)
        next = m_lastExtended;
    else
        next = current | kCanIdExtendedFlag;
    if (setCanId(next))
        valueChanged(m_id);
}

void CanIdEdit::defaultStyle(CanIdStyle& style)
{
    style = static_cast<CanIdStyle>(style & ~kCanIdRegisterLayout);
    if (hexCanIdsSetting())
        style = static_cast<CanIdStyle>(style & ~kCanIdDecimal);
    else
        style = static_cast<CanIdStyle>(style | kCanIdDecimal);
}

bool CanIdEdit::hexCanIdsSetting()
{
    ISettings* settings = App::require().settings();
    return settings ? settings->valueForKey(kHexCanIdsKey, Variant(true)).toBool() : true;
}

void CanIdEdit::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    Panel::DoSetToolTip(tip);
    m_text->SetToolTip(text);
}

bool CanIdEdit::typedTextIsExtended() const
{
    if (isExtended(m_id))
        return true;
    bool ok = false;
    const std::uint32_t number = parseCanId(m_text->text(), m_style, &ok);
    if (!ok)
        return false;
    // In register form the typed number is the register, whose standard form spans 16 bits.
    if (m_style & kCanIdRegisterLayout)
        return number > kStandardRegisterMaximum;
    return (number & kCanIdExtendedFlag) != 0 || (number & kExtendedCanIdMask) > kStandardCanIdMask;
}

void CanIdEdit::commitText()
{
    const bool extended = m_allowExtended && typedTextIsExtended();
    bool ok = false;
    const String text = m_text->text();
    const CanId parsed =
        extended ? parseExtendedCanId(text, m_style, &ok) : parseStandardCanId(text, m_style, &ok);
    if (!ok)
        return;
    if (setCanId(parsed))
        valueChanged(m_id);
}

void CanIdEdit::refreshDisplay()
{
    if (m_id == kNoCanId)
    {
        m_text->setText(String());
        m_kindButton->SetLabel(translate(" - "));
        return;
    }
    m_text->setText(formatCanId(m_id, m_style));
    m_kindButton->SetLabel(translate(isExtended(m_id) ? " E " : " S "));
}

void CanIdEdit::onSettingsChanged()
{
    App* app = App::current();
    ISettings* settings = app ? app->settings() : nullptr;
    if (!settings)
        return;
    const Variant hex = settings->valueForKey(kHexCanIdsKey, Variant());
    if (hex.kind() == Variant::Kind::Empty)
        return;
    CanIdStyle style = static_cast<CanIdStyle>(m_style & ~(kCanIdRegisterLayout | kCanIdDecimal));
    if (!hex.toBool())
        style = static_cast<CanIdStyle>(style | kCanIdDecimal);
    setStyle(style);
}

} // namespace ulvo::gui::wx
