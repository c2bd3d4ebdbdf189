/*
 * Asks for a group password before a protected operation and lets the operation go on once the
 * password proves the needed right. requestAccess opens the modal dialog only when the right is
 * not held yet; accept turns the typed text into a credential and asks the interface whether that
 * grants the right. A proof is registered and ends the dialog, while anything else goes to refuse,
 * which shows the error and starts a delay that grows with a refusal count shared by the whole
 * process. updateOk ties the OK button to the text and to that delay.
 */
#include "setup_passworddialog.h"

#include "log_accessrequest.h"
#include "log_setupacl.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <openssl/crypto.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>

namespace ryn
{

namespace
{

constexpr long kPasswordEditStyle = wxTE_PROCESS_ENTER;
constexpr std::chrono::milliseconds kFirstRefusalDelay{500};
constexpr std::chrono::milliseconds kLongestRefusalDelay{8000};

// The count is static, so it outlives the dialog that raised it; resetRefusals sets it back to
// zero.
std::atomic<int>& refusalCount()
{
    static std::atomic<int> count{0};
    return count;
}

void wipeString(std::string& text)
{
    // The bytes are overwritten while size() still covers them. OPENSSL_cleanse is used because a
    // plain fill just before clear() could be optimised away.
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace

// Doubles the first delay once per earlier refusal: counts 0 to 4 give 500, 1000, 2000, 4000 and
// 8000 ms. Count 5 would give 16000 and is cut to 8000; limiting the count to 5 also keeps the
// shift from overflowing after many refusals.
std::chrono::milliseconds SetupAclPasswordDialog::nextRefusalDelay()
{
    const int done = std::min(refusalCount().load(), 5);
    return std::min(kFirstRefusalDelay * (1 << done), kLongestRefusalDelay);
}

void SetupAclPasswordDialog::resetRefusals()
{
    refusalCount() = 0;
}

SetupAclPasswordDialog::SetupAclPasswordDialog(wxWindow* parent, SetupAclInterface& acl,
                                               const std::string& right, const ulvo::String& message)
    : Dialog(parent, ulvo::translate("Password Required")), m_acl(acl), m_right(right), m_delay(this)
{
    using ulvo::gui::wx::ImageWidget;
    using ulvo::gui::wx::Label;
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));

    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    messageRow->Add(new ImageWidget(this, ulvo::gui::wx::ThemedPngIcon(L"lock.png")), 0,
                    wxALIGN_CENTER_VERTICAL);
    messageRow->AddSpacer(gap);
    messageRow->Add(new Label(this, message.empty()
                                        ? ulvo::translate("A password is required to access this file.")
                                        : message),
                    1, wxALIGN_CENTER_VERTICAL);

    m_editRow = new wxBoxSizer(wxHORIZONTAL);
    m_editRow->Add(new Label(this, ulvo::translate("Password")), 0, wxALIGN_CENTER_VERTICAL);
    m_editRow->AddSpacer(gap);
    makeEdit(kPasswordEditStyle | wxTE_PASSWORD);
    m_editRow->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);

    auto* stateRow = new wxBoxSizer(wxHORIZONTAL);
    m_show = new wxCheckBox(this, wxID_ANY, ulvo::translate("Show Password"));
    m_show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { toggleShown(); });
    stateRow->Add(m_show, 0, wxALIGN_CENTER_VERTICAL);
    stateRow->AddStretchSpacer();
    m_invalidIcon = new ImageWidget(this, ulvo::gui::wx::ThemedPngIcon(L"error.png"));
    m_invalid = new Label(this, ulvo::translate("Invalid password"));
    stateRow->Add(m_invalidIcon, 0, wxALIGN_CENTER_VERTICAL);
    stateRow->AddSpacer(gap);
    stateRow->Add(m_invalid, 0, wxALIGN_CENTER_VERTICAL);
    m_invalidIcon->Hide();
    m_invalid->Hide();

    auto* buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    m_ok->SetDefault();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(messageRow, 0, wxEXPAND | wxALL, gap);
    column->Add(m_editRow, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(stateRow, 0, wxEXPAND | wxALL, gap);
    column->AddStretchSpacer();
    column->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizer(column);

    m_delay.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { updateOk(); });
    updateOk();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(320, 140)));
    Centre(wxBOTH);
    Raise();
    m_edit->SetFocus();
}

SetupAclPasswordDialog::~SetupAclPasswordDialog()
{
    m_delay.Stop();
    wipe();
    wipeString(m_credential.signature);
}

// toggleShown calls this again for a replacement edit, so the handlers are bound here and not in
// the constructor.
void SetupAclPasswordDialog::makeEdit(long style)
{
    m_edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { updateOk(); });
    m_edit->Bind(wxEVT_TEXT_ENTER,
                 [this](wxCommandEvent&)
                 {
                     if (m_ok->IsEnabled())
                         accept();
                 });
}

void SetupAclPasswordDialog::updateOk()
{
    m_ok->Enable(!m_edit->IsEmpty() && !m_delay.IsRunning());
}

void SetupAclPasswordDialog::toggleShown()
{
    // GTK cannot change the hiding of an existing edit: a new one takes the text and the caret.
    wxTextCtrl* old = m_edit;
    const long caret = old->GetInsertionPoint();
    makeEdit(kPasswordEditStyle | (m_show->IsChecked() ? 0 : wxTE_PASSWORD));
    // ChangeValue sends no text event, which is why updateOk is called by hand at the end.
    m_edit->ChangeValue(old->GetValue());
    m_editRow->Replace(old, m_edit);
    // The old control is emptied first, so that it is not destroyed with the password still as its
    // value.
    old->ChangeValue(wxString());
    old->Destroy();
    m_editRow->Layout();
    Layout();
    // Focusing selects the whole text: the caret is put back afterwards.
    m_edit->SetFocus();
    m_edit->SetInsertionPoint(caret);
    updateOk();
}

void SetupAclPasswordDialog::accept()
{
    // Tested again because accept is public and can be reached without an enabled OK button.
    if (m_edit->IsEmpty() || m_delay.IsRunning())
        return;
    std::string password = m_edit->GetValue().utf8_string();
    SetupAclToken credential = m_acl.credentialFor(password);
    // The UTF-8 copy serves this one call and is wiped whether or not the attempt succeeds.
    wipeString(password);
    // A wrong password and a group without the right are refused alike.
    if (!credential.empty() && m_acl.grants(m_right, credential))
    {
        // Must come before the move below, which takes the contents out of credential.
        SetupAcl::addGrantedToken(credential);
        m_credential = std::move(credential);
        resetRefusals();
        wipe();
        Dialog::accept();
        return;
    }
    wipeString(credential.signature);
    refuse();
}

void SetupAclPasswordDialog::refuse()
{
    // Taken before the count goes up, so that the first refusal waits 500 ms and not 1000.
    const std::chrono::milliseconds delay = nextRefusalDelay();
    ++refusalCount();
    m_invalidIcon->Show();
    m_invalid->Show();
    // Started before updateOk, which disables OK because it finds the timer running.
    m_delay.StartOnce(static_cast<int>(delay.count()));
    updateOk();
    // The icon and label were hidden until now, so the window is laid out again to give them room.
    wxWindow* top = wxGetTopLevelParent(this);
    (top ? top : this)->Layout();
    m_edit->SelectAll();
    m_edit->SetFocus();
}

void SetupAclPasswordDialog::wipe()
{
    // No text event follows from ChangeValue, so the destructor can call this without running
    // updateOk.
    if (m_edit)
        m_edit->ChangeValue(wxString());
}

bool requestAccess(wxWindow* parent, SetupAclInterface* acl, const std::string& right,
                   const ulvo::String& message)
{
    if (!acl || acl->isGranted(right))
        return true;
    // A hidden parent is passed over for the application's top window; without an application the
    // dialog has no owner.
    wxWindow* owner = parent && parent->IsShown() ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    SetupAclPasswordDialog dialog(owner, *acl, right, message);
    const bool granted = dialog.ShowModal() == wxID_OK && !dialog.credential().empty();
    return granted;
}

bool isAccessDenied(wxWindow* parent, SetupAclInterface* acl, const std::string& right)
{
    return !requestAccess(parent, acl, right);
}

void installAccessPrompt()
{
    // The message is dropped, so a prompt opened this way shows the standard text, and the null
    // parent makes the top window its owner.
    setAccessPrompt([](SetupAclInterface& acl, const std::string& right, const ulvo::String&)
                    { return requestAccess(nullptr, &acl, right); });
}

} // namespace ryn
