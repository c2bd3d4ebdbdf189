// The single-step operations (firmware, zero data, engine history log, enhanced ECU log setup)
// and raw log processing, which ends on the download's road.
#include "handler_loggerhandler.h"

#include "handler_factoryfor.h"

#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_tempfile.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace ryn
{
namespace
{

const wchar_t* const kOperationCaption = L"Ulvo Ryndesk";

// Text and note are translated here, so callers pass the untranslated literals. A null icon or
// note leaves that part of the button at its default.
ulvo::gui::wx::TaskDialogButton commandButton(int id, const wchar_t* text, const wchar_t* icon = nullptr,
                                              const wchar_t* note = nullptr)
{
    ulvo::gui::wx::TaskDialogButton button;
    button.id = id;
    button.text = ulvo::translate(text);
    if (icon)
        button.icon = ulvo::gui::wx::ThemedPngIcon(icon);
    if (note)
        button.note = ulvo::translate(note);
    return button;
}

// Only the Continue button yields true. Cancel or any other modal result counts as a refusal, on
// which uploadFirmware ends the operation.
bool confirmFirmwareUpload(wxWindow* parent)
{
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(L"Upload Firmware: Warning");
    info.instruction = ulvo::translate(L"Warning: Incorrect use of this process could result\n"
                                       L"in damage to your device and systems connected to it.");
    info.content = ulvo::translate(
        L"This procedure should only be undertaken if instructed to do\nso by %0 or an experienced %0 "
        L"dealer.\n"
        L"Before continuing, disconnect any non-essential systems and \nconnections from the device and "
        L"ensure "
        L"that the power source is \nstable.\n\nWe strongly recommend this process is not undertaken \n"
        L"in-vehicle/in-system, but on a separate bench/test bed with a\ndesktop power supply where "
        L"applicable.");
    // The name goes in after translation, so the lookup key is the text that still holds %0, and a
    // translation has to keep that mark.
    info.content.Replace(L"%0", L"ULVO");
    info.icon = ulvo::gui::wx::ThemedPngIcon(L"warning.48x48.png");
    info.commandButtons = {
        commandButton(wxID_YES, L"Continue", L"tick.png", L"Continue to firmware selection."),
        commandButton(wxID_CANCEL, L"Cancel", L"cross.png", L"Abort firmware upload.")};
    ulvo::gui::wx::TaskDialog dialog(parent, info);
    return dialog.ShowModal() == wxID_YES;
}

// One row of the raw log table. The id serves both as the dialog's button id and as the source of
// the type code, folder picks a directory prompt over a file prompt, and defaultName is the path
// the file prompt starts with.
struct RawKind
{
    int id;
    const wchar_t* label;
    bool folder;
    const wchar_t* defaultName;
};

// The button id less 5999 is the logger type code.
constexpr RawKind kRawKinds[] = {
    {6024, L"RK1", false, L""},
    {6027, L"RK2", true, L""},
    {6029, L"RK3", true, L""},
    {6025, L"PX10", false, L""},
    {6022, L"Display Logger", true, L""},
    {6028, L"MZ90", false, L""},
    {6005, L"Standard ECU", false, L""},
    {6031, L"ECU Logger", false, L""},
    {6002, L"RK99", false, L"RK99LOG.VMF"},
    {6001, L"RK97", false, L"RK97LOG.VMF"},
};
// For example, the RK1 button 6024 gives type 25, and the RK99 button 6002 gives 3, the same value
// that the setup code calls kRk99Type.
constexpr int kRawTypeOffset = 5999;

// Returns null for an id outside the table. That is how a cancelled dialog ends processRawLog,
// since wxID_CANCEL matches no row.
const RawKind* rawKindOf(int id)
{
    for (const RawKind& kind : kRawKinds)
        if (kind.id == id)
            return &kind;
    return nullptr;
}

int pickRawKind(wxWindow* parent)
{
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(L"Process Raw Log");
    info.instruction = ulvo::translate(L"Pick Logger Type");
    info.content = ulvo::translate(L"Select the type of logger to be processed");
    info.icon = ulvo::gui::wx::ThemedPngIcon(L"question.48x48.png");
    // The buttons are made from the table, so a new row appears here and is found again by
    // rawKindOf. Its id must be unique and lie above 5999 by the type code.
    for (const RawKind& kind : kRawKinds)
        info.commandButtons.push_back(commandButton(kind.id, kind.label));
    info.buttons = {commandButton(wxID_CANCEL, L"&Cancel")};
    ulvo::gui::wx::TaskDialog dialog(parent, info);
    return dialog.ShowModal();
}

// Asks for a folder or a file, as the kind demands. An empty string means that the user cancelled,
// in both branches. When a folder chooser is set it takes the place of wxDirSelector and gets the
// same message and starting folder.
ulvo::String chooseRawSource(wxWindow* parent, const RawKind& kind,
                             const LoggerHandler::FolderChooser& folders)
{
    if (kind.folder)
    {
        const ulvo::String message = ulvo::translate(L"Select path for files");
        const ulvo::String folder = folders
                                        ? folders(parent, message, LoggerHandler::lastRawFolder())
                                        : ulvo::String(wxDirSelector(message, LoggerHandler::lastRawFolder(),
                                                                     0, wxDefaultPosition, parent));
        // Only a real choice is remembered, so cancelling keeps the earlier folder as the next
        // starting point.
        if (!folder.empty())
            LoggerHandler::lastRawFolder() = folder;
        return folder;
    }
    ulvo::gui::wx::FileDialogSettings choice;
    choice.message = ulvo::translate(L"Select file");
    choice.path = kind.defaultName;
    choice.style = wxFD_OPEN;
    return choice.show(parent) ? choice.path : ulvo::String();
}

} // namespace

// Support is tested before the warning and the file prompt, so the user isn't led through both for
// a logger that cannot take firmware. Refusing the warning or the file prompt ends the operation
// that prepareComms made ready.
void LoggerHandler::uploadFirmware()
{
    if (!prepareComms())
        return;
    wxWindow* parent = m_frame.frameWindow();
    if (!m_comms->supportsFirmwareUpload())
    {
        refuse(ulvo::translate(L"Firmware upload not supported on this logger."), false);
        return;
    }
    if (!confirmFirmwareUpload(parent))
    {
        endOperation();
        return;
    }
    UserSettings& settings = UserSettings::instance();
    ulvo::gui::wx::FileDialogSettings choice;
    choice.message = ulvo::translate(L"Select Firmware File to Upload");
    choice.directory = settings.firmwareFolder();
    choice.wildcard = ulvo::translate(L"Firmware Files *.bin|*.bin");
    choice.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!choice.show(parent) || choice.path.empty())
    {
        endOperation();
        return;
    }
    // The dialog's folder is stored before the transfer begins, so it is remembered whatever the
    // outcome of the upload.
    settings.setFirmwareFolder(choice.directory);
    settings.save();
    if (m_comms->uploadFirmware(choice.path))
        startOperation(ulvo::translate(L"Program Firmware"), &LoggerHandler::onFirmwareUploadComplete);
}

// The operation is ended for success and failure alike, so the answer of checkResult is not needed
// here. Only the success notice depends on the result code.
void LoggerHandler::onFirmwareUploadComplete(const LoggerResult& result)
{
    checkResult(result);
    ulvo::gui::wx::safeYield(nullptr);
    endOperation();
    if (result.code() == LoggerResult::Success)
        showSuccessNotification(ulvo::translate(L"Firmware upload succeeded"), ulvo::String());
}

// Common road of clearZeroData and queueAutoZero, which differ in the question, the title and the
// LoggerComms member called through request. True says that the operation was started; its outcome
// comes later, in onOperationComplete.
bool LoggerHandler::runZeroData(const ulvo::String& question, bool (LoggerComms::*request)(),
                                const ulvo::String& title)
{
    // The logger is found first: the question is asked only of one that can answer.
    if (!prepareComms())
        return false;
    if (ulvo::gui::wx::msgbox::AppMessageBox(question, kOperationCaption, wxYES_NO | wxICON_QUESTION,
                                             m_frame.frameWindow()) != wxID_YES)
    {
        // The comms are already prepared at this point, so a declined question has to end the
        // operation as well.
        endOperation();
        return false;
    }
    (m_comms.get()->*request)();
    startOperation(title, &LoggerHandler::onOperationComplete);
    return true;
}

bool LoggerHandler::clearZeroData()
{
    return runZeroData(ulvo::translate(L"This will clear any zero offset data from the logger.\n\nContinue?"),
                       &LoggerComms::eraseZeroData, ulvo::translate(L"Clear zero data"));
}

bool LoggerHandler::queueAutoZero()
{
    return runZeroData(
        ulvo::translate(L"This will re-zero channels next time the logger starts.\n\nContinue?"),
        &LoggerComms::queueAutoZero, ulvo::translate(L"Queue auto zero"));
}

// Second half of the write and download roads. The callers form accepted as supported && request,
// so three cases arrive: false/false shows the unsupported text, true/false the refused text, and
// true/true starts the work.
bool LoggerHandler::startEngineHistoryLog(bool supported, bool accepted, const ulvo::String& title,
                                          const ulvo::String& refused, const ulvo::String& unsupported,
                                          const std::weak_ptr<ResultSignal>& caller)
{
    if (!supported || !accepted)
    {
        refuse(supported ? refused : unsupported, true);
        return false;
    }
    // Earlier receivers of this handler are dropped first; otherwise a result would also reach the
    // callbacks of a previous operation.
    m_comms->resultSignal.disconnectReceiver(this);
    m_resultArrived = false;
    m_comms->resultSignal.connect(this,
                                  [this, caller](const LoggerResult& result)
                                  {
                                      m_resultArrived = true;
                                      // The caller's signal is held weakly, so a caller that goes
                                      // away during the transfer is skipped, while
                                      // onOperationComplete is still connected separately below.
                                      if (const std::shared_ptr<ResultSignal> signal = caller.lock())
                                          (*signal)(result);
                                  });
    m_comms->resultSignal.connect(this, [this](const LoggerResult& result) { onOperationComplete(result); });
    m_progress = showProgressDialog(title, *m_comms);
    // Starting comes last, so that even a quick result finds the receivers connected and the
    // progress dialog stored.
    m_comms->start();
    return true;
}

// False means that nothing was started, either because no logger was prepared or because
// startEngineHistoryLog refused. An exception ends the operation first and then travels on to the
// caller.
bool LoggerHandler::writeEngineHistoryLog(const ulvo::String& source, std::uint16_t value,
                                          const std::weak_ptr<ResultSignal>& caller)
{
    if (!prepareComms())
        return false;
    try
    {
        const bool supported = m_comms->supportsEngineHistoryLogWrite();
        // The && keeps the request from being made to a logger that does not support it.
        const bool accepted = supported && m_comms->writeEngineHistoryLog(source, value);
        return startEngineHistoryLog(
            supported, accepted, ulvo::translate(L"Write Engine History Log"),
            ulvo::translate(L"Failed to start Engine History Log write."),
            ulvo::translate(L"Logger/ECU does not support Engine History Log write."), caller);
    }
    catch (const std::exception&)
    {
        endOperation();
        throw;
    }
}

bool LoggerHandler::downloadEngineHistoryLog(const ulvo::String& destination,
                                             const std::weak_ptr<ResultSignal>& caller)
{
    if (!prepareComms())
        return false;
    try
    {
        const bool supported = m_comms->supportsEngineHistoryLogDownload();
        // As with writing, the request comes before startEngineHistoryLog, which needs its answer
        // to choose between refusing and starting.
        const bool accepted = supported && m_comms->downloadEngineHistoryLog(destination);
        return startEngineHistoryLog(
            supported, accepted, ulvo::translate(L"Download Engine History Log"),
            ulvo::translate(L"Failed to start Engine History Log download."),
            ulvo::translate(L"Logger/ECU does not support Engine History Log download."), caller);
    }
    catch (const std::exception&)
    {
        endOperation();
        throw;
    }
}

// No question is asked here, unlike in runZeroData. Both refusals go through refuse, and a
// successful start leads to onEnhancedEcuLogSetupErased instead of the general completion handler.
bool LoggerHandler::eraseEnhancedEcuLogSetup()
{
    if (!prepareComms())
        return false;
    try
    {
        if (!m_comms->supportsEnhancedEcuLogSetup())
        {
            refuse(ulvo::translate(L"Logger/ECU does not support enhanced ECU log setup."), true);
            return false;
        }
        if (!m_comms->eraseEnhancedEcuLogSetup())
        {
            refuse(ulvo::translate(L"Failed to start erase enhanced ECU log setup."), true);
            return false;
        }
        startOperation(ulvo::translate(L"Erase Enhanced ECU Log Setup"),
                       &LoggerHandler::onEnhancedEcuLogSetupErased);
        return true;
    }
    catch (const std::exception&)
    {
        endOperation();
        throw;
    }
}

void LoggerHandler::onEnhancedEcuLogSetupErased(const LoggerResult& result)
{
    checkResult(result);
    ulvo::gui::wx::safeYield(nullptr);
    endOperation();
    // By now the operation has been ended for any result; the notice about default logging must
    // appear only after a real erase.
    if (result.code() != LoggerResult::Success)
        return;
    closeProgressDialog();
    showSuccessNotification(ulvo::translate(L"Enhanced ECU Log Setup Erased"),
                            ulvo::translate(L"ECU should be returned to default logging mode."));
}

// Takes its comms from a factory for the chosen type and source instead of from prepareComms,
// since the input is a file or folder. Each cancelled prompt returns before anything in the
// handler has changed.
void LoggerHandler::processRawLog()
{
    wxWindow* parent = m_frame.frameWindow();
    const RawKind* kind = rawKindOf(pickRawKind(parent));
    if (!kind)
        return;
    const ulvo::String source = chooseRawSource(parent, *kind, m_folderChooser);
    if (source.empty())
        return;
    // The factory is sought by type code and source; RK2, for example, passes 6027 - 5999 = 28.
    // Without a factory comms stays null and processing stops below.
    const ulvo::RCPtr<const LoggerFactory> factory = processingFactoryFor(kind->id - kRawTypeOffset, source);
    std::unique_ptr<LoggerComms> comms = factory ? factory->createComms() : nullptr;
    if (!comms)
        return;
    // The present operation is ended only once its replacement exists, so a source without a
    // usable factory leaves the handler as it was.
    endOperation();
    m_comms = std::move(comms);
    // The processed log is written to this temporary file. The path is a member because
    // onLogDownloadComplete runs after this method's locals may be gone.
    m_downloadPath = ulvo::fs::makeTempFileName(L"ryn_vmf");
    ulvo::gui::wx::NotificationController::instance().closeByKey(LoggerNotification::kKey);
    m_comms->resultSignal.disconnectReceiver(this);
    m_progress = showProgressDialog(ulvo::translate(L"Process Log"), *m_comms);
    m_resultArrived = false;
    m_comms->resultSignal.connect(this, [this](const LoggerResult&) { m_resultArrived = true; });
    m_comms->resultSignal.connect(this,
                                  [this](const LoggerResult& result) { onLogDownloadComplete(result); });
    // Both receivers and the progress dialog are in place before processing begins, so no result
    // can be missed.
    m_comms->processRawLog(source, m_downloadPath);
    // Lets waiting GUI events run, such as the painting of the progress dialog. The true argument
    // makes wxWidgets return quietly if a yield is already under way.
    wxTheApp->Yield(true);
}

} // namespace ryn
