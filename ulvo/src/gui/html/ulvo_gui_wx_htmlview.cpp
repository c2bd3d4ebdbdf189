/*
 * Displays HTML and puts each link through one rule, htmlLinkAction. It is applied twice:
 * OnLinkClicked uses it to choose between the launcher, the view and nothing, and OnOpeningURL
 * uses it again when the toolkit is about to load a page or an image. The launcher is one static
 * slot for all views, so setLauncher changes it for every one of them.
 */
#include "ulvo_gui_wx_htmlview.h"

#include "ulvo_fs_shell.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_scrollbaroverride.h"

#include <wx/tooltip.h>

namespace ulvo::gui::wx
{

namespace
{

HtmlView::Launcher& htmlLauncher()
{
    static HtmlView::Launcher launcher = [](const String& address) { return fs::shellOpen(address); };
    return launcher;
}

bool isAsciiLetter(wchar_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter(wchar_t c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme in lower case, or empty when the target has none (a relative reference).
String linkScheme(const String& target)
{
    // A scheme is a letter, then letters, digits, "+", "-" or ".", closed by a colon. "MailTo:x"
    // gives "mailto" and "C:/a.htm" gives "c", while "page.htm#a" stops at "#" and gives an empty
    // string.
    const std::wstring text = target.ToStdWstring();
    if (text.empty() || !isAsciiLetter(text[0]))
        return String();
    std::size_t end = 1;
    while (end < text.size() && isSchemeCharacter(text[end]))
        ++end;
    if (end >= text.size() || text[end] != ':')
        return String();
    return String(text.substr(0, end)).Lower();
}

} // namespace

HtmlLinkAction htmlLinkAction(const String& target, bool remoteContent)
{
    const String address = String(target).Trim().Trim(false);
    const String scheme = linkScheme(address);
    if (scheme == "http" || scheme == "https")
        return HtmlLinkAction::Browser;
    if (scheme == "mailto")
        return HtmlLinkAction::Mail;
    // ":" before any "/", "?" or "#" that is no scheme (a Windows drive, a bad scheme) stays out.
    if (!scheme.empty() || address.Find(':') != wxNOT_FOUND || remoteContent)
        return HtmlLinkAction::Ignore;
    // Reached only from a page that is not remote, by a target without a colon anywhere; an empty
    // target comes here too.
    return HtmlLinkAction::LoadInView;
}

HtmlView::HtmlView(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long style,
                   const wxString& name)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, App::adjustTextBorderStyle(style),
                   name)
{
    if (App::themeMode() == 1)
    {
        m_scrollBarOverride = std::make_unique<ScrollBarOverride>(this);
        // The toolkit expects a window that captures the mouse to handle losing it. The handler is
        // bound only where the override exists, so it can use the pointer unchecked.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_scrollBarOverride->release(); });
    }
}

// Defined here because the header only forward-declares ScrollBarOverride, and the unique_ptr
// needs the complete type to delete it.
HtmlView::~HtmlView() = default;

HtmlView::Launcher HtmlView::setLauncher(Launcher launcher)
{
    Launcher previous = std::move(htmlLauncher());
    htmlLauncher() = std::move(launcher);
    return previous;
}

void HtmlView::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const String target = link.GetHref();
    switch (htmlLinkAction(target, m_remoteContent))
    {
    case HtmlLinkAction::Browser:
    case HtmlLinkAction::Mail:
        // Trimmed again because htmlLinkAction trimmed only its own copy. The launcher's answer is
        // not used.
        htmlLauncher()(String(target).Trim().Trim(false));
        break;
    case HtmlLinkAction::LoadInView:
        wxHtmlWindow::OnLinkClicked(link);
        break;
    case HtmlLinkAction::Ignore:
        break;
    }
}

wxHtmlOpeningStatus HtmlView::OnOpeningURL(wxHtmlURLType, const wxString& url, wxString*) const
{
    // A page from outside reaches nothing: no local file, no other page.
    if (m_remoteContent)
        return wxHTML_BLOCK;
    return htmlLinkAction(url, false) == HtmlLinkAction::LoadInView ? wxHTML_OPEN : wxHTML_BLOCK;
}

void HtmlView::DoSetToolTipText(const wxString& tip)
{
    wxHtmlWindow::DoSetToolTipText(tip);
    wxWindow* target = GetTargetWindow();
    if (target != nullptr && target != this)
        target->SetToolTip(tip);
}

void HtmlView::DoSetToolTip(wxToolTip* tip)
{
    // The text is read before the base class takes ownership of the tip. The target window then
    // gets a tip of its own made from that text, since two windows must not own the same object; a
    // null tip becomes an empty text.
    const wxString text = tip ? tip->GetTip() : wxString();
    wxHtmlWindow::DoSetToolTip(tip);
    wxWindow* target = GetTargetWindow();
    if (target != nullptr && target != this)
        target->SetToolTip(text);
}

} // namespace ulvo::gui::wx
