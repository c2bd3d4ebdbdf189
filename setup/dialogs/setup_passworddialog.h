#pragma once
// The prompt for a group password of a protected document, and the request every holder of such
// a document makes before a protected operation. Nothing typed is logged or kept once the prompt
// ends; only the proof of a right stays, for the rest of the program run.
#include "log_setupaclinterface.h"
#include "log_setupacltoken.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

#include <wx/timer.h>

#include <chrono>
#include <string>

class wxButton;
class wxCheckBox;
class wxSizer;
class wxTextCtrl;

namespace ulvo::gui::wx
{
class ImageWidget;
class Label;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupAclPasswordDialog : public ulvo::gui::wx::Dialog
{
public:
    // An empty message shows "A password is required to access this file.".
    SetupAclPasswordDialog(wxWindow* parent, SetupAclInterface& acl, const std::string& right,
                           const ulvo::String& message);
    ~SetupAclPasswordDialog() override;

    // The proof made by the last accepted attempt; empty otherwise.
    const SetupAclToken& credential() const { return m_credential; }
    // How long OK stays disabled after the next refusal: 0.5 s doubling to 8 s, for the whole
    // program run, so that guessing stays slow however often the prompt is opened again.
    static std::chrono::milliseconds nextRefusalDelay();
    static void resetRefusals();

    wxTextCtrl* passwordEdit() const { return m_edit; }
    wxCheckBox* showPasswordBox() const { return m_show; }
    wxButton* okButton() const { return m_ok; }
    ulvo::gui::wx::Label* invalidLabel() const { return m_invalid; }
    bool isWaitingAfterRefusal() const { return m_delay.IsRunning(); }

    void accept() override;

private:
    void makeEdit(long style);
    void updateOk();
    void toggleShown();
    void refuse();
    void wipe();

    SetupAclInterface& m_acl;
    std::string m_right;
    wxSizer* m_editRow = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxCheckBox* m_show = nullptr;
    ulvo::gui::wx::ImageWidget* m_invalidIcon = nullptr;
    ulvo::gui::wx::Label* m_invalid = nullptr;
    wxButton* m_ok = nullptr;
    wxTimer m_delay;
    SetupAclToken m_credential;
};

// True when the operation may go ahead: no interface, a right already held, or a password that
// proves it typed into the prompt. Runs on the GUI thread.
bool requestAccess(wxWindow* parent, SetupAclInterface* acl, const std::string& right,
                   const ulvo::String& message = ulvo::String());
bool isAccessDenied(wxWindow* parent, SetupAclInterface* acl, const std::string& right);
// Makes the prompt the one the headless code asks through; called once at start-up.
void installAccessPrompt();

} // namespace ryn
