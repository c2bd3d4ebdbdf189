#include "ulvo_gui_wx_hyperlink.h"

#include "ulvo_fs_shell.h"
#include "ulvo_gui_app.h"
#include "ulvo_logging.h"

namespace ulvo::gui::wx
{

namespace
{

Hyperlink::Launcher& linkLauncher()
{
    static Hyperlink::Launcher launcher = [](const String& url) { return fs::shellOpen(url); };
    return launcher;
}

} // namespace

bool isOpenableLinkAddress(const String& url)
{
    const String address = String(url).Trim().Trim(false);
    const int colon = address.Find(':');
    if (colon <= 0 || static_cast<std::size_t>(colon) + 1 >= address.length())
        return false;
    const String scheme = address.Left(colon).Lower();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

Hyperlink::Hyperlink(wxWindow* parent, const String& label, const String& url)
    : wxGenericHyperlinkCtrl(parent, wxID_ANY, label, url, wxDefaultPosition, wxDefaultSize,
                             wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxBORDER_NONE, "hyperlink")
{
    const bool dark = App::themeMode() == 1;
    const wxColour link = dark ? wxColour(122, 192, 255) : wxColour(0, 74, 255);
    SetNormalColour(link);
    SetVisitedColour(link);
    SetHoverColour(dark ? wxColour(241, 241, 241) : wxColour(170, 0, 0));
    Bind(wxEVT_HYPERLINK, &Hyperlink::onHyperlink, this);
}

Hyperlink::Launcher Hyperlink::setLauncher(Launcher launcher)
{
    Launcher previous = std::move(linkLauncher());
    linkLauncher() = std::move(launcher);
    return previous;
}

void Hyperlink::onHyperlink(wxHyperlinkEvent& event)
{
    if (clicked.hasConnections())
    {
        clicked();
        return;
    }
    // The toolkit's own handling would give any address to the browser.
    const String url = event.GetURL();
    if (!isOpenableLinkAddress(url))
    {
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Warning, "Link address not opened: ", url);
        return;
    }
    if (linkLauncher())
        linkLauncher()(url);
}

} // namespace ulvo::gui::wx
