#include "canpages_bridgeeditors.h"

#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_stringarg.h"

#include <wx/dcscreen.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

// The same signal object stays alive for the emission even when a slot destroys the editor.
template<class T>
void report(const SharedSignal<T>& signal, const T& value)
{
    const SharedSignal<T> held = signal;
    (*held)(value);
}

// Room for "255" in the edit's font.
wxSize narrowEditSize(wxWindow* edit)
{
    wxScreenDC dc;
    dc.SetFont(edit->GetFont());
    return wxSize(dc.GetTextExtent(L"255").GetWidth() + 8, -1);
}

void layOut(wxWindow* panel, std::initializer_list<std::pair<wxWindow*, int>> items)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [window, proportion] : items)
    {
        const bool label = dynamic_cast<ulvo::gui::wx::Label*>(window) != nullptr;
        row->Add(window, proportion,
                 label ? static_cast<int>(wxALIGN_CENTER_VERTICAL) : static_cast<int>(wxEXPAND));
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    panel->SetSizer(column);
}

ulvo::gui::wx::Label* label(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

} // namespace

CcpSlaveIdEditor::CcpSlaveIdEditor(wxWindow* parent, const CcpSlaveId& initial, ulvo::CanIdStyle style)
    : Panel(parent, wxTAB_TRAVERSAL),
      m_id(new ulvo::gui::wx::CanIdEdit(this, initial.id, style, wxBORDER_THEME)),
      m_station(new ulvo::gui::wx::UIntEdit(this, initial.station, 10))
{
    m_station->SetInitialSize(narrowEditSize(m_station));
    layOut(this, {{m_id, 1}, {label(this, L":"), 0}, {m_station, 0}});
    m_id->valueChanged.connect(this, [this] { report(valueChanged, value()); });
    m_station->valueChanged.connect(this, [this] { report(valueChanged, value()); });
    m_id->entered.connect(this, [this] { report(valueCommitted, value()); });
    m_station->enterPressed.connect(this, [this] { report(valueCommitted, value()); });
}

CcpSlaveId CcpSlaveIdEditor::value() const
{
    return {m_id->canId(), static_cast<std::uint16_t>(m_station->number() & 0xFFFF)};
}

XcpExtendedAddressEditor::XcpExtendedAddressEditor(wxWindow* parent, const XcpExtendedAddress& initial)
    : Panel(parent, wxTAB_TRAVERSAL), m_address(new ulvo::gui::wx::UIntEdit(this, initial.address, 16)),
      m_extension(new ulvo::gui::wx::UIntEdit(this, initial.extension, 10))
{
    m_extension->SetInitialSize(narrowEditSize(m_extension));
    layOut(this, {{label(this, L"0x"), 0}, {m_address, 1}, {label(this, L":"), 0}, {m_extension, 0}});
    m_address->valueChanged.connect(this, [this] { report(valueChanged, value()); });
    m_extension->valueChanged.connect(this, [this] { report(valueChanged, value()); });
    m_address->enterPressed.connect(this, [this] { report(valueCommitted, value()); });
    m_extension->enterPressed.connect(this, [this] { report(valueCommitted, value()); });
}

XcpExtendedAddress XcpExtendedAddressEditor::value() const
{
    return {static_cast<std::uint32_t>(m_address->number() & 0xFFFFFFFFu),
            static_cast<std::uint32_t>(m_extension->number() & 0xFFFFu)};
}

LinearScaleEditor::LinearScaleEditor(wxWindow* parent, const ulvocom::LinearScale& initial)
    : Panel(parent, wxTAB_TRAVERSAL), m_gain(new ulvo::gui::wx::DoubleEdit(this, initial.gain)),
      m_offset(new ulvo::gui::wx::DoubleEdit(this, initial.offset))
{
    const int minimum = FromDIP(16);
    m_gain->SetMinSize(wxSize(minimum, -1));
    m_offset->SetMinSize(wxSize(minimum, -1));
    layOut(this, {{label(this, L"x"), 0}, {m_gain, 1}, {label(this, L"+"), 0}, {m_offset, 1}});
    m_gain->valueChanged.connect(this, [this] { onChanged(); });
    m_offset->valueChanged.connect(this, [this] { onChanged(); });
    m_gain->enterPressed.connect(this, [this] { report(valueCommitted, value()); });
    m_offset->enterPressed.connect(this, [this] { report(valueCommitted, value()); });
}

ulvocom::LinearScale LinearScaleEditor::value() const
{
    return {m_gain->value(), m_offset->value()};
}

void LinearScaleEditor::onChanged()
{
    if (m_gain->value() == 0.0)
        m_gain->SetValue(1.0);
    report(valueChanged, value());
}

} // namespace ryn
