#include "ulvo_gui_wx_uinteditwithhexoption.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{

UIntEditWithHexOption::UIntEditWithHexOption(wxWindow* parent, unsigned long long value, int style)
    : Panel(parent, style), m_edit(new UIntEdit(this, value, 10, 0)),
      m_hexBox(new CheckBox(this, translate("hex"))), m_validator(new UIntValidator(10))
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_edit, 1, wxEXPAND | wxRIGHT, StandardSpacing());
    row->Add(m_hexBox, 0, wxEXPAND);
    SetSizer(row);
    m_edit->setValidator(m_validator);
    m_hexBox->clicked.connect(this, [this](bool hex) { setHexMode(hex); });
    m_edit->editingFinished.connect(this, [this](const String& text) { onEditingFinished(text); });
}

bool UIntEditWithHexOption::isHexMode() const
{
    return m_hexBox->GetValue();
}

void UIntEditWithHexOption::setHexMode(bool hex)
{
    m_hexBox->SetValue(hex);
    const unsigned long long current = GetValue();
    m_validator->setBase(hex ? 16 : 10);
    applyDigitCount();
    SetValue(current);
}

void UIntEditWithHexOption::useFourHexDigits()
{
    m_hexDigits = 4;
    const unsigned long long current = GetValue();
    applyDigitCount();
    SetValue(current);
}

void UIntEditWithHexOption::applyDigitCount()
{
    m_validator->setDigits(isHexMode() ? m_hexDigits : 0);
}

unsigned long long UIntEditWithHexOption::GetValue() const
{
    bool ok = false;
    const unsigned long long number = m_edit->text().toUInt64(&ok, base());
    return ok ? number : 0;
}

void UIntEditWithHexOption::SetValue(unsigned long long number)
{
    m_edit->setText(String::number(number, base()));
}

void UIntEditWithHexOption::enableEmpty()
{
    m_allowEmpty = true;
    m_validator->allowEmpty = true;
}

void UIntEditWithHexOption::setValue(double number)
{
    const unsigned long long before = GetValue();
    SetValue(buddyValueToUInt64(number));
    Update();
    if (GetValue() != before)
        valueChanged(GetValue());
}

// Unsigned in the shown base, so FFFFFFFFFFFFFFFF is a value like any other; Enter finishes an
// unchanged text too, and only a new number is announced.
void UIntEditWithHexOption::onEditingFinished(const String& finished)
{
    bool ok = false;
    const unsigned long long number = finished.toUInt64(&ok, base());
    bool hadNumber = false;
    const unsigned long long previous = m_edit->previousCommittedText().toUInt64(&hadNumber, base());
    if (ok && (!hadNumber || previous != number))
        valueChanged(number);
}

} // namespace ulvo::gui::wx
