#include "shell_ehldelegate.h"

#include "shell_mainframe.h"

#include "tqcore_ehldialog.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

namespace
{

// Stands in until the logger handling carries engine history log transfers.
class NoEcuLink : public tqcore::IEhlEcuLink
{
public:
    bool downloadEngineHistoryLog(const ulvo::String&, Done) override { return refuse(); }
    bool writeEngineHistoryLog(const ulvo::String&, std::uint16_t, Done) override { return refuse(); }
    ulvocom::CalibrationPtr connectedCalibration() override { return {}; }

private:
    static bool refuse()
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"No ECU connection is available."),
                                             wxOK | wxICON_ERROR);
        return false;
    }
};

tqcore::IEhlEcuLink& programEcuLink()
{
    static NoEcuLink link;
    return link;
}

} // namespace

RynEhlDelegate::RynEhlDelegate() : tqcore::EhlEcuDelegate(programEcuLink()) {}

wxWindow* openEngineHistoryLog(AppMainFrame& frame, bool download)
{
    const ulvo::RCPtr<RynEhlDelegate> delegate(new RynEhlDelegate);
    wxWeakRef<tqcore::EngineHistoryLogDialog> dialog(new tqcore::EngineHistoryLogDialog(&frame, delegate));
    if (download)
    {
        delegate->downloadLog();
        // A download that could not start leaves nothing to show.
        if (delegate->downloadedFile().empty() && dialog)
            dialog->Destroy();
        return dialog.get();
    }
    if (!dialog->openFile())
    {
        dialog->Destroy();
        return nullptr;
    }
    dialog->Show();
    return dialog.get();
}
