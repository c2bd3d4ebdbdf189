/*
 * Runs a push button as a generic control that handles its own input and paints itself. Mouse and
 * key handlers update press and hover flags and ask for a repaint; painting turns those flags into
 * a ButtonDrawState, picks colours, draws the background and then the image and label. A finished
 * press leaves through sendClick as an ordinary wxEVT_BUTTON. Focus changes move the temporary
 * default item of the top-level window. Measuring and drawing read the same image data, which
 * exists only while the button has an image.
 */
#include "ulvo_gui_wx_buttonbase.h"

#include "ulvo_coloursources.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/stockitem.h>
#include <wx/toplevel.h>

#include <array>

namespace ulvo::gui::wx
{
namespace
{

// What the themed push button leaves around its content.
constexpr ButtonMargins kThemeContentMargins{3, 3, 3, 3};

// Keeps one bitmap per button state, indexed directly by the State value. Only the normal slot is
// filled at the start; the others stay invalid until they are set, and drawContent uses the normal
// bitmap in their place.
class wxODButtonImageData : public CustomButtonImageData
{
public:
    wxODButtonImageData(const wxWindow& button, const wxBitmap& bitmap, bool labelShown)
    {
        m_bitmaps[wxAnyButton::State_Normal] = bitmap;
        if (labelShown)
        {
            // The starting margins follow the font, but only beside a label: characters 7 wide and
            // 15 high give 7 and 15 / 2 = 7, while an image-only button starts with 0 and 0.
            m_marginX = button.GetCharWidth();
            m_marginY = button.GetCharHeight() / 2;
        }
    }

    wxBitmap GetBitmap(wxAnyButton::State state) const override { return m_bitmaps[state]; }
    void SetBitmap(const wxBitmap& bitmap, wxAnyButton::State state) override { m_bitmaps[state] = bitmap; }
    wxSize GetBitmapMargins() const override { return wxSize(m_marginX, m_marginY); }
    void SetBitmapMargins(wxCoord x, wxCoord y) override
    {
        m_marginX = x;
        m_marginY = y;
    }
    wxDirection GetBitmapPosition() const override { return m_position; }
    void SetBitmapPosition(wxDirection direction) override { m_position = direction; }

private:
    std::array<wxBitmap, wxAnyButton::State_Max> m_bitmaps;
    int m_marginX = 0;
    int m_marginY = 0;
    wxDirection m_position = wxLEFT;
};

// The top-level window above `window`, unless it is going away.
wxTopLevelWindow* GetTLWParentIfNotBeingDeleted(wxWindow* window)
{
    // The walk ends at a top-level window or at a window without a parent. In the second case the
    // cast below gives null and the assertion fires, which is why ~ButtonBase checks GetParent
    // before it calls this.
    while (!window->IsTopLevel() && window->GetParent())
        window = window->GetParent();
    if (window->IsBeingDeleted())
        return nullptr;
    auto* topLevel = wxDynamicCast(window, wxTopLevelWindow);
    wxASSERT_MSG(topLevel, "logic error in GetTLWParentIfNotBeingDeleted()");
    return topLevel;
}

// A colour whose source is the invalid one counts as not set; callers then leave the choice to the
// defaults.
bool isSet(const SmartColour& colour)
{
    return colour.source() != invalidColourSource();
}

// Null stands for a colour that is not set. Otherwise the result points into storage, so storage
// has to live as long as the pointer is used.
const wxColour* colourIfSet(const SmartColour& colour, wxColour& storage)
{
    if (!isSet(colour))
        return nullptr;
    storage = toWxColour(colour.colour());
    return &storage;
}

bool isDarkTheme()
{
    return App::themeMode() == 1;
}

// Translates an image state into renderer flags. A focused button gets the default-button look,
// and a state without a case of its own gets no flags, which is the plain look.
int themedFlags(ButtonImageState state)
{
    switch (state)
    {
    case kButtonImageCurrent:
        return wxCONTROL_CURRENT;
    case kButtonImagePressed:
        return wxCONTROL_PRESSED;
    case kButtonImageDisabled:
        return wxCONTROL_DISABLED;
    case kButtonImageFocused:
        return wxCONTROL_ISDEFAULT;
    default:
        return 0;
    }
}

void fillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

} // namespace

// ---------------------------------------------------------------------------------------------

wxWindow* ButtonBaseBase::SetDefault()
{
    auto* topLevel = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow);
    wxCHECK_MSG(topLevel, nullptr, "button without top level window?");
    return topLevel->SetDefaultItem(this);
}

bool ButtonBaseBase::createControl(wxWindow* parent, wxWindowID id, const wxString& label, long style,
                                   const wxString& name)
{
    // Only "no border" matters to the drawing; any other border is the button's own frame.
    if ((style & wxBORDER_MASK) != wxBORDER_NONE)
        style &= ~wxBORDER_MASK;
    // This is wxControl's Create and not wxButton's, so no GTK button is made. The overrides below
    // go to wxControl for the same reason.
    if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, name))
        return false;
    // The toolkit stores its default border, which for buttons is "none", in the style.
    SetWindowStyleFlag((GetWindowStyleFlag() & ~wxBORDER_MASK) | (style & wxBORDER_MASK));
    wxControl::SetLabel(label);
    return true;
}

// The image functions of this class store nothing and report nothing; ButtonBase overrides them
// with versions that use its own image data.
wxBitmap ButtonBaseBase::DoGetBitmap(State) const
{
    return wxBitmap();
}

void ButtonBaseBase::DoSetBitmap(const wxBitmapBundle&, State) {}

wxSize ButtonBaseBase::DoGetBitmapMargins() const
{
    return wxSize(0, 0);
}

void ButtonBaseBase::DoSetBitmapMargins(wxCoord, wxCoord) {}

void ButtonBaseBase::DoSetBitmapPosition(wxDirection) {}

void ButtonBaseBase::DoEnable(bool enable)
{
    wxControl::DoEnable(enable);
}

GdkWindow* ButtonBaseBase::GTKGetWindow(wxArrayGdkWindows& windows) const
{
    return wxControl::GTKGetWindow(windows);
}

void ButtonBaseBase::DoApplyWidgetStyle(GtkRcStyle* style)
{
    wxControl::DoApplyWidgetStyle(style);
}

// ---------------------------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(ButtonBase, wxButton);

// Observers are attached in the constructors and not in Create, so a button that is
// default-constructed and created later registers once, and the destructor removes exactly what
// was added.
ButtonBase::ButtonBase()
{
    attachColourObservers();
}

ButtonBase::ButtonBase(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator, const wxString& name)
{
    attachColourObservers();
    Create(parent, id, label, pos, size, style, validator, name);
}

bool ButtonBase::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint&, const wxSize&,
                        long style, const wxValidator&, const wxString& name)
{
    wxString text = label;
    // Only an empty label with a stock id is replaced. OK, Cancel and Close get the stock text
    // without a mnemonic, other stock ids get it with one.
    if (text.empty() && wxIsStockID(id))
    {
        const bool plain = id == wxID_OK || id == wxID_CANCEL || id == wxID_CLOSE;
        text = wxGetStockLabel(id, plain ? wxSTOCK_NOFLAGS : wxSTOCK_WITH_MNEMONIC);
    }
    if (!createControl(parent, id, text, style, name))
        return false;
    // Every pixel is painted here.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    bindInput();
    // Sizing comes last because the best size is computed from the label and style that
    // createControl has set.
    SetInitialSize();
    return true;
}

ButtonBase::~ButtonBase()
{
    if (wxTopLevelWindow* topLevel = GetParent() ? GetTLWParentIfNotBeingDeleted(this) : nullptr)
    {
        // A window that still has this button as its temporary default would keep a pointer to a
        // destroyed object, so the default is handed back first.
        if (topLevel->GetTmpDefaultItem() == this)
        {
            try
            {
                unsetTmpDefault();
            }
            catch (...)
            {
                // The button goes away whatever the window makes of it.
            }
        }
    }
    m_customImageData.reset();
    for (SmartColour* colour :
         {&normalForegroundColour, &disabledForegroundColour, &hotPressedForegroundColour,
          &pressedForegroundColour, &hotForegroundColour, &normalBackgroundColour, &disabledBackgroundColour,
          &hotPressedBackgroundColour, &pressedBackgroundColour, &hotBackgroundColour})
        colour->removeObserver(this);
}

// Registers the button with its ten state colours. The destructor walks the same ten, so a colour
// added to one list has to be added to the other, or its source could notify a button that is
// gone.
void ButtonBase::attachColourObservers()
{
    for (SmartColour* colour :
         {&hotBackgroundColour, &pressedBackgroundColour, &hotPressedBackgroundColour,
          &disabledBackgroundColour, &normalBackgroundColour, &hotForegroundColour, &pressedForegroundColour,
          &hotPressedForegroundColour, &disabledForegroundColour, &normalForegroundColour})
        colour->addObserver(this);
}

void ButtonBase::bindInput()
{
    Bind(wxEVT_PAINT, &ButtonBase::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ButtonBase::onMouseDown, this);
    // A double click is a second click.
    Bind(wxEVT_LEFT_DCLICK, &ButtonBase::onMouseDown, this);
    Bind(wxEVT_LEFT_UP, &ButtonBase::onMouseUp, this);
    Bind(wxEVT_MOTION, &ButtonBase::onMouseMove, this);
    Bind(wxEVT_ENTER_WINDOW, &ButtonBase::onMouseEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &ButtonBase::onMouseLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ButtonBase::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &ButtonBase::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &ButtonBase::onKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &ButtonBase::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &ButtonBase::onKillFocus, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED,
         [this](wxSysColourChangedEvent& event)
         {
             // The best size depends on the theme through plainFrame, so the cached value is
             // dropped and computed again when next asked for.
             InvalidateBestSize();
             event.Skip();
         });
}

// --- colours ---------------------------------------------------------------------------------

void ButtonBase::setNormalBackgroundColour(const SmartColour& colour)
{
    if (&colour == &normalBackgroundColour)
        return;
    normalBackgroundColour = colour;
    // The normal colours reach the drawing through the window's own colours, so storing the member
    // is not enough. The hot colour is read from its member at paint time and needs just a
    // repaint.
    applyNormalColours();
}

void ButtonBase::setHotBackgroundColour(const SmartColour& colour)
{
    if (&colour == &hotBackgroundColour)
        return;
    hotBackgroundColour = colour;
    Refresh();
}

void ButtonBase::setNormalForegroundColour(const SmartColour& colour)
{
    if (&colour == &normalForegroundColour)
        return;
    normalForegroundColour = colour;
    applyNormalColours();
}

// It does not matter which of the ten colours changed: the normal ones are copied to the window
// again, and the repaint reads the other eight afresh.
void ButtonBase::onColourChanged(IColourSource*)
{
    applyNormalColours();
}

void ButtonBase::applyNormalColours()
{
    // An unset normal colour leaves the window's own colour alone rather than turning it black.
    if (isSet(normalBackgroundColour))
        wxWindow::SetBackgroundColour(toWxColour(normalBackgroundColour.colour()));
    if (isSet(normalForegroundColour))
        wxWindow::SetForegroundColour(toWxColour(normalForegroundColour.colour()));
    Refresh();
}

bool ButtonBase::SetBackgroundColour(const wxColour& colour)
{
    if (!wxWindow::SetBackgroundColour(colour))
        return false;
    Refresh();
    return true;
}

bool ButtonBase::SetForegroundColour(const wxColour& colour)
{
    if (!wxWindow::SetForegroundColour(colour))
        return false;
    Refresh();
    return true;
}

// --- plain properties ------------------------------------------------------------------------

void ButtonBase::MakeOwnerDrawn()
{
    if (m_ownerDrawn)
        return;
    m_ownerDrawn = true;
    Refresh();
}

bool& ButtonBase::forceShowAccelerators()
{
    static bool show = false;
    return show;
}

bool& ButtonBase::forceHideAccelerators()
{
    static bool hide = false;
    return hide;
}

void ButtonBase::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

bool ButtonBase::AcceptsFocus() const
{
    return m_focusable;
}

bool ButtonBase::AcceptsFocusFromKeyboard() const
{
    // The toolkit's answer covers the window's keyboard switch and asks AcceptsFocus again.
    return m_focusable && wxButton::AcceptsFocusFromKeyboard();
}

void ButtonBase::Command(wxCommandEvent& event)
{
    ProcessWindowEvent(event);
}

// The handlers run before this returns, so callers finish their own state changes first and make
// this their last step.
void ButtonBase::sendClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    Command(click);
}

void ButtonBase::DoEnable(bool enable)
{
    ButtonBaseBase::DoEnable(enable);
    if (!enable)
        m_mouseDown = m_keyDown = false;
    Refresh();
}

// --- default button --------------------------------------------------------------------------

wxWindow* ButtonBase::SetDefault()
{
    wxWindow* previous = ButtonBaseBase::SetDefault();
    // The old look is taken away before the new one is given, so in an active application a button
    // that was already the default ends with the look on. A previous item of another class casts
    // to null and is ignored.
    SetDefaultStyle(wxDynamicCast(previous, ButtonBase), false);
    SetDefaultStyle(this, true);
    return previous;
}

void ButtonBase::SetDefaultStyle(ButtonBase* button, bool on)
{
    if (!button)
        return;
    if (on)
    {
        if (wxTheApp && !wxTheApp->IsActive())
            return;
        wxCHECK_RET(wxGetTopLevelParent(button), "button without top level window?");
    }
    // Repaints only on a real change. The dark frame asks isDefaultItem while painting, so this
    // refresh is what makes a change of default visible.
    if (button->m_defaultLook != on)
    {
        button->m_defaultLook = on;
        button->Refresh();
    }
}

void ButtonBase::setTmpDefault()
{
    wxTopLevelWindow* topLevel = GetTLWParentIfNotBeingDeleted(this);
    if (!topLevel)
        return;
    // The previous default has to be read before the next line, because GetDefaultItem then
    // answers with the temporary item, which is this button.
    wxWindow* previous = topLevel->GetDefaultItem();
    topLevel->SetTmpDefaultItem(this);
    SetDefaultStyle(wxDynamicCast(previous, ButtonBase), false);
    SetDefaultStyle(this, true);
}

void ButtonBase::unsetTmpDefault()
{
    wxTopLevelWindow* topLevel = GetTLWParentIfNotBeingDeleted(this);
    if (!topLevel)
        return;
    // GetDefaultItem prefers the temporary item, so it must be cleared before the permanent one
    // can be read. If the permanent default is this same button, its look goes off and then on
    // again.
    topLevel->SetTmpDefaultItem(nullptr);
    wxWindow* permanent = topLevel->GetDefaultItem();
    SetDefaultStyle(this, false);
    SetDefaultStyle(wxDynamicCast(permanent, ButtonBase), true);
}

// Also true for a temporary default, so a button that has the focus counts here even when another
// one is the permanent default.
bool ButtonBase::isDefaultItem() const
{
    const auto* topLevel =
        wxDynamicCast(wxGetTopLevelParent(const_cast<ButtonBase*>(this)), wxTopLevelWindow);
    return topLevel && topLevel->GetDefaultItem() == this;
}

bool clickDefaultButton(wxTopLevelWindow* window)
{
    // A default item of another class casts to null. Hidden and disabled buttons are refused too,
    // so false tells the caller that no click was sent.
    auto* button = window ? wxDynamicCast(window->GetDefaultItem(), ButtonBase) : nullptr;
    if (!button || !button->IsEnabled() || !button->IsShown())
        return false;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->Command(click);
    return true;
}

// --- images ----------------------------------------------------------------------------------

wxBitmap ButtonBase::DoGetBitmap(State which) const
{
    return m_customImageData ? m_customImageData->GetBitmap(which) : wxBitmap();
}

void ButtonBase::DoSetBitmap(const wxBitmapBundle& bundle, State which)
{
    const wxBitmap bitmap = bundle.IsOk() ? bundle.GetBitmapFor(this) : wxBitmap();
    // An invalid image for any state drops the whole set, including margins and position. The next
    // valid image then starts a new set with fresh margins and the position back on the left.
    if (!bitmap.IsOk())
        m_customImageData.reset();
    else if (m_customImageData)
        m_customImageData->SetBitmap(bitmap, which);
    else
    {
        // The first image is the normal one, whatever state it was given for.
        m_customImageData = std::make_unique<wxODButtonImageData>(*this, bitmap, labelShown());
        InvalidateBestSize();
    }
    Refresh();
}

wxSize ButtonBase::DoGetBitmapMargins() const
{
    return m_customImageData ? m_customImageData->GetBitmapMargins() : wxSize(0, 0);
}

void ButtonBase::DoSetBitmapMargins(wxCoord x, wxCoord y)
{
    wxCHECK_RET(m_customImageData, "SetBitmap() must be called first");
    m_customImageData->SetBitmapMargins(x, y);
}

void ButtonBase::DoSetBitmapPosition(wxDirection dir)
{
    wxCHECK_RET(m_customImageData, "SetBitmap() must be called first");
    m_customImageData->SetBitmapPosition(dir);
}

// --- sizes -----------------------------------------------------------------------------------

wxSize ButtonBase::GetDefaultSize()
{
    static const wxSize size = []
    {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return defaultButtonSize(dc.GetCharWidth(), dc.GetCharHeight());
    }();
    return size;
}

bool ButtonBase::labelShown() const
{
    return !HasFlag(wxBU_NOTEXT) && !GetLabel().empty();
}

wxSize ButtonBase::fittingSize() const
{
    wxClientDC dc(const_cast<ButtonBase*>(this));
    dc.SetFont(GetFont());
    // The mnemonic marker is removed before measuring, so "&Save" is measured as "Save". The
    // extent covers all lines of a label with line breaks.
    const wxSize extent = dc.GetMultiLineTextExtent(RemoveMnemonics(GetLabel()));
    return fittingLabelSize(extent, GetCharWidth(), GetDefaultSize(), HasFlag(wxBU_EXACTFIT));
}

wxSize ButtonBase::DoGetBestSize() const
{
    ButtonBestSizeInput input;
    input.labelShown = labelShown();
    if (input.labelShown)
        input.labelSize = fittingSize();
    if (m_customImageData)
    {
        input.hasImageData = true;
        const wxBitmap normal = m_customImageData->GetBitmap(State_Normal);
        // The logical size keeps the measurement independent of the display scale: a 32-pixel
        // bitmap with a scale factor of 2 counts as 16. An invalid normal bitmap counts as 0 by 0,
        // but its margins and position are still passed on.
        input.imageSize = normal.IsOk() ? normal.GetLogicalSize() : wxSize(0, 0);
        input.position = m_customImageData->GetBitmapPosition();
        input.margins = m_customImageData->GetBitmapMargins();
    }
    input.borderNone = HasFlag(wxBORDER_NONE);
    input.plainFrame = isDarkTheme();
    input.themeMargins = kThemeContentMargins;
    const wxSize size = buttonBestSize(input);
    // The stored size is reused until InvalidateBestSize is called, as SetLabel and the first
    // image do.
    CacheBestSize(size);
    return size;
}

// --- drawing ---------------------------------------------------------------------------------

bool ButtonBase::isPushed() const
{
    return (m_mouseDown && m_pressInside) || m_keyDown;
}

ButtonDrawState ButtonBase::drawState() const
{
    ButtonDrawState state;
    state.disabled = !IsEnabled();
    state.selected = (m_mouseDown && m_pressInside) || m_keyDown;
    // Here selected is the real press, while pushed asks the virtual isPushed, so a subclass that
    // latches can look pushed without being held down.
    state.pushed = isPushed();
    state.focused = HasFocus();
    // During a press the button holds the mouse capture, so it stays hot even when the pointer is
    // dragged outside.
    state.hot = m_hot || HasCapture();
    return state;
}

void ButtonBase::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    drawButton(dc);
}

void ButtonBase::drawButton(wxDC& dc)
{
    const ButtonDrawState state = drawState();
    wxRect rect = GetClientRect();

    // The pointers in colours refer to these slots, one for each optional colour, so the array
    // must stay alive until the choice is made. The normal pair is not among them: it comes from
    // the window's own colours.
    std::array<wxColour, 8> storage;
    ButtonStateColours colours;
    colours.hotBackground = colourIfSet(hotBackgroundColour, storage[0]);
    colours.pressedBackground = colourIfSet(pressedBackgroundColour, storage[1]);
    colours.hotPressedBackground = colourIfSet(hotPressedBackgroundColour, storage[2]);
    colours.disabledBackground = colourIfSet(disabledBackgroundColour, storage[3]);
    colours.hotForeground = colourIfSet(hotForegroundColour, storage[4]);
    colours.pressedForeground = colourIfSet(pressedForegroundColour, storage[5]);
    colours.hotPressedForeground = colourIfSet(hotPressedForegroundColour, storage[6]);
    colours.disabledForeground = colourIfSet(disabledForegroundColour, storage[7]);
    const bool dark = isDarkTheme();
    const ButtonColours chosen = chooseButtonColours(
        state, colours, {GetBackgroundColour(), GetForegroundColour()},
        dark ? SystemColour(wxSYS_COLOUR_BTNSHADOW) : wxColour(), SystemColour(wxSYS_COLOUR_GRAYTEXT));

    // A borderless button is filled flat and its content may use the whole client area. The two
    // framed variants take rect by reference and shrink it to the area left for the content.
    if (HasFlag(wxBORDER_NONE))
        fillRect(dc, rect, chosen.background);
    else if (dark)
    {
        fillRect(dc, rect, chosen.background);
        drawDarkFrame(dc, rect, state);
    }
    else
        drawThemedBackground(dc, rect, state);

    if (!HasFlag(wxBORDER_NONE))
    {
        // Setting either switch suppresses the focus rectangle. It is drawn before the shift
        // below, so in the light theme a push moves the content alone: content starting at (4, 4)
        // moves to (5, 5).
        if (state.focused && !forceShowAccelerators() && !forceHideAccelerators())
            wxRendererNative::Get().DrawFocusRect(this, dc, rect);
        if (!dark && state.pushed)
            rect.Offset(1, 1);
    }
    drawContent(dc, rect, state, chosen.foreground);
}

void ButtonBase::drawThemedBackground(wxDC& dc, wxRect& rect, const ButtonDrawState& state)
{
    // The themed button has rounded corners: the parent shows through them.
    fillRect(dc, rect, GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour());
    wxRendererNative::Get().DrawPushButton(this, dc, rect, themedFlags(buttonImageState(state)));
    // Margins of 3 plus one pixel are taken off each side: a button of 100 by 30 leaves 92 by 22
    // at (4, 4).
    rect.x += kThemeContentMargins.left + 1;
    rect.y += kThemeContentMargins.top + 1;
    rect.width -= 2 * (kThemeContentMargins.left + 1);
    rect.height -= 2 * (kThemeContentMargins.top + 1);
    // A background colour set on the window is painted inside the themed face, one pixel further
    // in, so the themed edge stays visible. In the example above that is 90 by 20 at (5, 5).
    if (UseBgCol())
    {
        wxRect inner = rect;
        inner.Deflate(1);
        fillRect(dc, inner, GetBackgroundColour());
    }
}

void ButtonBase::drawDarkFrame(wxDC& dc, wxRect& rect, const ButtonDrawState& state)
{
    // The outline has three levels: pushed wins, then selected or default, then the plain shadow
    // colour. A default button that is not pressed therefore still stands out.
    const bool selected = state.selected || isDefaultItem();
    const int outline = state.pushed ? wxSYS_COLOUR_HIGHLIGHT
                        : selected   ? wxSYS_COLOUR_BTNHIGHLIGHT
                                     : wxSYS_COLOUR_BTNSHADOW;
    wxPen pen(SystemColour(outline), 1);
    // Square corners: a round join leaves the corner pixels half covered.
    pen.SetJoin(wxJOIN_MITER);
    dc.SetPen(pen);
    // The transparent brush keeps the background that drawButton has already filled.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    // Four pixels off each side turn 100 by 30 into 92 by 22 at (4, 4), the same content area as
    // in the light theme.
    rect.Deflate(4);
}

void ButtonBase::drawContent(wxDC& dc, const wxRect& rect, const ButtonDrawState& state,
                             const wxColour& foreground)
{
    ButtonLayoutInput input;
    input.rect = rect;
    input.charWidth = GetCharWidth();
    wxBitmap image;
    if (m_customImageData)
    {
        // Pushed is tested first, so a subclass that reports it through isPushed gets the pressed
        // image. The cast relies on ButtonImageState and State numbering their values alike.
        image = m_customImageData->GetBitmap(state.pushed ? State_Pressed
                                                          : static_cast<State>(buttonImageState(state)));
        // States that were never given an image show the normal one.
        if (!image.IsOk())
            image = m_customImageData->GetBitmap(State_Normal);
        input.hasImageData = true;
        input.imageSize = image.IsOk() ? image.GetLogicalSize() : wxSize(0, 0);
        input.marginY = m_customImageData->GetBitmapMargins().y;
        input.position = m_customImageData->GetBitmapPosition();
        wxASSERT_MSG(input.position == wxLEFT || input.position == wxRIGHT || input.position == wxTOP ||
                         input.position == wxBOTTOM,
                     "invalid direction");
    }
    // Underlines appear only when showing is forced and hiding is not. With both switches set
    // hiding wins, and with neither set they stay hidden.
    const bool hidePrefix = forceHideAccelerators() || !forceShowAccelerators();
    dc.SetFont(GetFont());
    input.labelShown = labelShown();
    wxString text;
    int accelIndex = -1;
    if (input.labelShown)
    {
        // Both branches remove the marker from the text. Only the second finds the letter to
        // underline; with accelIndex left at -1, DrawLabel underlines nothing.
        if (hidePrefix)
            text = RemoveMnemonics(GetLabel());
        else
            accelIndex = FindAccelIndex(GetLabel(), &text);
        input.labelWidth = dc.GetMultiLineTextExtent(text).x;
    }
    const ButtonLayout layout = layoutButton(input);
    if (image.IsOk())
        dc.DrawBitmap(image, layout.imagePosition, true);
    if (input.labelShown)
    {
        dc.SetTextForeground(foreground);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(text, layout.labelRect, wxALIGN_CENTER, accelIndex);
    }
}

// --- input -----------------------------------------------------------------------------------

void ButtonBase::onMouseDown(wxMouseEvent&)
{
    if (AcceptsFocus() && !HasFocus())
        SetFocus();
    // The capture keeps motion and release events coming when the pointer leaves the button, which
    // onMouseMove and onMouseUp need to follow the press.
    if (!HasCapture())
        CaptureMouse();
    m_mouseDown = m_pressInside = true;
    Refresh();
}

void ButtonBase::onMouseUp(wxMouseEvent& event)
{
    // A release whose press did not start here is not a click and is passed on.
    if (!m_mouseDown)
    {
        event.Skip();
        return;
    }
    // The answer is saved before the flags are cleared. Releasing outside the button gives false,
    // so dragging away cancels the click, and dragging back before the release restores it.
    const bool click = m_pressInside;
    m_mouseDown = m_pressInside = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    // The handler may destroy the button.
    if (click)
        sendClick();
}

void ButtonBase::onMouseMove(wxMouseEvent& event)
{
    event.Skip();
    const bool inside = GetClientRect().Contains(event.GetPosition());
    // The pushed look follows the pointer during a press, with a repaint only when it crosses the
    // edge.
    if (m_mouseDown && inside != m_pressInside)
    {
        m_pressInside = inside;
        Refresh();
    }
    // Motion inside also sets the hover flag, so the look recovers if the pointer is over the
    // button while m_hot is still false.
    if (!m_hot && inside)
    {
        m_hot = true;
        Refresh();
    }
}

void ButtonBase::onMouseEnter(wxMouseEvent& event)
{
    event.Skip();
    m_hot = true;
    Refresh();
}

void ButtonBase::onMouseLeave(wxMouseEvent& event)
{
    event.Skip();
    m_hot = false;
    Refresh();
}

// Losing the capture ends the press without a click. wxWidgets expects a window that captures the
// mouse to handle this event.
void ButtonBase::onCaptureLost(wxMouseCaptureLostEvent&)
{
    m_mouseDown = m_pressInside = false;
    Refresh();
}

void ButtonBase::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.HasAnyModifiers())
        event.Skip();
    else if (key == WXK_SPACE)
    {
        // Key repeat sends further key-down events while the space bar is held; the flag makes the
        // first one count and ignores the rest.
        if (!m_keyDown)
        {
            m_keyDown = true;
            Refresh();
        }
    }
    else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        sendClick();
    else
        event.Skip();
}

void ButtonBase::onKeyUp(wxKeyEvent& event)
{
    // Space clicks on release, and only if its press was seen here and is still active. If the
    // focus left in between, m_keyDown is already false and no click follows.
    if (event.GetKeyCode() != WXK_SPACE || !m_keyDown)
    {
        event.Skip();
        return;
    }
    m_keyDown = false;
    Refresh();
    sendClick();
}

void ButtonBase::onFocus(wxFocusEvent& event)
{
    event.Skip();
    // Taking the focus makes this button the one that Enter presses, until onKillFocus gives the
    // role back to the permanent default.
    setTmpDefault();
    Refresh();
}

void ButtonBase::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // A press held by the keyboard ends with the focus.
    m_keyDown = false;
    unsetTmpDefault();
    Refresh();
}

} // namespace ulvo::gui::wx
