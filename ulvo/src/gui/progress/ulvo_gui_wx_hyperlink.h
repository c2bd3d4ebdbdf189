#pragma once
// The link control of the widget set. A connected `clicked` replaces opening the address; without
// one only web and mail addresses are handed to the desktop, never a file or a program.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/hyperlink.h>

#include <functional>

namespace ulvo::gui::wx
{

class Hyperlink : public wxGenericHyperlinkCtrl, public GuardedObject
{
public:
    using Launcher = std::function<bool(const String&)>;

    Hyperlink(wxWindow* parent, const String& label, const String& url);

    // What opens an allowed address; the desktop's opener unless replaced. Returns the previous.
    static Launcher setLauncher(Launcher launcher);

    Signal0 clicked;

private:
    void onHyperlink(wxHyperlinkEvent& event);
};

// http, https and mailto addresses.
bool isOpenableLinkAddress(const String& url);

} // namespace ulvo::gui::wx
