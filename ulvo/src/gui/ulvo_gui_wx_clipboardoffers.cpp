/*
 * Tells whether the clipboard offers a format, keeping each answer until the clipboard changes
 * hands. A handler on GTK's owner-change signal empties the kept answers, so the next question
 * goes to the toolkit again. On a display that cannot report owner changes, nothing is kept.
 */
#include "ulvo_gui_wx_clipboardoffers.h"

#include <gtk/gtk.h>
#include <wx/clipbrd.h>

#include <map>

namespace ulvo::gui::wx
{
namespace
{

struct KnownOffers
{
    // Without notice of a new owner every question goes to the owner.
    bool watched = false;
    // A missing key means not asked yet; false means asked and not offered.
    std::map<GdkAtom, bool> offered;
};

KnownOffers& knownOffers()
{
    static KnownOffers known;
    return known;
}

void forgetOffers(GtkClipboard*, GdkEvent*, gpointer)
{
    knownOffers().offered.clear();
}

void watchOwner(KnownOffers& known)
{
    if (known.watched || !gdk_display_supports_selection_notification(gdk_display_get_default()))
        return;
    g_signal_connect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "owner-change", G_CALLBACK(forgetOffers),
                     nullptr);
    known.watched = true;
}

} // namespace

bool clipboardOffers(const wxDataFormat& format)
{
    KnownOffers& known = knownOffers();
    watchOwner(known);
    if (const auto found = known.offered.find(format.GetFormatId()); found != known.offered.end())
        return found->second;
    wxClipboardLocker open;
    // This failure is not kept, so the next call tries again.
    if (!open)
        return false;
    // The toolkit's clipboard remembers which selection it was switched to, while the handler
    // watches CLIPBOARD only.
    wxTheClipboard->UsePrimarySelection(false);
    const bool offered = wxTheClipboard->IsSupported(format);
    if (known.watched)
        known.offered[format.GetFormatId()] = offered;
    return offered;
}

} // namespace ulvo::gui::wx
