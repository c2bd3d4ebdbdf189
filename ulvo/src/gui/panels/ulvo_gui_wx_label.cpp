/*
 * Keeps a text in two forms: the caller's, and the one given to the toolkit, with each "&" doubled
 * and, after wrapping, line breaks added. A resize of an auto-wrapping label breaks the text
 * afresh from the caller's form; when the result needs more height than was given, a posted event
 * lays out the outermost window again. Painting is left to the generic control or done here,
 * directly or through a retained bitmap. m_wrapping marks the time in which label and size changes
 * come from the wrapping itself.
 */
#include "ulvo_gui_wx_label.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_mnemonics.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace ulvo::gui::wx
{
namespace
{

constexpr long kTextAlignmentBits = 0xF00;
constexpr long kReplacedAlignmentBits = wxALIGN_CENTRE_HORIZONTAL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;

// The outermost window reached through containing sizers.
wxWindow* outermostSizerWindow(wxWindow* window)
{
    for (;;)
    {
        wxSizer* sizer = window->GetContainingSizer();
        wxWindow* next = sizer ? sizer->GetContainingWindow() : nullptr;
        // The climb ends at a window that sits in no sizer; a sizer naming the same window again
        // would otherwise loop forever.
        if (!next || next == window)
            return window;
        window = next;
    }
}

} // namespace

wxDEFINE_EVENT(EVT_UPDATE_LAYOUT, UpdateLayoutEvent);

UpdateLayoutEvent::UpdateLayoutEvent() : wxEvent(wxID_ANY, EVT_UPDATE_LAYOUT) {}

Label::Label(wxWindow* parent, const String& text, long style, wxWindowID id) : m_fullText(text)
{
    wxGenericStaticText::Create(parent, id, text, wxDefaultPosition, wxDefaultSize, style, wxS("staticText"));
    Bind(EVT_UPDATE_LAYOUT, &Label::onUpdateLayout, this);
    // Bound after Create, so onPaint sees a paint before the generic control's own handler and can
    // hand it on with Skip.
    Bind(wxEVT_PAINT, &Label::onPaint, this);
}

void Label::setDoubleBuffered()
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_buffer = std::make_unique<Buffer>();
}

void Label::SetLabel(const wxString& text)
{
    // Wrapping hands back the label it broke into lines, escaped already.
    const wxString label = m_wrapping ? text : wxString(escapeMnemonics(text));
    if (m_buffer)
    {
        if (label != GetLabel())
            m_buffer->dirty = true;
        Refresh();
    }
    if (!m_wrapping)
        m_fullText = text;
    wxGenericStaticText::SetLabel(label);
}

bool Label::Enable(bool enable)
{
    const bool changed = wxGenericStaticText::Enable(enable);
    if (changed)
        Refresh();
    return changed;
}

void Label::updateLayoutLater()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    InvalidateBestSize();
    AddPendingEvent(UpdateLayoutEvent());
}

void Label::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    if (m_autoWrap && !m_wrapping)
    {
        // A move keeps the size, and the wrapping with it.
        const wxSize current = GetSize();
        wrapTo(width < 0 ? current.x : width, height < 0 ? current.y : height);
    }
    wxGenericStaticText::DoSetSize(x, y, width, height, sizeFlags);
    Refresh();
}

wxSize Label::DoGetBestClientSize() const
{
    return MakeMeasuringDC(GetFont()).GetMultiLineTextExtent(GetLabelText());
}

void Label::wrapTo(int width, int height)
{
    m_wrapping = true;
    // Starting from the unbroken text lets a label that grew wider join its lines again. Wrap sets
    // the label through SetLabel, and a resize coming from that must not wrap again, hence
    // m_wrapping.
    SetLabel(escapeMnemonics(m_fullText));
    Wrap(width);
    const int needed = MakeMeasuringDC(GetFont()).GetMultiLineTextExtent(GetLabelText()).GetHeight();
    SetMinSize(wxSize(-1, needed));
    // A text that needs 45 pixels but was given 15 now has a minimum height of 45, which takes
    // effect only at another layout; that one is posted, since this call may itself be part of a
    // layout.
    if (height < needed)
        updateLayoutLater();
    m_wrapping = false;
}

void Label::onUpdateLayout(UpdateLayoutEvent& event)
{
    event.Skip();
    if (m_autoWrap)
    {
        wxWindow* outer = outermostSizerWindow(this);
        outer->Layout();
        outer->Refresh();
        outer->Update();
    }
    // Cleared last: a label still too short during the Layout above finds the flag set and posts
    // nothing, so relayouts cannot chase each other endlessly.
    m_layoutPending = false;
}

void Label::onPaint(wxPaintEvent& event)
{
    if (!m_ownerDrawn && !m_divider && App::themeMode() == 0)
    {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    if (m_buffer)
    {
        paintBuffered(dc);
        return;
    }
    drawLabel(dc, IsEnabled() ? GetForegroundColour() : SystemColour(wxSYS_COLOUR_GRAYTEXT));
    if (m_divider)
        drawDivider(dc);
}

void Label::paintBuffered(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (size != m_buffer->size)
    {
        m_buffer->size = size;
        m_buffer->dirty = true;
    }
    if (BufferedPaintDC::prepareBuffer(m_buffer->bitmap, size, GetContentScaleFactor()))
        m_buffer->dirty = true;
    wxMemoryDC memory(m_buffer->bitmap);
    if (m_buffer->dirty)
    {
        m_buffer->dirty = false;
        // With the paint background style nothing erases the window first, so the bitmap must
        // carry the background too.
        memory.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        memory.Clear();
        drawLabel(memory, GetForegroundColour());
        if (m_divider)
            drawDivider(memory);
    }
    dc.Blit(0, 0, size.x, size.y, &memory, 0, 0);
}

void Label::drawLabel(wxDC& dc, const wxColour& textColour)
{
    dc.SetFont(GetFont());
    dc.SetTextForeground(textColour);
    dc.DrawLabel(GetLabelText(), wxRect(GetClientSize()),
                 static_cast<int>(GetWindowStyle() & kTextAlignmentBits));
}

void Label::drawDivider(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxString text = GetLabelText();
    // Measures with the font drawLabel has set on the dc, so it must run after it. A text 80 wide
    // with characters 7 wide starts the line at 87; an empty one starts it at 0.
    const int start = text.empty() ? 0 : dc.GetTextExtent(text).GetWidth() + dc.GetCharWidth();
    dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNSHADOW), 1));
    dc.DrawLine(start, size.y / 2, size.x, size.y / 2);
}

LabelDivider::LabelDivider(wxWindow* parent, const String& text, long style, wxWindowID id)
    : Label(parent, text, style, id)
{
    m_divider = true;
}

DivBoxSizer::DivBoxSizer(wxWindow* parent, const String& heading) : wxBoxSizer(wxVERTICAL)
{
    Add(new LabelDivider(parent, heading), 0, wxEXPAND);
    AddSpacer(StandardSpacing());
}

void setTextAlignment(wxWindow* window, long alignment)
{
    const bool wasFrozen = window->IsFrozen();
    if (!wasFrozen)
        window->Freeze();
    // Style bits outside the mask, wxALIGN_BOTTOM among them, survive the change.
    window->SetWindowStyle((window->GetWindowStyle() & ~kReplacedAlignmentBits) | alignment);
    if (!wasFrozen)
        window->Thaw();
}

} // namespace ulvo::gui::wx
