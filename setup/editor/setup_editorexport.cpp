// The commands that hand the setup to something outside the editor: the logger's binary file, a
// copy for programming the connected logger, and the companion file editor.
#include "setup_editor.h"

#include "export_mz90.h"
#include "export_rk12.h"
#include "export_rk3exporter.h"
#include "export_rk99.h"
#include "export_schedule.h"
#include "hv99_setupwriter.h"
#include "setup_issuelist.h"
#include "setup_loggersetupkps.h"
#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "os/spawn.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

// Shares a switch in reportKvtExport with the writers' own result codes, so its value has to
// differ from theirs.
constexpr int kExportNotAvailable = -1;
// Has no case of its own in reportKvtExport and ends in the general failure message.
constexpr int kExportFailed = 1;

void informationBox(const ulvo::String& text)
{
    uw::msgbox::AppMessageBox(text, wxOK | wxICON_INFORMATION);
}

void exportErrorBox(const ulvo::String& text)
{
    uw::msgbox::AppErrorBox(text);
}

// The temporary copy goes on every path, also when a writer throws.
struct RemovedFile
{
    ulvo::String path;
    // The error_code form does not throw for a file that is missing or cannot be removed, which
    // matters in a destructor. Pass this type by reference: a copy would delete the file when the
    // first of the two goes.
    ~RemovedFile()
    {
        std::error_code ignored;
        std::filesystem::remove(ulvo::fs::native(path), ignored);
    }
};

// Sets path only when it returns true; after a cancelled dialog the caller's value is unchanged.
bool askBinaryPath(wxWindow* parent, const ulvo::String& wildcard, ulvo::String& path)
{
    uw::FileDialogSettings dialog;
    dialog.message = ulvo::translate("Save Binary");
    dialog.wildcard = wildcard;
    dialog.directory = ulvo::translate(ulvo::String());
    dialog.path = ulvo::translate(ulvo::String());
    dialog.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!dialog.show(parent))
        return false;
    path = dialog.path;
    return true;
}

// The writer's own result; kExportNotAvailable for a kind no writer takes.
int writeKvtBinary(std::uint16_t kind, Brindle5::LegacySession& session, const ulvo::String& path)
{
    // Several kinds share a writer, so a new kind of a known family needs only another case label.
    // The result is passed on untouched for reportKvtExport to interpret.
    switch (kind)
    {
    case kvt::kRk99:
    case 10:
    case kvt::kType12:
    case 22:
        return exportRk99Setup(session, path);
    case kvt::kPx10:
    case kvt::kPx10Alias:
        return writePx10SetupFile(session, path);
    case kvt::kRk1:
        return exportRk1Setup(session, path);
    case kvt::kRk2:
        return exportRk2Setup(session, path);
    case kvt::kMz90:
        return exportMz90Setup(session, path);
    case kvt::kRk3:
        return exportRk3Setup(session, path, "02x16");
    case kvt::kVorex3:
        return exportVorex3Setup(session, path, "01x00");
    default:
        return kExportNotAvailable;
    }
}

// A writer that finds no logger item of its kind writes nothing: the user hears so.
void reportKvtExport(int result)
{
    switch (result)
    {
    // Success is silent. Narrowed rates count as information, not as an error, and any code not
    // listed gives the general failure message.
    case 0:
        return;
    case kExportRatesNarrowed:
        informationBox(ulvo::translate("The logging rates were narrowed to the logger's range."));
        return;
    case kExportNotAvailable:
    case kExportNoRk99Logger:
    case kExportNoLoggerItem:
        exportErrorBox(ulvo::translate("Export of this setup type is not available"));
        return;
    default:
        exportErrorBox(ulvo::translate("Export failed."));
    }
}

// The writers read the setup as a saved file holds it: a copy saved beside, opened, and gone
// with `copy`.
bool openSavedCopy(LoggerSetup& setup, RemovedFile& copy, Brindle5::LegacySession& session)
{
    if (!setup.saveCopy(copy.path))
        return false;
    // Has to outlive the open call, because location.data points into its buffer and holds no
    // copy.
    const std::u16string wide = Brindle5::toUtf16(copy.path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    return session.open(location) == BL5_OK;
}

int exportKvtBinary(LoggerSetup& setup, const ulvo::String& path)
{
    // Declared before the session on purpose: locals are destroyed in reverse order, so the
    // session goes first and the file it has open is removed after it.
    RemovedFile copy{ulvo::fs::makeTempFileName("dbgsetup")};
    Brindle5::LegacySession session;
    if (!openSavedCopy(setup, copy, session))
        return kExportFailed;
    return writeKvtBinary(setup.loggerType(), session, path);
}

// A cancelled dialog and a successful export both end without a message. Otherwise the first
// recorded error is shown, or the general text when the export failed without recording one.
void exportKpsBinary(wxWindow* parent, LoggerSetupKps& setup)
{
    ulvo::String path;
    if (!askBinaryPath(parent, "*.kps|*.kps", path))
        return;
    kps::SetupIssueList issues;
    if (setup.exportImage(path, issues))
        return;
    const kps::SetupIssue* first = issues.errorCount() != 0 ? issues.firstError() : nullptr;
    exportErrorBox(first != nullptr ? ulvo::translate("Export failed: ") + first->text
                                    : ulvo::translate("Export failed."));
}

// The setting names the tool; without it the program folder's "qlm" is used.
ulvo::String companionToolPath()
{
    const ulvo::String stored = UserSettings::instance()
                                    .valueForKey("setup/companion_tool", ulvo::Variant(ulvo::String()))
                                    .toString();
    return stored.empty() ? ulvo::fs::join(ulvo::fs::programFolder(), "qlm") : stored;
}

bool isExecutableFile(const ulvo::String& path)
{
    // Both tests are needed: a folder can carry the execute permission too, so access alone would
    // accept one.
    const std::string native = ulvo::fs::native(path);
    std::error_code error;
    return std::filesystem::is_regular_file(native, error) && ::access(native.c_str(), X_OK) == 0;
}

} // namespace

// Wraps exportBinary so that an exception from a writer reaches the user as a message box instead
// of leaving the command handler.
void SetupEditor::generateBinary()
{
    try
    {
        exportBinary();
    }
    catch (const ulvo::Exception& error)
    {
        informationBox(error.message());
    }
    catch (const std::exception& error)
    {
        informationBox(ulvo::fromCodePage(error.what(), 65001));
    }
}

// KPS setups write their image directly and ask for their own file type. Other kinds go through a
// temporary saved copy and the writer chosen by logger type.
void SetupEditor::exportBinary()
{
    LoggerSetup* attached = setup();
    if (attached == nullptr)
        return;
    if (LoggerSetupKps* kps = kpsSetup())
        return exportKpsBinary(this, *kps);
    ulvo::String path;
    if (!askBinaryPath(this, "*.bin|*.bin", path) || path.empty())
        return;
    reportKvtExport(exportKvtBinary(*attached, path));
}

void SetupEditor::programSetup()
{
    if (setup() == nullptr)
        return;
    // Each step can stop the command, and the order counts: the question about saving comes last,
    // so it is not asked for a setup that the checks turned down.
    if (!runSetupChecks() || !confirmLowLoggingRate() || !askSaveChanges())
        return;
    const ulvo::String path = ulvo::fs::makeTempFileName("ULVORYNSETUP");
    runCommandReportingErrors([this, &path] { storeForProgramming(path); });
}

// An empty result means no problem was found or no check was possible: another logger family, a
// copy that could not be saved or opened, or a writer that threw. Callers must not read it as
// proof that an export will succeed.
ulvo::String SetupEditor::binaryTablesProblem()
{
    LoggerSetupKvt* kvt = kvtSetup();
    if (kvt == nullptr || !kvt->isRk3Family())
        return {};
    // Same order as in exportKvtBinary: the session is destroyed before the file it reads.
    RemovedFile copy{ulvo::fs::makeTempFileName("dbgsetup")};
    Brindle5::LegacySession session;
    if (!openSavedCopy(*kvt, copy, session))
        return {};
    // Whatever else the writer would refuse it says when the file is made.
    try
    {
        return checkRk3FamilyTables(kvt->loggerType(), session);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Writes a clone to the temporary path and hands that path to the host, so the file has to stay
// after this method returns and is not held in a RemovedFile.
void SetupEditor::storeForProgramming(const ulvo::String& path)
{
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
        return;
    const std::unique_ptr<LoggerSetup> copy = attached->clone();
    if (!copy || !copy->saveCopy(path))
    {
        exportErrorBox(ulvo::translate("Failed to store temporary setup file:\n\n") + path);
        return;
    }
    // The host gets the temporary file and also the setup's own name. m_host is not tested here;
    // createActions and enableAction keep the command disabled without a host, and any other
    // caller has to ensure one.
    m_host->programSetup(path, attached->fileName());
}

void SetupEditor::editBrindle()
{
    // The tool works on the file on disk, so unsaved changes have to be written first; if that
    // save is refused, nothing is started.
    if (m_modified && !saveSetupAs())
        return;
    // Fetched after the save, so that fileName() gives the name just chosen.
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
        return;
    const ulvo::String tool = companionToolPath();
    if (!isExecutableFile(tool))
        return;
    platform::SpawnOptions options;
    options.newSession = true;
    pid_t pid = 0;
    const int error = platform::spawnProgram({ulvo::fs::native(tool), ulvo::fs::native(attached->fileName())},
                                             options, pid);
    // The result is an errno-style code, which generic_category turns into text.
    if (error != 0)
    {
        informationBox(ulvo::String::FromUTF8(std::generic_category().message(error)));
        return;
    }
    // A child that has ended stays a zombie until its parent waits for it; this does the waiting
    // without blocking the editor.
    platform::reapInBackground(pid);
}

} // namespace ryn
