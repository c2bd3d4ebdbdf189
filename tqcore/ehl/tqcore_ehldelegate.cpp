/*
 * Joins the log window to an ECU link: a download arrives in a temporary file that the window then
 * loads, and a write sends a temporary copy of the log together with a pass code. Both finish in
 * callbacks after the starting call has returned, so the delegate and the window are held there
 * through guarded pointers and tested before use.
 */
#include "tqcore_ehldelegate.h"

#include "tqcore_ehldialog.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_showinfront.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <wx/filename.h>
#include <wx/textdlg.h>

namespace tqcore
{

EngineHistoryLogDelegate::~EngineHistoryLogDelegate() = default;

void EngineHistoryLogDelegate::setDialog(EngineHistoryLogDialog* dialog)
{
    dialog_ = dialog;
}

EngineHistoryLogDialog* EngineHistoryLogDelegate::dialog() const
{
    return dialog_.get();
}

// Only a reference is kept, so the link must outlive this delegate.
EhlEcuDelegate::EhlEcuDelegate(IEhlEcuLink& link) : link_(link) {}

void EhlEcuDelegate::downloadLog()
{
    const ulvo::String path = ulvo::fs::makeTempFileName(ulvo::String());
    const ulvo::GuardedPtr<EhlEcuDelegate> self(this);
    // False means the transfer never started and no callback will come, so the temporary file is
    // removed at once.
    if (!link_.downloadEngineHistoryLog(path,
                                        [self, path](bool succeeded)
                                        {
                                            if (self)
                                                self->onDownloaded(succeeded, path);
                                        }))
    {
        wxRemoveFile(path);
        return;
    }
    downloadedFile_ = path;
}

void EhlEcuDelegate::onDownloaded(bool succeeded, const ulvo::String& path)
{
    EngineHistoryLogDialog* shown = dialog();
    if (!succeeded)
    {
        // Destroy() on a frame defers the deletion, so the window closes but is not deleted under
        // its callers.
        if (shown != nullptr)
            shown->Destroy();
        showError(ulvo::translate(L"Failed to download Engine History Log"));
        return;
    }
    // No message is needed when showFile() fails, since it reports its own errors.
    if (shown != nullptr && shown->showFile(path))
        ulvo::gui::wx::showInFront(shown);
}

std::optional<std::uint16_t> EhlEcuDelegate::parsePassCode(const ulvo::String& text)
{
    const ulvo::String digits = ulvo::String(text).Trim(true).Trim(false);
    // IsNumber() accepts a leading sign, hence the separate sign tests. "70000" passes here with
    // its five digits and is stopped by the range test below.
    if (digits.empty() || digits.length() > 5 || !digits.IsNumber() || digits.Contains(L"-") ||
        digits.Contains(L"+"))
        return std::nullopt;
    unsigned long value = 0;
    if (!digits.ToULong(&value) || value > 0xFFFF)
        return std::nullopt;
    return std::uint16_t(value);
}

// Confirming an empty box gives the same empty string as cancelling, and writeLog() ends silently
// on both.
ulvo::String EhlEcuDelegate::askPassCode(wxWindow* parent)
{
    wxPasswordEntryDialog prompt(parent, ulvo::translate(L"Enter passcode:"),
                                 ulvo::translate(L"Write Engine History Log Calibration"));
    prompt.CentreOnParent();
    return prompt.ShowModal() == wxID_OK ? ulvo::String(prompt.GetValue()) : ulvo::String();
}

void EhlEcuDelegate::writeLog(EngineHistoryLog& log, wxWindow* parent)
{
    const ulvo::String entered = askPassCode(parent);
    if (entered.empty())
        return;
    const std::optional<std::uint16_t> passCode = parsePassCode(entered);
    if (!passCode)
    {
        showError(ulvo::translate(L"The pass code must be a number from 0 to 65535."));
        return;
    }
    try
    {
        // The file is made only after the pass code is accepted, so a cancelled prompt leaves
        // nothing on disk.
        const ulvo::String path = ulvo::fs::makeTempFileName(L"ehl");
        log.saveFile(path);
        const ulvo::GuardedPtr<EhlEcuDelegate> self(this);
        if (!link_.writeEngineHistoryLog(path, *passCode,
                                         [self, path](bool succeeded)
                                         {
                                             if (self)
                                                 self->onWritten(succeeded, path);
                                             // Outside the test of self, so the copy is removed
                                             // even when the delegate is gone.
                                             wxRemoveFile(path);
                                         }))
            wxRemoveFile(path);
    }
    catch (const ulvo::Exception& e)
    {
        ulvo::gui::wx::msgbox::AppDetailedMessageBox(e.message(), e.detail(), wxICON_ERROR,
                                                     ulvo::gui::wx::oneTaskDialogButton(wxID_OK), true);
    }
    catch (const std::exception& e)
    {
        showError(ulvo::fromUtf8(e.what()));
    }
}

void EhlEcuDelegate::onWritten(bool succeeded, const ulvo::String&)
{
    // The window reports both outcomes itself; without it only a failure is shown.
    if (EngineHistoryLogDialog* shown = dialog())
        shown->onWriteFinished(succeeded);
    else if (!succeeded)
        showError(ulvo::translate(L"Failed to write Engine History Log"));
}

void EhlEcuDelegate::showError(const ulvo::String& message)
{
    // Boxes suppressed for this thread keep the text as the pending message.
    ulvo::gui::wx::msgbox::AppMessageBox(message, wxOK | wxICON_ERROR);
}

} // namespace tqcore
