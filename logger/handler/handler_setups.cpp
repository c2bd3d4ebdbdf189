// Setups to and from the logger: programming with its checks and the descriptor comparison of
// schema-based setups, setup download, the setup kept in a log, and base setups.
#include "handler_loggerhandler.h"

#include "browse_logfiledialog.h"
#include "browse_logsaveprompts.h"
#include "convert_setupconversion.h"
#include "log_filedialogfilter.h"
#include "log_filetypes.h"
#include "log_notes.h"
#include "project_lognotes.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"
#include "setup_conversiondialog.h"
#include "setup_loggersetup.h"
#include "setup_loggersetupkps.h"
#include "setup_passworddialog.h"
#include "vmf_file.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_logging.h"
#include "ulvo_tempfile.h"

#include <wx/app.h>
#include <wx/filename.h>

namespace ryn
{
namespace
{

const wchar_t* const kSetupCaption = L"Ulvo Ryndesk";
constexpr std::uint16_t kRk99Type = 3;
constexpr std::uint16_t kKpsType = 33;

int setupError(wxWindow* parent, const ulvo::String& text)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(text, kSetupCaption, wxOK | wxICON_ERROR, parent);
}

// Anything but a Yes answer counts as no.
bool askYesNo(wxWindow* parent, const ulvo::String& text)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(text, kSetupCaption, wxYES_NO | wxICON_QUESTION, parent) ==
           wxID_YES;
}

// An RK99 logger also takes the setups of its variants.
bool setupFitsLogger(std::uint16_t setupType, std::int32_t loggerType)
{
    if (setupType == loggerType)
        return true;
    // The tolerance runs one way: a setup of type 12 fits a logger of type 3, but a setup of type
    // 3 does not fit a logger of type 12.
    return loggerType == kRk99Type &&
           (setupType == 12 || setupType == 15 || setupType == 16 || setupType == 22);
}

// The text is dropped when no log is available, so callers need not test for one.
void logSetupError(const ulvo::String& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, ulvo::toUtf8(text));
}

bool confirmSetupChange(wxWindow* parent)
{
    return askYesNo(parent,
                    ulvo::translate(L"Changing the setup will erase any data in the logger. Continue?"));
}

} // namespace

// Goes from the support test to the erase question to the file prompt, and each refusal ends the
// operation before the next step.
void LoggerHandler::uploadSetup()
{
    wxWindow* parent = m_frame.frameWindow();
    if (!prepareComms())
        return;
    if (!m_comms->supportsUploadSetup())
    {
        refuse(ulvo::translate(L"Setup upload not supported on this logger."), false);
        return;
    }
    if (!confirmSetupChange(parent))
    {
        endOperation();
        return;
    }
    ulvo::gui::wx::FileDialogSettings choice;
    choice.message = ulvo::translate(L"Select Setup to Upload");
    choice.directory = UserSettings::instance().setupsFolder();
    choice.wildcard = setupFileDialogFilter(0);
    choice.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!choice.show(parent) || choice.path.empty())
    {
        endOperation();
        return;
    }
    // The chosen file is both the setup to check and the one to send. A false answer means that no
    // transfer is running, so the comms are stopped here.
    if (!doUploadSetup(choice.path, choice.path))
        stopComms();
}

// For callers that already know the file. The setup is loaded and checked from setupPath, while
// uploadPath is what the descriptor road sends, or the name from which it derives that of a
// converted file.
bool LoggerHandler::programSetupFile(const ulvo::String& setupPath, const ulvo::String& uploadPath)
{
    // The logger is found first: the erase question is asked only of one that can answer.
    if (!prepareComms())
        return false;
    if (!confirmSetupChange(m_frame.frameWindow()))
    {
        endOperation();
        return false;
    }
    const bool started = doUploadSetup(setupPath, uploadPath);
    if (!started)
        stopComms();
    return started;
}

// True means that work has begun and a completion handler will follow; false leaves it to the
// caller to stop the comms. Exceptions of type ulvo::Exception are shown and turned into false.
// The method can run again within itself, by way of checkSetupForLogger.
bool LoggerHandler::doUploadSetup(const ulvo::String& setupPath, const ulvo::String& uploadPath)
{
    wxWindow* parent = m_frame.frameWindow();
    try
    {
        std::unique_ptr<LoggerSetup> setup = LoggerSetup::open(setupPath);
        if (!setup)
        {
            setupError(parent, ulvo::translate(L"Cannot load setup file."));
            return false;
        }
        // The setup's own access control decides first, before any transfer is asked of the
        // logger.
        if (!requestAccess(parent, setup->accessControl(), "program_setup"))
            return false;
        bool retried = false;
        bool retryResult = false;
        // A failed check gives false. If another logger was chosen and its upload started, both
        // flags are true and so is the answer, which keeps the caller from stopping the comms that
        // now carry that upload.
        if (!checkSetupForLogger(*setup, setupPath, uploadPath, retried, retryResult))
            return retried && retryResult;
        // This type is programmed in two stages: the logger's descriptor is read first, and the
        // upload starts only after onDescriptorRead has compared it with the setup.
        if (setup->loggerType() == kKpsType)
        {
            if (!m_comms->downloadDescriptor())
                return false;
            // The descriptor arrives after this method has returned, so the callback shares
            // ownership of the setup to keep it alive.
            std::shared_ptr<LoggerSetup> shared(std::move(setup));
            m_comms->resultSignal.disconnectReceiver(this);
            m_resultArrived = false;
            m_comms->resultSignal.connect(this, [this](const LoggerResult&) { m_resultArrived = true; });
            m_comms->resultSignal.connect(this, [this, shared, uploadPath](const LoggerResult& result)
                                          { onDescriptorRead(result, shared, uploadPath); });
            m_progress = showProgressDialog(ulvo::translate(L"Verify Setup Descriptor"), *m_comms);
            m_comms->start();
            return true;
        }
        if (!m_comms->uploadSetup(setupPath))
            return false;
        startOperation(ulvo::translate(L"Program Setup (Upload)"), &LoggerHandler::onSetupUploadComplete);
        return true;
    }
    catch (const ulvo::Exception& error)
    {
        setupError(parent, ulvo::translate(L"Program Setup error:\n\n") + error.message());
        return false;
    }
}

// False stops the upload; after a new logger was chosen `retried` says so and `retryResult`
// holds the upload's answer for it.
bool LoggerHandler::checkSetupForLogger(LoggerSetup& setup, const ulvo::String& setupPath,
                                        const ulvo::String& uploadPath, bool& retried, bool& retryResult)
{
    wxWindow* parent = m_frame.frameWindow();
    // The comparison uses the type of the connected comms, so it has to be repeated whenever
    // another logger is selected.
    if (!setupFitsLogger(setup.loggerType(), m_comms->loggerType()))
    {
        ulvo::String text =
            ulvo::translate(L"Setup does not match selected logger type.\nSetup: %0\nSelected: %1\n");
        text.Replace(L"%0", loggerTypeName(setup.loggerType()));
        text.Replace(L"%1", loggerTypeName(std::uint16_t(m_comms->loggerType())));
        ulvo::gui::wx::TaskDialogButtons buttons(2);
        buttons[0].id = wxID_RETRY;
        buttons[0].text = ulvo::translate(L"&Select Logger...");
        buttons[0].style = ulvo::gui::wx::TaskDialogButton::RightPlacement;
        buttons[1].id = wxID_CANCEL;
        buttons[1].text = ulvo::translate(L"&Cancel");
        buttons[1].style = ulvo::gui::wx::TaskDialogButton::RightPlacement;
        // selectLogger runs only after Retry, because || stops at the first true part. Cancelling
        // either prompt stops the upload.
        if (ulvo::gui::wx::msgbox::AppCustomMessageBox(text, wxICON_EXCLAMATION, buttons, kSetupCaption) !=
                wxID_RETRY ||
            !selectLogger())
            return false;
        // The worker is stopped before the comms object is destroyed, and only then are comms for
        // the new selection created.
        stopWorker();
        m_comms.reset();
        if (!createSelectedComms())
            return false;
        retried = true;
        // Opens the file again and repeats all checks against the new logger, so another mismatch
        // asks again. The false that follows holds even after a successful start, or the outer
        // call would upload a second time.
        retryResult = doUploadSetup(setupPath, uploadPath);
        return false;
    }
    // The message and rate checks exist only for this kind of setup; others pass once their type
    // fits.
    if (auto* kvt = dynamic_cast<LoggerSetupKvt*>(&setup))
    {
        const ulvo::String problem = kvt->checkMessage();
        if (!problem.empty())
        {
            setupError(parent, problem);
            return false;
        }
        // A setup without timed outputs has no range to check.
        const LogRateRange rates = kvt->outputRateRange();
        // An unsupported range is a warning that the user may override, whereas a check message
        // above stops the upload outright.
        if (rates.minimum != 0 && !kvt->isRangeSupported(rates) &&
            !askYesNo(parent,
                      ulvo::translate(L"Range of rates in setup is invalid.\n\n"
                                      L"Use the setup editor to resolve the problem.\n"
                                      L"Continue anyway and attempt to fix the problem if possible?")))
            return false;
    }
    return true;
}

// Setup and path are taken by value, so they stay valid even if the callback that holds them is
// disconnected during this call.
void LoggerHandler::onDescriptorRead(const LoggerResult& result, std::shared_ptr<LoggerSetup> setup,
                                     ulvo::String uploadPath)
{
    if (!checkResult(result))
        return;
    const std::unique_ptr<LoggerSetup> base = m_comms->takeSetup();
    auto* baseKps = dynamic_cast<LoggerSetupKps*>(base.get());
    auto* setupKps = dynamic_cast<LoggerSetupKps*>(setup.get());
    ulvo::String problem;
    // A cast from null also gives null, so base is tested first to tell a descriptor that was not
    // read from one of the wrong kind.
    if (!base)
        problem = ulvo::translate(L"Could not read descriptor from logger.");
    else if (!baseKps)
        problem = ulvo::translate(L"Base setup is not a KPD style setup");
    else if (!setupKps)
        problem = ulvo::translate(L"Setup is not a KPD style setup");
    if (!problem.empty())
    {
        setupError(m_frame.frameWindow(), problem);
        endOperation();
        return;
    }
    // base is owned by this method and ends with it, so the references passed here must not be
    // kept for deferred work.
    verifyKpsDescriptorAndProgramSetup(*baseKps, *setupKps, std::move(uploadPath));
}

// Equal digests lead straight to the upload; differing ones require a conversion that the user
// accepts and saves.
void LoggerHandler::verifyKpsDescriptorAndProgramSetup(LoggerSetupKps& base, LoggerSetupKps& setup,
                                                       ulvo::String uploadPath)
{
    if (m_progress)
    {
        m_progress->Hide();
        ulvo::GuardedPtr<LoggerProgressDialog> first = m_progress;
        // Clearing the member frees it for the dialog of the upload stage. The hidden one is
        // destroyed later from the event loop, and the guarded pointer covers its being destroyed
        // earlier by other means.
        m_progress = nullptr;
        wxTheApp->CallAfter(
            [first]
            {
                if (first)
                    first->Destroy();
            });
    }
    if (base.descriptorDigest() != setup.descriptorDigest())
    {
        logSetupError(ulvo::translate(L"Setup descriptor requires upgrade."));
        logSetupError(L"Logger Hash: " + ulvo::fromUtf8(base.descriptorDigest().c_str()));
        logSetupError(L"Setup Hash: " + ulvo::fromUtf8(setup.descriptorDigest().c_str()));
        // uploadPath is passed by reference and names the converted file afterwards, so the
        // callback below must capture it after this call.
        if (!convertSetupForLogger(base, setup, uploadPath))
        {
            endOperation();
            return;
        }
    }
    ulvo::GuardedPtr<LoggerHandler> self(this);
    wxTheApp->CallAfter(
        [self, uploadPath]
        {
            // This runs from the event loop, when the handler may be gone or its comms released,
            // so both are tested before the upload is requested.
            if (!self || !self->m_comms || !self->m_comms->uploadSetup(uploadPath))
                return;
            self->startOperation(ulvo::translate(L"Program Setup"), &LoggerHandler::onSetupUploadComplete);
        });
}

// Converts the setup to the logger's descriptor and saves it. uploadPath changes only after a
// successful save; each false return leaves it as it was.
bool LoggerHandler::convertSetupForLogger(LoggerSetupKps& base, LoggerSetupKps& setup,
                                          ulvo::String& uploadPath)
{
    wxWindow* parent = m_frame.frameWindow();
    kps::SetupConversion conversion(base.descriptorSetup());
    // Conversion comes before the dialog, which is then given the finished conversion. A failed
    // one is shown too, but OK cannot make it count as converted.
    const bool converted = setup.convert(conversion);
    const std::unique_ptr<kps::SetupConversionDialog> dialog =
        kps::SetupConversionDialog::createProgram(parent, conversion, L"SetupConversionDialog/program");
    if (dialog->ShowModal() != wxID_OK || !converted)
        return false;
    ulvo::String notes = setup.notes();
    ulvo::String meta = setup.notesXml();
    // A unique path based on the upload path is suggested, so the proposal does not name an
    // existing file. Notes and meta are stored in the setup after the prompt.
    const ulvo::String path = browseSaveSetup(parent, std::int32_t(setup.fileTypeCode()), notes, meta,
                                              ulvo::fs::uniquePath(uploadPath));
    if (path.empty())
        return false;
    setup.setNotes(notes);
    setup.setNotesXml(meta);
    if (!setup.save(path))
    {
        setupError(parent, ulvo::translate(L"Failed to save setup"));
        return false;
    }
    uploadPath = path;
    return true;
}

// Ends both upload roads, the direct one and the one by way of the descriptor.
void LoggerHandler::onSetupUploadComplete(const LoggerResult& result)
{
    checkResult(result);
    ulvo::gui::wx::safeYield(nullptr);
    endOperation();
    if (result.code() == LoggerResult::Success)
        showSuccessNotification(ulvo::translate(L"Setup upload succeeded"), ulvo::String());
}

void LoggerHandler::downloadSetup()
{
    if (!prepareComms())
        return;
    if (!m_comms->supportsDownloadSetup())
    {
        refuse(ulvo::translate(L"Setup download not supported on this logger."), false);
        return;
    }
    // The setup goes to a temporary file first. The member carries its path to
    // onSetupDownloadComplete, where the user picks the final place.
    m_setupPath = ulvo::fs::makeTempFileName(L"ryn_kvt");
    m_comms->downloadSetup(m_setupPath);
    startOperation(ulvo::translate(L"Download Setup"), &LoggerHandler::onSetupDownloadComplete);
}

// The operation is ended after the save and open prompts, or in the handlers below if an exception
// interrupts them. An ulvo::Exception is shown to the user; other standard exceptions are passed
// on.
void LoggerHandler::onSetupDownloadComplete(const LoggerResult& result)
{
    ulvo::gui::wx::safeYield(nullptr);
    try
    {
        if (!checkResult(result))
            return;
        closeProgressDialog();
        ulvo::String chosen;
        if (saveDownloadedSetup(m_setupPath, chosen) && wxFileExists(chosen))
        {
            ulvo::String question = ulvo::translate(L"Open '%0'?");
            question.Replace(L"%0", wxFileName(chosen).GetFullName());
            if (askYesNo(m_frame.frameWindow(), question))
                m_frame.loadLoggerSetupF(chosen);
        }
        endOperation();
    }
    catch (const ulvo::Exception& error)
    {
        // Ending comes before the message, so the operation does not stay open while the modal box
        // waits.
        endOperation();
        setupError(m_frame.frameWindow(), error.message());
    }
    catch (const std::exception&)
    {
        endOperation();
        throw;
    }
}

// Returns true with the final path in chosen. The folder setting and the notes are written only
// after the file has been saved, so a cancelled prompt changes neither.
bool LoggerHandler::saveDownloadedSetup(const ulvo::String& source, ulvo::String& chosen)
{
    UserSettings& settings = UserSettings::instance();
    const ulvo::String folder = settings.setupsFolder();
    ulvo::String text;
    ulvo::String meta;
    bool reopen = false;
    const std::int32_t type = resolveLogFileType(source);
    if (!saveDownloadedFile(source, type, ulvo::translate(L"Save Setup"), folder, text, meta, chosen, reopen))
        return false;
    settings.setSetupsFolder(wxFileName(chosen).GetPath());
    settings.save();
    writeLogNotes(chosen, text, meta);
    return true;
}

void LoggerHandler::extractSetupFromLog()
{
    BrowseLogFileDialog browser(m_frame.frameWindow(), ulvo::translate(L"Choose Log File (Extract Setup)"),
                                BrowseLogFileDialog::Mode::Open);
    if (browser.ShowModal() != wxID_OK)
        return;
    UserSettings& settings = UserSettings::instance();
    // The folder is remembered as soon as a log is chosen, even if no setup is saved from it.
    settings.setLogFolder(browser.currentFolder());
    settings.save();
    const ulvo::String setup = loadSetupFromLog(browser.resultPath());
    if (!setup.empty())
        m_frame.loadLoggerSetupF(setup);
}

// Returns the path of the saved setup, or an empty string when opening or saving fails or the user
// cancels. No logger is needed.
ulvo::String LoggerHandler::loadSetupFromLog(const ulvo::String& logPath)
{
    wxWindow* parent = m_frame.frameWindow();
    vmf::File file;
    if (!file.open(logPath))
    {
        setupError(parent, ulvo::translate(L"Failed to load setup from log file."));
        return {};
    }
    // Run data is removed from the opened file object before it is saved under the path picked
    // below, together with the edited notes.
    file.stripRunData();
    ulvo::String text = file.description();
    ulvo::String meta = file.notesXml();
    const ulvo::String path = browseSaveSetup(parent, FileTypeKvtSetup, text, meta, ulvo::String());
    if (path.empty())
        return {};
    file.setDescription(text);
    file.setNotesXml(meta);
    ulvo::String error;
    if (!file.save(path, &error))
    {
        setupError(parent, ulvo::translate(L"Failed to save setup."));
        return {};
    }
    return path;
}

// The callback is kept until onBaseSetupReady runs; the returns before it is stored do not call
// it.
void LoggerHandler::makeBaseSetupFromLogger(BaseSetupCallback callback)
{
    if (!prepareComms())
        return;
    if (!m_comms->supportsBaseSetup())
    {
        stopComms();
        return;
    }
    m_baseSetupCallback = std::move(callback);
    if (!m_comms->downloadDescriptor())
    {
        stopComms();
        return;
    }
    startOperation(ulvo::translate(L"Make Base Setup"), &LoggerHandler::onBaseSetupReady);
}

void LoggerHandler::onBaseSetupReady(const LoggerResult& result)
{
    // The setup has to be taken before onOperationComplete ends the work with these comms. The
    // callback is called for failed results too, so it must look at the result before relying on
    // the setup.
    if (m_comms && m_baseSetupCallback)
        m_baseSetupCallback(m_comms->takeSetup(), result);
    onOperationComplete(result);
}

} // namespace ryn
