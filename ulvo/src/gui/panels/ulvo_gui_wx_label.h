#pragma once
// The static text of the widget set: word wrapping at the width the sizer gives it, its own
// drawing (owner-drawn, and always under the dark theme), an optional retained bitmap, and a
// divider line after the text for section headings. Generic rather than native, since a GTK
// label gets no paint events. It shows its text as it is: a generic label takes no keyboard
// mnemonic, and its texts are names, paths and messages whose "&" must not be lost.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/generic/stattextg.h>
#include <wx/sizer.h>

#include <memory>

namespace ulvo::gui::wx
{

// Asks a wrapped label to relayout its window chain after the current event.
class UpdateLayoutEvent : public wxEvent
{
public:
    UpdateLayoutEvent();
    wxEvent* Clone() const override { return new UpdateLayoutEvent(*this); }
};

wxDECLARE_EVENT(EVT_UPDATE_LAYOUT, UpdateLayoutEvent);

class Label : public wxGenericStaticText, public GuardedObject
{
public:
    Label(wxWindow* parent, const String& text, long style = 0, wxWindowID id = wxID_ANY);

    void setAutoWrap(bool wrap) { m_autoWrap = wrap; }
    void setOwnerDrawn(bool ownerDrawn) { m_ownerDrawn = ownerDrawn; }
    // Paints through a retained bitmap redrawn only when text or size change.
    void setDoubleBuffered();

    // The text as the program set it, before wrapping broke its lines.
    const String& fullText() const { return m_fullText; }

    // Every "&" is shown; GetLabel() answers the text with each "&" doubled.
    void SetLabel(const wxString& text) override;
    bool Enable(bool enable = true) override;
    void updateLayoutLater();

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    // The toolkit measures the label with its doubled "&"; it shows one of each pair.
    wxSize DoGetBestClientSize() const override;

    bool m_divider = false;

private:
    struct Buffer
    {
        wxBitmap bitmap;
        wxSize size;
        bool dirty = true;
    };

    void wrapTo(int width, int height);
    void onUpdateLayout(UpdateLayoutEvent& event);
    void onPaint(wxPaintEvent& event);
    void drawLabel(wxDC& dc, const wxColour& textColour);
    void drawDivider(wxDC& dc);
    void paintBuffered(wxDC& dc);

    bool m_autoWrap = false;
    bool m_wrapping = false;
    bool m_layoutPending = false;
    String m_fullText;
    bool m_ownerDrawn = false;
    std::unique_ptr<Buffer> m_buffer;
};

// A section heading: the text followed by a line to the right edge.
class LabelDivider : public Label
{
public:
    LabelDivider(wxWindow* parent, const String& text, long style = 0, wxWindowID id = wxID_ANY);
};

// A vertical box that starts with a section heading and a standard gap.
class DivBoxSizer : public wxBoxSizer
{
public:
    DivBoxSizer(wxWindow* parent, const String& heading);
};

// Replaces the window's horizontal and vertical text alignment.
void setTextAlignment(wxWindow* window, long alignment);

} // namespace ulvo::gui::wx
