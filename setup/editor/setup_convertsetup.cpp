/*
 * Runs the conversion of a setup file as one chain of modal steps, each of which can end it. The
 * source is loaded and its logger type selects the table of full conversions offered. The chosen
 * entry yields a new setup and a list of issues, which the user must accept before the save prompt
 * appears. Nothing is written to disk until that prompt has returned a path. Source and result are
 * separate objects, both owned by convertLoggerSetup and freed when it returns, so the caller gets
 * only the path.
 */
#include "setup_convertsetup.h"

#include "setup_convertsetupdialog.h"
#include "setup_editorhost.h"
#include "vmf_kvt_convert.h"
#include "vmf_loggersetupkvt.h"

#include "log_filedialogfilter.h"
#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>

namespace ryn
{

namespace
{

namespace msgbox = ulvo::gui::wx::msgbox;

// A name free beside the source, so that the copy never replaces it.
ulvo::String suggestedNameFor(const ulvo::String& sourcePath)
{
    try
    {
        // Uniqueness is worked out on the full path, in the source's own folder, but only the name
        // goes on, because the prompt decides the folder.
        return ulvo::fs::fileName(ulvo::fs::makeUniquePath(sourcePath));
    }
    catch (const ulvo::Exception&)
    {
        // A trailing number too large to count on: the user names the copy.
        return ulvo::fs::fileName(sourcePath);
    }
}

// Lists what a generic conversion left behind; true when the user goes on.
bool acceptDroppedRows(const kps::IssueList& issues)
{
    // Full conversions always carry an empty list, so they pass here without a question.
    if (issues.issues().empty())
        return true;
    // The rows in a box of their own that scrolls: a conversion may leave many behind.
    ulvo::String rows;
    // The line break goes before each row but the first: rows A and B become A, break, B, with no
    // blank line at the end.
    for (const kps::Issue& issue : issues.issues())
        rows += (rows.empty() ? "" : "\n") + issue.text;
    ulvo::gui::wx::TaskDialogButtons buttons(2);
    buttons[0].id = wxID_OK;
    buttons[0].text = ulvo::translate(L"C&ontinue");
    buttons[0].flags = ulvo::gui::wx::TaskDialogButton::Default;
    buttons[1].id = wxID_CANCEL;
    buttons[1].text = ulvo::translate(L"&Cancel");
    // Only the Continue button's id counts as consent; any other result ends the conversion.
    return msgbox::AppDetailedMessageBox(ulvo::translate(L"Some of the setup could not be converted:"), rows,
                                         wxICON_WARNING, buttons, false) == wxID_OK;
}

KvtConversion convert(LoggerSetupKvt& source, const ConvertSetupChoice& choice)
{
    // A generic conversion is driven by the target type alone and does not call the entry's own
    // function.
    if (choice.generic)
        return convertSetupGeneric(source, choice.entry.targetType);
    // The empty braces are the issue list: a full conversion reports no dropped rows.
    return {choice.entry.convert(source), {}};
}

} // namespace

std::unique_ptr<LoggerSetupKvt> openSetupForConversion(wxWindow* parent, SetupEditorHost& host)
{
    ulvo::gui::wx::FileDialogSettings dialog;
    dialog.message = ulvo::translate(L"Open Setup File");
    dialog.directory = UserSettings::instance().setupsFolder();
    dialog.wildcard = setupFileDialogFilter(FileDialogFilterAllFiles);
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(parent))
        return nullptr;
    auto setup = std::make_unique<LoggerSetupKvt>();
    try
    {
        // A failed load shows up either as false or as an exception. Each way shows one message
        // and falls through to the null return, where the partly loaded setup is freed.
        if (setup->load(dialog.path))
        {
            // Recorded only after a successful load, so an unreadable file does not enter the
            // recent list.
            host.addRecentSetup(dialog.path);
            return setup;
        }
        msgbox::AppErrorBox(ulvo::translate(L"Failed to read file: '%0'").arg(dialog.path), parent);
    }
    catch (const ulvo::Exception& error)
    {
        msgbox::AppErrorBox(
            ulvo::translate(L"Failed to read file: '%0'\n\n").arg(dialog.path) + error.message(), parent);
    }
    catch (const std::exception& error)
    {
        msgbox::AppErrorBox(ulvo::translate(L"Failed to read file: '%0'\n\n").arg(dialog.path) +
                                ulvo::fromUtf8(error.what()),
                            parent);
    }
    return nullptr;
}

ulvo::String saveConvertedSetup(wxWindow* parent, LoggerSetupKvt& setup, const ulvo::String& suggestedName,
                                const SetupSavePrompt& prompt)
{
    ulvo::String notes;
    ulvo::String meta;
    const ulvo::String path = prompt(parent, suggestedName, notes, meta);
    if (path.empty())
        return path;
    // Metadata is passed on only when the prompt supplied some; the notes are passed on even when
    // empty.
    if (!meta.empty())
        setup.setNotesXml(meta);
    setup.setNotes(notes);
    bool saved = false;
    try
    {
        // An exception leaves the flag false, so both kinds of failure meet in the one warning
        // below.
        saved = setup.save(path);
    }
    catch (const ulvo::Exception&)
    {
        // Reported as every other failed save below.
    }
    if (!saved)
    {
        msgbox::AppWarningBox(ulvo::translate(L"Failed to save setup."), wxOK, parent);
        return ulvo::String();
    }
    return path;
}

ulvo::String convertLoggerSetup(wxWindow* parent, SetupEditorHost& host, const SetupSavePrompt& prompt)
{
    const std::unique_ptr<LoggerSetupKvt> source = openSetupForConversion(parent, host);
    if (!source)
        return ulvo::String();
    const std::uint16_t type = source->loggerType();
    const std::optional<ConvertSetupChoice> choice = chooseConversion(parent, fullKvtConversions(type), type);
    // Cancel and an entry without a conversion function end here, before convert could call
    // through a null pointer.
    if (!choice || choice->entry.convert == nullptr)
        return ulvo::String();
    KvtConversion converted;
    try
    {
        converted = convert(*source, *choice);
    }
    catch (const ulvo::Exception& error)
    {
        msgbox::AppErrorBox(ulvo::translate(L"Failed to convert setup.") + "\n\n" + error.message(), parent);
        return ulvo::String();
    }
    // A conversion can also fail without throwing, by returning no setup; the save step
    // dereferences the pointer, so this must come first.
    if (!converted.setup)
    {
        msgbox::AppErrorBox(ulvo::translate(L"Failed to convert setup."), parent);
        return ulvo::String();
    }
    // Asked before the save prompt, so declining leaves no file behind.
    if (!acceptDroppedRows(converted.issues))
        return ulvo::String();
    return saveConvertedSetup(parent, *converted.setup, suggestedNameFor(source->fileName()), prompt);
}

} // namespace ryn
