#pragma once
// The program's HTML display. Links never run inside it unchecked: web addresses go to the
// browser and mail addresses to the mail program through the desktop's opener, relative links
// of the program's own pages load in the view, and everything else is ignored.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/html/htmlwin.h>

#include <functional>
#include <memory>

namespace ulvo::gui::wx
{

class ScrollBarOverride;

enum class HtmlLinkAction
{
    Browser,
    Mail,
    LoadInView,
    Ignore,
};

// http and https in any case go to the browser, mailto to the mail program; a target without a
// scheme loads in the view unless the page came from outside; any other scheme is ignored.
HtmlLinkAction htmlLinkAction(const String& target, bool remoteContent);

class HtmlView : public wxHtmlWindow, public GuardedObject
{
public:
    // Opens an address with the desktop; answers whether it was opened.
    using Launcher = std::function<bool(const String&)>;

    HtmlView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxHW_DEFAULT_STYLE,
             const wxString& name = "htmlWindow");
    ~HtmlView() override;

    // Tests put their own opener in; returns the one before.
    static Launcher setLauncher(Launcher launcher);

    // Pages that came from outside (release notes) may not load anything of this machine.
    void setRemoteContent(bool remote) { m_remoteContent = remote; }
    bool remoteContent() const { return m_remoteContent; }

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;

protected:
    void DoSetToolTipText(const wxString& tip) override;
    void DoSetToolTip(wxToolTip* tip) override;

private:
    std::unique_ptr<ScrollBarOverride> m_scrollBarOverride;
    bool m_remoteContent = false;
};

} // namespace ulvo::gui::wx
