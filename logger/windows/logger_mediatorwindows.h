#pragma once
// The windows that answer the ECU mediators: the "Select Port" dialog, the information box and
// the reset question, over the application's top window. GUI thread only.
#include "mediator_mediatorui.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{
struct TaskDialogInfo;
}

namespace ryn
{

class MediatorWindows : public MediatorUi
{
public:
    std::optional<std::size_t> choosePort(const ulvocom::PortList& ports) override;
    void showMessage(const ulvo::String& text) override;
    void showEthernetError(const ulvo::String& text) override;
    bool confirmReset() override;
    bool checkInstalledUpdate(ulvocom::InstalledEcu& record) override;
    // Only the outermost pair freezes and thaws the top window.
    void freezeWindows() override;
    void thawWindows() override;

    // What the reset question shows.
    static ulvo::gui::wx::TaskDialogInfo resetQuestion();

private:
    int m_freezes = 0;
    wxWeakRef<wxWindow> m_frozen;
};

} // namespace ryn
