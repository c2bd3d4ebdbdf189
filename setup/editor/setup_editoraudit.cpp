// The commands that work on a schema-based setup as a whole: the HTML audit page and the
// conversion to another logger descriptor, which opens the converted copy in a new editor.
#include "setup_editor.h"

#include "convert_setupconversion.h"
#include "setup_audit.h"
#include "setup_conversiondialog.h"
#include "setup_loggersetupkps.h"

#include "log_filetypes.h"
#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_stringarg.h"

#include <wx/window.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

const wchar_t* const kDescriptorFolderKey = L"convert_descriptors";

// "car.race.kps" gives "car.htm"; a setup never saved gives "audit.htm".
ulvo::String auditFileName(const ulvo::String& setupPath)
{
    ulvo::String name = ulvo::fs::fileName(setupPath);
    for (ulvo::String shorter = ulvo::fs::removeExtension(name); shorter != name;
         shorter = ulvo::fs::removeExtension(name))
        name = shorter;
    return name.empty() ? ulvo::String("audit.htm") : name + ".htm";
}

ulvo::String descriptorFilter()
{
    ulvo::String patterns;
    for (const ulvo::FileTypeEntry& entry : descriptorFileTypes())
    {
        if (!patterns.empty())
            patterns += ";";
        patterns += ulvo::String("*.") + entry.extension;
    }
    return ulvo::String(ulvo::translate("Setup Descriptors (%0)")).arg(patterns) + "|" + patterns;
}

// The next free numbered copy beside the source, made empty at once so that a file another
// program makes meanwhile is never the one the converted setup is saved over.
ulvo::String reserveNumberedCopy(const ulvo::String& sourcePath, bool& reserved)
{
    reserved = false;
    if (sourcePath.empty())
        return ulvo::String();
    ulvo::String candidate = ulvo::fs::uniqueFileName(sourcePath);
    for (;;)
    {
        const int fd =
            ::open(ulvo::fs::native(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            reserved = true;
            return candidate;
        }
        // A folder that takes no file leaves the name free; the save says why it fails.
        if (errno != EEXIST)
            return candidate;
        candidate = ulvo::fs::uniqueFileName(candidate);
    }
}

// The empty file that held the copy's name goes with an editor that never saved into it.
void dropUnusedReservation(SetupEditor& editor, const ulvo::String& path)
{
    editor.Bind(wxEVT_DESTROY,
                [&editor, path](wxWindowDestroyEvent& event)
                {
                    event.Skip();
                    if (event.GetEventObject() != &editor)
                        return;
                    const std::filesystem::path file(ulvo::fs::native(path));
                    std::error_code error;
                    if (std::filesystem::is_regular_file(file, error) &&
                        std::filesystem::file_size(file, error) == 0)
                        std::filesystem::remove(file, error);
                });
}

} // namespace

void SetupEditor::audit()
{
    LoggerSetup* attached = setup();
    if (attached == nullptr)
        return;
    runCommandReportingErrors(
        [this, attached]
        {
            LoggerSetupAudit report;
            if (!attached->audit(report))
                throw ulvo::Exception(ulvo::translate("Not supported by this setup file type"));
            const ulvo::String folder =
                ulvo::fs::join(ulvo::fs::documentsFolder(true), ulvo::translate("Audit"));
            ulvo::fs::createDirectories(folder);
            const ulvo::String path = ulvo::fs::join(folder, auditFileName(attached->fileName()));
            const AuditPageOptions options =
                AuditPageOptions::fromSettings(UserSettings::instance(), UserSettings::isDarkTheme());
            if (!report.writeHtmlFile(path, options))
                throw ulvo::Exception(ulvo::translate("Failed to create file '%0'").arg(path));
            uw::openWithShell(path);
        });
}

void SetupEditor::convertSetupToDescriptor()
{
    if (kpsSetup() == nullptr)
        return;
    uw::FileDialogSettings dialog;
    dialog.message = ulvo::translate("Select Setup Descriptor File");
    dialog.wildcard = descriptorFilter();
    dialog.directory = UserSettings::instance().getLastFolder(kDescriptorFolderKey);
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(this))
        return;
    runCommandReportingErrors([this, &dialog] { loadDescriptorAndConvert(dialog.path, dialog.directory); });
}

void SetupEditor::loadDescriptorAndConvert(const ulvo::String& path, const ulvo::String& folder)
{
    UserSettings::instance().setLastFolder(kDescriptorFolderKey, folder);
    auto descriptor = std::make_unique<kps::SetupFile>();
    int code = -1;
    try
    {
        code = descriptor->loadDescriptorFile(path);
    }
    catch (const ulvo::Exception&)
    {
        code = -1;
    }
    if (code != 0)
        throw ulvo::Exception(ulvo::translate("Failed to load descriptor file"));
    convertToDescriptor(std::move(descriptor));
}

void SetupEditor::convertToDescriptor(std::unique_ptr<kps::SetupFile> descriptor)
{
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
        return;
    const ulvo::String sourcePath = attached->fileName();
    std::unique_ptr<LoggerSetup> copy = attached->clone();
    auto* converted = dynamic_cast<LoggerSetupKps*>(copy.get());
    if (converted == nullptr)
        return;
    kps::SetupConversion conversion(std::move(descriptor));
    // A failed run leaves the copy as it was; the dialog tells the user.
    converted->convert(conversion);
    const std::unique_ptr<kps::SetupConversionDialog> dialog =
        kps::SetupConversionDialog::createManual(this, conversion, "SetupConversionDialog/manual");
    const int answer = dialog->ShowModal();
    if (answer == kps::SetupConversionDialog::kCancel)
        return;
    if (answer != kps::SetupConversionDialog::kEditConverted)
    {
        uw::msgbox::AppErrorBox(ulvo::translate("Selected option not supported by this software"));
        return;
    }
    saveSettings();
    auto* editor = new SetupEditor(GetParent(), m_host);
    bool reserved = false;
    const ulvo::String copyPath = reserveNumberedCopy(sourcePath, reserved);
    converted->setPath(copyPath);
    if (reserved)
        dropUnusedReservation(*editor, copyPath);
    editor->setSetup(std::move(copy));
    editor->setModified(true);
    editor->Show();
}

} // namespace ryn
