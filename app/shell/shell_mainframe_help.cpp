// The help book, full-screen mode and the about box of the main frame.
#include "shell_aboutbox.h"
#include "shell_identity.h"
#include "shell_mainframe.h"
#include "shell_programlog.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_stringarg.h"

#include <wx/html/helpctrl.h>
#include <wx/sizer.h>

namespace
{

// The HTML book wxWidgets reads on every platform; there is no compiled help viewer here.
constexpr const wchar_t* kHelpBook = L"RYNManual.htb";
// In milliseconds, so the full-screen notice stays for 10 seconds.
constexpr int kFullScreenNoticeMs = 10000;

// An error box under the program's name; kept as the pending message while boxes are suppressed.
void showHelpError(wxWindow* parent, const wchar_t* message)
{
    ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(message), parent);
}

ulvo::String helpBookPath()
{
    return ulvo::fs::join(ulvo::fs::programFolder(), kHelpBook);
}

} // namespace

bool AppMainFrame::helpInstalled()
{
    return ulvo::fs::isRegularFile(helpBookPath());
}

ulvo::String AppMainFrame::helpMissingText()
{
    return ulvo::translate(L"Help is not installed: the help book %0 is not in the program folder.")
        .arg(ulvo::String(kHelpBook));
}

// Works in one direction: it disables the help action and puts the reason in its texts, but does
// not enable it again. With the book present the action stays untouched.
void AppMainFrame::offerHelpWhenInstalled()
{
    if (helpInstalled())
        return;
    ulvo::gui::wx::Action& help = (*m_actions)[FrameAction::HelpHelp];
    help.setEnabled(false);
    help.setMenuHelp(helpMissingText());
    help.setDescription(helpMissingText());
}

// Builds the help controller on first use and keeps it in m_help, so later calls return at once.
// On failure the user has already seen an error box, and callers just pass the false on.
bool AppMainFrame::createHelp()
{
    ryn::logInfo("createHelp");
    if (m_help)
        return true;
    const ulvo::String path = helpBookPath();
    if (!ulvo::fs::isRegularFile(path))
    {
        showHelpError(this, L"Cannot find help file.");
        return false;
    }
    // Held locally until the book is added. A failure then leaves m_help empty, and the next
    // request starts afresh instead of using a controller without a book.
    auto help = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, this);
    if (!help->AddBook(wxFileName(path)))
    {
        showHelpError(this, L"An error occurred when initializing the Help system.");
        return false;
    }
    m_help = std::move(help);
    return true;
}

bool AppMainFrame::onHelp()
{
    ryn::logInfo("onHelp");
    // m_help may be used only after createHelp() has answered true; the && keeps that order here
    // and in showHelpContext().
    return createHelp() && m_help->DisplayContents();
}

bool AppMainFrame::showHelpContext(int context)
{
    ryn::logInfo("showHelpContext: ", ulvo::String::number(context));
    return createHelp() && m_help->Display(context);
}

void AppMainFrame::setFullScreen(bool on)
{
    ryn::logInfo("setFullScreen: ", ulvo::String(on ? L"1" : L"0"));
    // The flag for the menu bar is not among these, so the menu stays reachable in full-screen
    // mode.
    ShowFullScreen(on, wxFULLSCREEN_NOTOOLBAR | wxFULLSCREEN_NOSTATUSBAR | wxFULLSCREEN_NOBORDER |
                           wxFULLSCREEN_NOCAPTION);
    // The toolbar sits in the frame's sizer, so it is hidden or shown here by hand, and Layout()
    // then hands out the space anew.
    if (wxSizer* sizer = GetSizer(); sizer != nullptr && m_toolBar != nullptr)
        sizer->Show(m_toolBar, !on);
    Layout();
    if (!on)
    {
        if (m_fullScreenNotification && m_fullScreenNotification->isShown())
            m_fullScreenNotification->close();
        return;
    }
    if (ulvo::gui::wx::msgbox::MessageBoxesSuppressed() > 0)
        return;
    const ulvo::String key = (*m_actions)[FrameAction::LayoutFullscreen].accelerator().ToString();
    ulvo::gui::wx::NotificationActions actions;
    // The notice can outlive the frame, so its button holds a guarded pointer and does nothing
    // once the frame is gone.
    actions.emplace_back(ulvo::translate(L"Exit Full Screen"),
                         [self = ulvo::GuardedPtr<AppMainFrame>(this)]
                         {
                             if (self)
                                 self->setFullScreen(false);
                         });
    m_fullScreenNotification = ulvo::gui::wx::showInfoNotification(
        ulvo::translate(L"<b>Fullscreen Mode</b><p>Press '%0' to exit full screen mode.</p>")
            .arg(key)
            .toString(),
        std::move(actions));
    if (m_fullScreenNotification)
        m_fullScreenNotification->setTimeout(kFullScreenNoticeMs);
}

void AppMainFrame::onAbout()
{
    ryn::logInfo("onAbout");
    auto* box = new ryn::AboutBox(this);
    // The box may be destroyed while its modal loop runs, for instance together with its parent.
    // The guard is then null, which prevents a second Destroy().
    const ulvo::GuardedPtr<ryn::AboutBox> guard(box);
    box->ShowModal();
    if (guard)
        guard->Destroy();
}
