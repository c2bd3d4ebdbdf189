/*
 * Hosts free text in a rich text control and lets its font size and colours be changed from the
 * properties panel, the configuration dialog and a loaded layout. The two colours live in the view
 * and applyColours pushes them into the control, while the font size lives in the control's own
 * font and is read back from there. The setters apply their value and then report a modification;
 * colours changed in place come in through the observer instead. The destructor must detach that
 * observer before the members go.
 */
#include "notes_view.h"

#include "notes_viewconfigdialog.h"
#include "project_mainframeservices.h"
#include "tools_placedialog.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "dock_windowinfo.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_gui_wx_textkeys.h"
#include "ulvo_propertymodel.h"
#include "ulvo_realpropertypolicy.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace
{

// Whole points between the view's bounds; nothing for a value that is no number.
struct FontSizePropertyPolicy : ulvo::RealPropertyPolicy
{
    // The NaN test comes before the clamp because comparisons with NaN are false, so std::clamp
    // would hand it on. A 30 comes out as 24, a 3 as 8, and an empty value stays empty.
    static std::optional<double> clamped(std::optional<double> value)
    {
        if (!value || std::isnan(*value))
            return std::nullopt;
        return std::clamp(*value, double(NotesViewBase::kLeastFontSize),
                          double(NotesViewBase::kMostFontSize));
    }
    // Typed text and variants both pass through clamped, so the bounds hold on either route.
    std::optional<double> parse(const ulvo::String& text) const
    {
        return clamped(RealPropertyPolicy::parse(text));
    }
    std::optional<double> fromVariant(const ulvo::Variant& value) const
    {
        return clamped(RealPropertyPolicy::fromVariant(value));
    }
};

wxColour notesWxColour(const ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::gui::wx::toWxColour(colour.colour());
}

} // namespace

RichTextCtrl::RichTextCtrl(wxWindow* parent, long style)
    : wxRichTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                     wxDefaultValidator, "text")
{
}

void RichTextCtrl::Refresh(bool eraseBackground, const wxRect* rect)
{
    if (!ulvo::gui::wx::isInvertedRect(rect))
        wxRichTextCtrl::Refresh(eraseBackground, rect);
}

bool RichTextCtrl::shouldPreProcessKey(const wxKeyEvent& event)
{
    return !ulvo::gui::wx::isTextEditingKey(event);
}

NotesViewBase::NotesViewBase(wxWindow* parent)
    : AppPanel(parent, 0, "NotesView"), m_backgroundColour("Preferences/GaugeBackground"),
      m_textColour("Preferences/GaugeText")
{
    m_textCtrl = new RichTextCtrl(this, wxRE_MULTILINE | wxWANTS_CHARS | wxBORDER_NONE);
    m_textCtrl->Bind(wxEVT_TEXT,
                     [this](wxCommandEvent& event)
                     {
                         // Skip lets further handlers of the event run as well.
                         event.Skip();
                         onTextChanged();
                     });
    SetMinSize(wxSize(100, 16));
    m_textCtrl->SetMinSize(wxSize(100, 16));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_textCtrl, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);
    setBestSize(200, 200);
    // Observers are added once the control exists, because a colour notification runs
    // applyColours, which uses m_textCtrl without a null test.
    m_backgroundColour.addObserver(&m_follower);
    m_textColour.addObserver(&m_follower);
    applyColours();
}

NotesViewBase::~NotesViewBase()
{
    // Members are destroyed in reverse order of declaration, so m_follower goes before the two
    // colours. Left registered, it would be a dangling observer in them.
    m_backgroundColour.removeObserver(&m_follower);
    m_textColour.removeObserver(&m_follower);
    if (NotesViewConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
}

// Does nothing when there are no main frame services. applyColours does not call it, so a mere
// repaint in new colours reports no modification.
void NotesViewBase::markModified()
{
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
}

void NotesViewBase::applyColours()
{
    // A call that arrives while another is running returns at once. The flag is cleared on the
    // last line, so an early return added in between would block later calls for good.
    if (m_applying)
        return;
    m_applying = true;
    const wxColour background = notesWxColour(m_backgroundColour);
    const wxColour text = notesWxColour(m_textColour);
    SetBackgroundColour(background);
    SetForegroundColour(text);
    m_textCtrl->SetBackgroundColour(background);
    m_textCtrl->SetForegroundColour(text);
    // Carries a colour and nothing else, so restyling the existing text leaves its font size as it
    // was.
    wxRichTextAttr colour;
    colour.SetTextColour(text);
    m_textCtrl->SetStyle(wxRichTextRange(0, m_textCtrl->GetLastPosition()), colour);
    // The basic style covers what SetStyle cannot reach: text that has no colour of its own, such
    // as text entered into an empty control.
    wxRichTextAttr basic = m_textCtrl->GetBasicStyle();
    basic.SetTextColour(text);
    m_textCtrl->SetBasicStyle(basic);
    m_textCtrl->Refresh();
    Refresh();
    Update();
    m_applying = false;
}

unsigned NotesViewBase::fontSize() const
{
    // A negative point size would turn into a huge unsigned number, so it is raised to 0 first.
    return static_cast<unsigned>(std::max(0, m_textCtrl->GetFont().GetPointSize()));
}

// Sets the size in three places: the control's font, which fontSize() reads back, the text already
// there, and the basic style for text to come.
void NotesViewBase::setFontSize(unsigned size)
{
    wxFont font = m_textCtrl->GetFont();
    // Clamping before the cast keeps a large unsigned value from becoming a negative int. These
    // limits are wider than the property's 8 to 24: the dialog may pass 0, which becomes 1, or
    // 100, which stays.
    font.SetPointSize(static_cast<int>(std::clamp(size, 1u, 1000u)));
    m_textCtrl->SetFont(font);
    wxRichTextAttr sized;
    sized.SetFontSize(font.GetPointSize());
    m_textCtrl->SetStyle(wxRichTextRange(0, m_textCtrl->GetLastPosition()), sized);
    wxRichTextAttr basic = m_textCtrl->GetBasicStyle();
    basic.SetFontSize(font.GetPointSize());
    m_textCtrl->SetBasicStyle(basic);
    m_textCtrl->Refresh();
    markModified();
}

void NotesViewBase::setBackgroundColour(const ulvo::gui::wx::SmartColour& colour)
{
    // A caller may pass the view's own colour, as backgroundColour() returns a reference to it.
    // The assignment is then skipped, but the colours are still applied and the change reported.
    if (&colour != &m_backgroundColour)
        m_backgroundColour = colour;
    applyColours();
    markModified();
}

void NotesViewBase::setTextColour(const ulvo::gui::wx::SmartColour& colour)
{
    if (&colour != &m_textColour)
        m_textColour = colour;
    applyColours();
    markModified();
}

void NotesViewBase::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    // The font size goes through setFontSize, which reports the modification itself.
    model.add(makeFontSizeProperty(L"font_size", ulvo::translate(L"Font Size"), this,
                                   ulvo::translate(L"Size of the text.")),
              appearance);
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    // The colour properties get the address of the view's members and edit them in place,
    // bypassing the setters. The view learns of such an edit through m_follower.
    model.add(ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(
                  L"background_colour", ulvo::translate(L"Background Colour"), &m_backgroundColour)),
              style);
    model.add(ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(
                  L"text_colour", ulvo::translate(L"Text Colour"), &m_textColour)),
              style);
}

void NotesViewBase::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    // Loading may have replaced the colours, so they are pushed into the control afterwards.
    applyColours();
}

void NotesViewBase::selectAll()
{
    m_textCtrl->SelectAll();
}

void NotesViewBase::selectNone()
{
    m_textCtrl->SelectNone();
}

void NotesViewBase::cut()
{
    m_textCtrl->Cut();
}

void NotesViewBase::copy()
{
    m_textCtrl->Copy();
}

void NotesViewBase::paste()
{
    m_textCtrl->Paste();
}

bool NotesViewBase::deleteSelection()
{
    if (m_textCtrl->HasSelection())
        m_textCtrl->DeleteSelection();
    return true;
}

void NotesViewBase::refreshView()
{
    Refresh();
    applyColours();
}

void NotesViewBase::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    // The base class is called first even with a null info; only the caption button needs a real
    // one.
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

void NotesViewBase::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                        wxContextMenuEvent* event)
{
    const ulvo::String label = ulvo::translate(L"Configure View...") + AppPanel::configureShortcutSuffix();
    menu.Append(label, ulvo::translate(L"Configure the view."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [this] { configure(); });
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

void NotesViewBase::configure()
{
    // The view is both the dialog's window parent and the object it configures. An existing dialog
    // is reused, so changes go through one set of controls.
    if (!m_configDialog)
        m_configDialog = new NotesViewConfigDialog(this, this);
    NotesViewConfigDialog* dialog = m_configDialog.get();
    ryn::placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}

// Repeats the base version's two steps rather than calling it, then handles the text.
void NotesView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    applyColours();
    ulvo::String text = textCtrl()->GetValue();
    // The archive call must stay on the left of the test: it also writes the text when saving, and
    // with isLoading() first it would be skipped then. If it returns false while loading, the
    // control keeps its present text.
    if (archive.serializeNamedText(L"text", text) && archive.isLoading())
    {
        textCtrl()->SetValue(text);
        // The earlier call could not style text that had not been put in yet.
        applyColours();
        textCtrl()->ShowPosition(0);
    }
}

wxWindow* createNotesView(wxWindow* parent)
{
    return new NotesView(parent);
}

ulvo::RCPtr<ulvo::Property> makeFontSizeProperty(const ulvo::String& key, const ulvo::String& title,
                                                 NotesViewBase* view, const ulvo::String& description)
{
    FontSizePropertyPolicy policy;
    // The default follows the system's GUI font, read when the property is made.
    policy.defaultValue = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    return ulvo::makeMemberProperty(ulvo::makePropertyDescription(key, title, description), view,
                                    &NotesViewBase::fontSize, &NotesViewBase::setFontSize, policy);
}

void registerNotesTypes()
{
    // The same name keys the window type and the Add menu entry, so a change to one has to be made
    // in both.
    registerWindowType(typeid(NotesView), L"NotesView", &createNotesView);
    // The Add menu's "Notes View".
    setAddViewBuild(L"NotesView",
                    [](wxWindow* parent, AppProject*, const ulvo::String&) -> AppPanel*
                    { return new NotesView(parent); });
}
