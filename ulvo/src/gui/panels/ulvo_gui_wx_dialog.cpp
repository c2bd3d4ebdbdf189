#include "ulvo_gui_wx_dialog.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_buttonbase.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_placement.h"

#include <gtk/gtk.h>
#include <map>
#include <wx/containr.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace ulvo::gui::wx
{
namespace
{

// Windows that take Enter for themselves: multi-line text, text that reports Enter, native
// buttons, grids that use it and other windows asking for every key. A grid that the keys are on
// since the dialog opened leaves Enter to the dialog until the user types, clicks in it or moves
// its selection.
bool focusTakesEnter(bool fresh)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus)
        return false;
    for (wxWindow* window = focus; window != nullptr && !window->IsTopLevel(); window = window->GetParent())
    {
        if (const auto* grid = dynamic_cast<AbstractModelGrid*>(window))
            return (!fresh || grid->movedInSinceFocus() || grid->editor() != nullptr) && grid->takesReturn();
    }
    if (focus->HasFlag(wxWANTS_CHARS))
        return true;
    if (const auto* text = dynamic_cast<wxTextCtrl*>(focus); text && text->IsMultiLine())
        return true;
    if (dynamic_cast<wxTextEntry*>(focus))
        return focus->HasFlag(wxTE_PROCESS_ENTER);
    return dynamic_cast<wxButton*>(focus) != nullptr && dynamic_cast<ButtonBase*>(focus) == nullptr;
}

// The field the user types into: the first single-line text field that takes the keyboard, in
// the order the controls were made.
wxWindow* firstTypingField(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        const auto* entry = dynamic_cast<wxTextEntry*>(child);
        const auto* text = dynamic_cast<wxTextCtrl*>(child);
        if (entry != nullptr && entry->IsEditable() && (text == nullptr || !text->IsMultiLine()) &&
            child->CanAcceptFocusFromKeyboard())
            return child;
        if (wxWindow* inner = firstTypingField(child))
            return inner;
    }
    return nullptr;
}

using FrameExtents = wxTopLevelWindowGTK::DecorSize;

bool isEmpty(const FrameExtents& extents)
{
    return extents.left == 0 && extents.right == 0 && extents.top == 0 && extents.bottom == 0;
}

// The window manager's frame last seen around a shown dialog, by the decorations it asked for.
std::map<int, FrameExtents>& seenFrameExtents()
{
    static std::map<int, FrameExtents> extents;
    return extents;
}

} // namespace

Dialog::Dialog(wxWindow* parent, const wxString& title, long style, const wxString& name)
{
    wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style, name);
    assumeSeenFrame();
    Centre(wxBOTH);
    Bind(wxEVT_CHAR_HOOK, &Dialog::onCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &Dialog::onClose, this);
    Bind(wxEVT_BUTTON, &Dialog::onButton, this);
    Bind(wxEVT_SHOW, &Dialog::onShown, this);
    Bind(wxEVT_SIZE, &Dialog::onSized, this);
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
}

void Dialog::accept()
{
    finish(m_acceptCode);
}

void Dialog::reject()
{
    finish(m_rejectCode);
}

void Dialog::finish(int code)
{
    if (m_finishing)
        return;
    const GuardedPtr<Dialog> self(this);
    m_finishing = true;
    m_resultGiven = true;
    if (IsModal())
    {
        EndModal(code);
        emitOutcome(code);
    }
    else
    {
        SetReturnCode(code);
        emitOutcome(code);
        // A slot may have destroyed the dialog.
        if (self)
            Show(false);
        if (self && m_destroyOnClose)
            Destroy();
    }
    if (self)
        m_finishing = false;
}

void Dialog::emitOutcome(int code)
{
    if (code == m_rejectCode)
        rejected();
    else if (code == m_acceptCode)
        accepted();
}

bool Dialog::Show(bool show)
{
    if (show)
    {
        m_resultGiven = false;
        if (!IsShown())
        {
            m_openArea = displayClientAreaOf(this);
            openAtContentsSize();
            m_openSize = GetSize();
            chooseDefaultButton();
            focusFirstControl();
            m_fresh = true;
            m_focusReturn.emplace(this, m_keyboardBackTo.get());
        }
        return wxDialog::Show(true);
    }
    m_openArea.reset();
    const bool closeAfterwards = !IsModal() && m_destroyOnClose && IsShown();
    // The end of a modal run gives the keyboard back itself; the toolkit still holds it modal.
    const bool giveKeyboardBack = FocusReturn::heldBy(this) && !gtk_window_get_modal(GTK_WINDOW(GetHandle()));
    const GuardedPtr<Dialog> self(this);
    const bool changed = wxDialog::Show(false);
    if (giveKeyboardBack && m_focusReturn)
        m_focusReturn->giveBack();
    if (closeAfterwards && self)
        Close(false);
    return changed;
}

// A dialog that only made its buttons answers Return with its affirmative one, or with Close.
void Dialog::chooseDefaultButton()
{
    if (GetDefaultItem() != nullptr)
        return;
    for (const int id : {GetAffirmativeId(), static_cast<int>(wxID_CLOSE)})
    {
        if (auto* button = dynamic_cast<ButtonBase*>(FindWindow(id)); button != nullptr && button->IsShown())
        {
            button->SetDefault();
            return;
        }
    }
}

// Left to itself the toolkit focuses the first control by position when the window maps, before
// the sizers have placed them: the focus could land anywhere. The keys go to the field the user
// types into, else to the first control. A focus the dialog chose stays.
void Dialog::focusFirstControl()
{
    if (gtk_window_get_focus(GTK_WINDOW(GetHandle())) != nullptr)
        return;
    if (wxWindow* field = firstTypingField(this))
    {
        field->SetFocus();
        return;
    }
    wxWindow* remembered = nullptr;
    wxSetFocusToChild(this, &remembered);
}

void Dialog::DoCentre(int direction)
{
    m_centreDirection = direction;
    m_centring = true;
    if (m_openArea)
        centreIn(direction, *m_openArea);
    else
        wxDialog::DoCentre(direction);
    m_centring = false;
}

// Centres as the toolkit does, but in a client area already known.
void Dialog::centreIn(int direction, const wxRect& area)
{
    if (IsMaximized())
        return;
    wxRect over = area;
    if (!(direction & wxCENTRE_ON_SCREEN) && GetParent() != nullptr)
    {
        over = GetParent()->GetScreenRect();
        if (!over.Intersects(area))
            over = area;
    }
    wxRect rect = GetRect().CentreIn(over, (direction & wxBOTH) != 0 ? direction & wxBOTH : wxBOTH);
    if (!area.Contains(rect.GetTopLeft()))
        rect.Offset(area.GetTopLeft() - rect.GetTopLeft());
    if (!area.Contains(rect.GetBottomRight()))
        rect.Offset(area.GetBottomRight() - rect.GetBottomRight());
    SetSize(rect, wxSIZE_ALLOW_MINUS_ONE);
}

void Dialog::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // A position of its own replaces the centring.
    if (!m_centring && (x != wxDefaultCoord || y != wxDefaultCoord) && wxPoint(x, y) != GetPosition())
        m_centreDirection = 0;
    ++m_sizing;
    wxDialog::DoSetSize(x, y, width, height, sizeFlags);
    --m_sizing;
    m_askedSize = GetSize();
    m_askedClientSize = GetClientSize();
    if (x != wxDefaultCoord || y != wxDefaultCoord)
        m_askedPosition = GetPosition();
}

void Dialog::restoreUserSize(const wxSize& size)
{
    wxSize restored = size;
    restored.IncTo(GetSize());
    // A stored size within the dialog's own is nothing the user gave it.
    if (restored == GetSize())
        return;
    m_userSize = restored;
    SetSize(restored);
}

// The toolkit sizes a new window by the frame it last learned, but under load it can lose that
// (a closing window's extents read after the window manager let it go) and size the next dialog
// as if it had no frame: its client would then open a frame's height off. The frame seen on the
// last shown dialog of its kind stands in until the window manager tells this one's.
void Dialog::assumeSeenFrame()
{
    if (!isEmpty(m_decorSize))
        return;
    const auto seen = seenFrameExtents().find(m_gdkDecor);
    if (seen == seenFrameExtents().end())
        return;
    m_decorSize = seen->second;
    int width = 0;
    int height = 0;
    GTKDoGetSize(&width, &height);
    gtk_window_set_default_size(GTK_WINDOW(m_widget), width, height);
}

void Dialog::onSized(wxSizeEvent& event)
{
    event.Skip();
    if (IsShownOnScreen() && !isEmpty(m_decorSize))
        seenFrameExtents()[m_gdkDecor] = m_decorSize;
    if (!IsShown() || m_sizing != 0)
        return;
    // A shown dialog can come up short of its contents (the window manager's frame taken out of
    // the size, or a bare allocation while it settles): that size is nobody's choice.
    const wxSize client = GetClientSize();
    const wxSize least = GetSizer() != nullptr ? GetSizer()->GetMinSize() : wxSize();
    if (client.x < least.x || client.y < least.y)
    {
        // Laid out in a bare allocation, controls would be squeezed below nothing; the contents
        // keep their layout until the dialog has its size back.
        event.Skip(false);
        CallAfter(
            [self = GuardedPtr<Dialog>(this)]
            {
                if (self && self->IsShown())
                    self->refit();
            });
    }
    else if (GetSize() != m_askedSize)
    {
        // A size the program did not ask for is kept: the user's, or the window manager's frame,
        // which is fitted to once the toolkit has laid the window out around it.
        m_userSize = GetSize();
        if (GetClientSize() == m_askedClientSize)
            CallAfter(
                [self = GuardedPtr<Dialog>(this)]
                {
                    if (self && self->IsShown())
                        self->refitAroundFrame();
                });
    }
}

// A window manager that tells the frame's extents late grows the window around the same client:
// a centred dialog that nobody moved is centred again, and every dialog takes its whole frame
// back inside the display's client area, which the frame could run past at any edge.
void Dialog::refitAroundFrame()
{
    if (m_centreDirection != 0 && GetPosition() == m_askedPosition)
        DoCentre(m_centreDirection);
    growToContentsOnDisplay(this, m_openArea ? *m_openArea : displayClientAreaOf(this));
}

int titleBarWidth(const wxWindow& window, const wxString& title)
{
    // Title bars draw in bold, with an icon and three buttons of about a line's height each
    // and room between them.
    const wxFont bold = window.GetFont().Bold();
    int width = 0;
    int height = 0;
    window.GetTextExtent(title, &width, &height, nullptr, nullptr, &bold);
    constexpr int kDecorations = 6;
    return width + kDecorations * height;
}

int Dialog::titleBarWidth() const
{
    return wx::titleBarWidth(*this, GetTitle());
}

void Dialog::refit()
{
    wxSize size = GetSize();
    size.IncTo(m_openSize);
    if (size != GetSize())
        SetSize(size);
    openAtContentsSize();
    Layout();
}

void Dialog::openAtContentsSize()
{
    const wxRect area = m_openArea ? *m_openArea : displayClientAreaOf(this);
    // Kept on its display while it grows, a centred dialog is still to be centred.
    const int direction = m_centreDirection;
    growToContentsOnDisplay(this, area);
    if (direction == 0)
        return;
    // A parent that is not on screen yet has no place to centre on.
    const wxWindow* top = GetParent() != nullptr ? wxGetTopLevelParent(GetParent()) : nullptr;
    DoCentre(top != nullptr && top->IsShown() ? direction : direction | wxCENTRE_ON_SCREEN);
    growToContentsOnDisplay(this, area);
}

void Dialog::onShown(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    // The toolkit sizes a first window before the window manager tells it the frame's extents, so
    // the client can come up short of the contents, and a window manager may put a dialog shown
    // while its parent still settles anywhere: fit and centre once more when it is shown.
    CallAfter(
        [self = GuardedPtr<Dialog>(this)]
        {
            if (!self || !self->IsShown())
                return;
            self->keepOwnPlace();
            self->openAtContentsSize();
        });
}

// While the window manager takes a new window over, the toolkit can report it at a place it
// never asked for (its client at the screen's origin): a dialog given a place of its own goes
// there, not to wherever that report would clamp it.
void Dialog::keepOwnPlace()
{
    if (m_centreDirection == 0 && m_askedPosition != wxDefaultPosition)
        Move(m_askedPosition);
}

void Dialog::onButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == GetAffirmativeId())
        accept();
    else if (id == wxID_APPLY)
    {
        if (Validate())
            TransferDataFromWindow();
    }
    else if (id == GetEscapeId() || ((id == wxID_CANCEL || id == wxID_CLOSE) && GetEscapeId() == wxID_ANY))
        reject();
    else
        event.Skip();
}

void Dialog::onCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // The shortcuts of actions of windows inside, as a frame runs them; Escape in a text field
    // stays the dialog's.
    auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    const bool textEscape = key == WXK_ESCAPE && dynamic_cast<wxTextEntry*>(focus) != nullptr;
    if (focus != nullptr && !textEscape && runShortcutKey(focus, event))
        return;
    if (key == WXK_ESCAPE && onEscape())
        return;
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    // The program's buttons are generic controls that GTK does not activate as the default.
    if (enter && !event.HasAnyModifiers() && !focusTakesEnter(m_fresh) && clickDefaultButton(this))
        return;
    if (!enter && key != WXK_SHIFT && key != WXK_CONTROL && key != WXK_ALT)
        m_fresh = false;
    event.Skip();
}

bool Dialog::onEscape()
{
    reject();
    return true;
}

void Dialog::onClose(wxCloseEvent& event)
{
    if (!m_finishing)
    {
        reject();
        return;
    }
    const GuardedPtr<Dialog> self(this);
    if (!m_resultGiven)
    {
        m_resultGiven = true;
        rejected();
    }
    if (!self)
        return;
    closed();
    if (!self)
        return;
    if (m_destroyOnClose || !event.CanVeto())
        Destroy();
    else
        event.Skip();
}

} // namespace ulvo::gui::wx
