#include "ulvo_gui_wx_knobedit.h"

#include "ulvo_gui_wx_knob.h"
#include "ulvo_gui_wx_spinbutton.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

#include <gtk/gtk.h>

#include <limits>

namespace ulvo::gui::wx
{

namespace
{

constexpr long kKnobEditPanelStyle = 0xE0DFFFFF;
constexpr long kKnobEditInnerStyle = 0x1F240000;
constexpr double kUnboundedStep = 0.1;

// Holds the knob's announcements for a move the knob edit makes itself.
class QuietKnob
{
public:
    explicit QuietKnob(Knob& knob) : m_knob(knob) { m_knob.holdNotifications(true); }
    ~QuietKnob() { m_knob.holdNotifications(false); }
    QuietKnob(const QuietKnob&) = delete;
    QuietKnob& operator=(const QuietKnob&) = delete;

private:
    Knob& m_knob;
};

} // namespace

AbstractKnobEdit::AbstractKnobEdit(wxWindow* parent, long style)
    : Panel(parent, style & kKnobEditPanelStyle, "ulvopanel"),
      m_edit(new TextEdit(this, String(), (style & kKnobEditInnerStyle) | wxWANTS_CHARS)),
      m_knob(new Knob(this))
{
    m_edit->SetName("AbstractKnobEdit::edit_");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_edit, 1, wxEXPAND);
    row->Add(m_knob, 0, wxEXPAND | wxSHAPED);
    SetSizer(row);
    Fit();
    SetInitialSize(m_edit->GetBestSize());
    setFocusMode(0);

    m_edit->editingFinished.connect(this, [this](const String& text) { onEditingFinished(text); });
    m_knob->valueChanged.connect(this, [this](double value) { onKnobMoved(value); });
    for (wxWindow* child : {static_cast<wxWindow*>(m_edit), static_cast<wxWindow*>(m_knob)})
    {
        child->Bind(wxEVT_KEY_DOWN, &AbstractKnobEdit::forwardKey, this);
        child->Bind(wxEVT_KEY_UP, &AbstractKnobEdit::forwardKey, this);
    }
    Bind(wxEVT_SIZE, &AbstractKnobEdit::onSize, this);
}

void AbstractKnobEdit::SetValue(double number)
{
    if (m_model)
    {
        if (m_model->value() != number)
            m_model->setValue(number);
        const String text = m_model->text();
        if (m_edit->text() != text)
            m_edit->setText(text);
        moveKnobQuietly(m_model->knobPosition());
        return;
    }
    const String text = toString(number);
    if (m_knob->value() != number)
        m_knob->setPosition(knobPositionFor(number));
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void AbstractKnobEdit::setValueModel(RCPtr<EditValue> model)
{
    m_model = std::move(model);
    if (m_model)
        applyText(m_model->text());
}

void AbstractKnobEdit::setValidator(RCPtr<Validator> validator)
{
    m_edit->setValidator(std::move(validator));
    applyText(m_edit->text());
}

void AbstractKnobEdit::setKnobOffset(double offset)
{
    m_knob->setMinimum(offset);
}

void AbstractKnobEdit::setKnobScale(double scale)
{
    m_knob->setRange(scale);
}

double AbstractKnobEdit::value() const
{
    return m_model ? m_model->value() : m_knob->value();
}

void AbstractKnobEdit::setValue(double number)
{
    const double old = value();
    {
        const QuietKnob quiet(*m_knob);
        SetValue(number);
    }
    Update();
    announceChangeFrom(old);
}

BuddyRange AbstractKnobEdit::range() const
{
    if (m_model)
        return m_model->range();
    const double largest = std::numeric_limits<double>::max();
    return {-largest, largest, kUnboundedStep};
}

bool AbstractKnobEdit::SetBackgroundColour(const wxColour& colour)
{
    m_knob->SetBackgroundColour(colour);
    const bool changed = Panel::SetBackgroundColour(colour);
    m_knob->canvas().invalidate();
    return changed;
}

bool AbstractKnobEdit::SetFont(const wxFont& font)
{
    const bool changed = Panel::SetFont(font);
    m_edit->SetFont(font);
    return changed;
}

void AbstractKnobEdit::SetFocus()
{
    m_edit->SetFocus();
}

bool AbstractKnobEdit::moveKnobQuietly(double position)
{
    const QuietKnob quiet(*m_knob);
    const double before = m_knob->position();
    m_knob->setPosition(position);
    return m_knob->position() != before;
}

double AbstractKnobEdit::knobPositionFor(double number) const
{
    return (number - m_knob->minimum()) / (m_knob->maximum() - m_knob->minimum());
}

void AbstractKnobEdit::announceChangeFrom(double old)
{
    const double now = value();
    if (now != old)
        valueChanged(now);
}

wxWindow* AbstractKnobEdit::GetEditableWindow()
{
    return m_edit;
}

void AbstractKnobEdit::DoSetValue(const wxString& text, int flags)
{
    if (flags & SetValue_SendEvent)
        m_edit->SetValue(text);
    else
        m_edit->ChangeValue(text);
}

wxString AbstractKnobEdit::DoGetValue() const
{
    return m_edit->GetValue();
}

GtkEditable* AbstractKnobEdit::GetEditable() const
{
    return GTK_EDITABLE(m_edit->GetHandle());
}

GtkEntry* AbstractKnobEdit::GetEntry() const
{
    return GTK_ENTRY(m_edit->GetHandle());
}

void AbstractKnobEdit::applyText(const String& text)
{
    m_edit->setText(text);
    if (m_model)
    {
        if (m_edit->text() != m_model->text())
            m_model->setText(m_edit->text());
        m_edit->setText(m_model->text());
        moveKnobQuietly(m_model->knobPosition());
        return;
    }
    bool converts = false;
    const double number = m_edit->text().toDouble(&converts);
    if (converts)
        m_knob->setPosition(knobPositionFor(number));
}

void AbstractKnobEdit::onKnobMoved(double knobValue)
{
    if (m_model)
    {
        m_model->setKnobPosition(m_knob->position());
        m_edit->setText(m_model->text());
    }
    else
    {
        m_edit->setText(toString(knobValue));
    }
    valueChanged(value());
}

void AbstractKnobEdit::onEditingFinished(const String& text)
{
    const double old = value();
    if (m_model)
    {
        m_model->setText(text);
        m_edit->setText(m_model->text());
        moveKnobQuietly(m_model->knobPosition());
    }
    else
    {
        bool converts = false;
        const double number = m_edit->text().toDouble(&converts);
        // The text follows the number the knob could take, also when the knob stays at an end.
        if (converts && (moveKnobQuietly(knobPositionFor(number)) || m_knob->value() != number))
            m_edit->setText(toString(m_knob->value()));
    }
    announceChangeFrom(old);
}

void AbstractKnobEdit::forwardKey(wxKeyEvent& event)
{
    wxKeyEvent again(event);
    again.SetEventObject(this);
    again.SetId(GetId());
    if (!GetEventHandler()->ProcessEvent(again))
        event.Skip();
}

void AbstractKnobEdit::onSize(wxSizeEvent& event)
{
    event.Skip();
    const int side = GetClientSize().y;
    const wxSize square(side, side);
    m_knob->SetSize(square);
    m_knob->SetInitialSize(square);
    m_knob->SetMinSize(square);
    Layout();
}

SpinKnobEdit::SpinKnobEdit(wxWindow* parent, long style) : AbstractKnobEdit(parent, style)
{
    auto* arrows = new SpinButton(this, wxTAB_TRAVERSAL);
    GetSizer()->Add(arrows, 0, wxEXPAND);
    arrows->SetMinSize(wxSize(arrows->GetMinSize().x, edit()->GetSize().y));
    Layout();
    Fit();
    arrows->stepped.connect(this, [this](int direction) { onStepped(direction); });
}

void SpinKnobEdit::onStepped(int direction)
{
    const double old = value();
    const QuietKnob quiet(*knob());
    if (EditValue* model = valueModel())
    {
        model->step(direction);
        SetValue(model->value());
    }
    else
    {
        knob()->step(direction);
        SetValue(knob()->value());
    }
    announceChangeFrom(old);
}

} // namespace ulvo::gui::wx
