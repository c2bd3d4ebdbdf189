// Export of the current group's maths channels to a maths library file, and import from maths
// library files, project files and legacy maths files.
#include "maths_managerpanel.h"

#include "maths_channelselect.h"
#include "maths_mathstext.h"

#include "log_legacymaths.h"
#include "project_appproject.h"
#include "settings_usersettings.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <memory>

namespace
{

void warn(wxWindow* parent, const ulvo::String& text)
{
    ulvo::gui::wx::msgbox::AppWarningBox(text, wxOK, parent);
}

// The checked definitions after OK; nullopt after Cancel.
bool chooseChannels(wxWindow* parent, const ulvo::String& title,
                    const std::vector<ryn::LogChannelInfoPtr>& offered,
                    std::vector<ryn::LogChannelInfoPtr>& chosen)
{
    // The dialog is made on the heap because wxWidgets deletes a top-level window itself, some
    // time after Destroy() is called. It must not go on the stack or be deleted directly.
    auto* dialog = new ryn::MathImportExportDialog(parent, title);
    dialog->panel().setChannels(offered);
    const bool ok = dialog->ShowModal() == wxID_OK;
    // The selection is read while the dialog still exists. After Cancel chosen stays as the caller
    // passed it, so callers test the result first.
    if (ok)
        dialog->panel().selectedChannels(chosen);
    dialog->Destroy();
    return ok;
}

// Starts in the remembered maths folder and, once the user has confirmed a file, remembers the
// folder the dialog ended in. settings carries values both ways: show() takes the directory in and
// the chosen directory and path are read back from it. After Cancel neither the remembered folder
// nor path changes.
bool chooseFile(wxWindow* parent, const ulvo::String& title, const ulvo::String& wildcard, int style,
                ulvo::String& path)
{
    ulvo::gui::wx::FileDialogSettings settings;
    settings.message = title;
    settings.directory = UserSettings::instance().mathsFolder();
    settings.wildcard = wildcard;
    settings.style = style;
    if (!settings.show(parent))
        return false;
    UserSettings::instance().setMathsFolder(settings.directory);
    path = settings.path;
    return true;
}

ulvo::String lowerExtension(const ulvo::String& path)
{
    const std::size_t dot = path.rfind(L'.');
    const std::size_t slash = path.find_last_of(L"/\\");
    // A dot counts only when it comes after the last separator of either kind. In
    // "C:\maths.v2\library" the dot is at 8 and the last separator at 11, so the result is empty,
    // while "Track.UMLIB" gives "umlib".
    if (dot == ulvo::String::npos || (slash != ulvo::String::npos && dot < slash))
        return ulvo::String();
    std::wstring extension = path.substr(dot + 1).ToStdWstring();
    for (wchar_t& c : extension)
    {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return ulvo::String(extension);
}

} // namespace

// Nothing is written until both dialogs are accepted: the channels are chosen first, then gathered
// into a temporary library, then the file is picked. Cancelling either one ends the export without
// a message.
void MathManagerPanel::onExport()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
    {
        warn(this, ulvo::translate(L"You must select a group to export from."));
        return;
    }
    std::vector<ryn::LogChannelInfoPtr> offered;
    // The dialog is offered the rows' own definitions, not clones as on import, so they must not
    // be altered on the way to the file.
    for (int i = 0; i < group->channels->count(); ++i)
        offered.push_back(group->channels->element(i)->definition());
    std::vector<ryn::LogChannelInfoPtr> chosen;
    if (!chooseChannels(this, ulvo::translate(L"Select Channels To Export"), offered, chosen))
        return;
    ryn::MathLibrary library;
    library.name.clear();
    for (const ryn::LogChannelInfoPtr& definition : chosen)
        library.addChannel(definition);
    ulvo::String path;
    if (!chooseFile(this, ulvo::translate(L"Export Maths Library"), L"RYN Maths Files (*.umlib)|*.umlib",
                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path))
        return;
    // saveFile reports through its text: empty means success, anything else is shown to the user.
    const ulvo::String error = library.saveFile(path);
    if (!error.empty())
        warn(this, ulvo::String(ulvo::translate(L"Failed to export library.\n\n")) + error);
}

// Whatever the file type, its channels end up in the one library read, and from there a single
// path clones, offers and adds them. The current group and library stay untouched until the user
// has accepted the channel dialog, so each earlier return leaves the project as it was.
void MathManagerPanel::onImport()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
    {
        warn(this, ulvo::translate(L"You must select a group to import into."));
        return;
    }
    const ryn::MathLibrary* target = currentLibrary();
    if (!target || !m_project)
    {
        warn(this, ulvo::translate(L"Internal Error."));
        return;
    }
    ulvo::String path;
    if (!chooseFile(this, ulvo::translate(L"Import Maths Library"),
                    L"Maths And Project Files (*.umlib;*.rynp;*.mth)|*.umlib;*.rynp;*.mth|Maths Libraries "
                    L"(*.umlib)|*.umlib|Project Files (*.rynp)|*.rynp|Vexa99 Maths Files (*.mth)|*.mth",
                    wxFD_OPEN | wxFD_FILE_MUST_EXIST, path))
        return;
    // The extension alone picks the reader, not the filter chosen in the file dialog. It is
    // already lower case, so the comparisons below need just one spelling.
    const ulvo::String extension = lowerExtension(path);
    ryn::MathLibrary read;
    if (extension == L"mth")
    {
        ryn::LegacyMathsFile legacy;
        if (!legacy.open(path))
        {
            warn(this, ulvo::translate(L"Failed to load Vexa library."));
            return;
        }
        legacy.fillLibrary(read);
    }
    else if (extension == L"umlib")
    {
        const ulvo::String error = read.loadFile(path);
        if (!error.empty())
        {
            warn(this, ulvo::String(ulvo::translate(L"Failed to load library.\n\n")) + error);
            return;
        }
    }
    else if (extension == L"rynp")
    {
        std::vector<ProjectMathLibrary> libraries;
        const ulvo::String error = readProjectMathLibraries(path, libraries);
        if (!error.empty())
        {
            warn(this, ulvo::String(ulvo::translate(L"Failed to load maths from project file.\n\n")) + error);
            return;
        }
        if (libraries.empty())
        {
            ulvo::gui::wx::msgbox::AppMessageBox(
                ulvo::translate(L"Project file does not contain any maths libraries."),
                wxOK | wxICON_INFORMATION, this);
            return;
        }
        // The global library and those of the log files are merged into one offer. The entry names
        // are dropped here, so the dialog is not told which log file a channel came from.
        for (const ProjectMathLibrary& entry : libraries)
            read.append(entry.library);
    }
    else
    {
        warn(this, ulvo::String(ulvo::translate(L"Unrecognised file extension: '%0'.  Can't import library."))
                       .arg(extension));
        return;
    }
    ryn::MathLibrary::ChannelList copies;
    read.cloneChannels(copies);
    std::vector<ryn::LogChannelInfoPtr> chosen;
    if (!chooseChannels(this, ulvo::translate(L"Select Channels To Import"), copies, chosen))
        return;
    // Every accepted channel goes to two places: the row keeps the definition itself and the
    // library gets a clone. An edit in the row therefore does not reach the library until the row
    // reports it through its panel. The new guid has to be set before the clone is taken, as the
    // clone is made from the definition as it stands at that moment.
    for (const ryn::LogChannelInfoPtr& definition : chosen)
    {
        // Each import is a new definition with its own identity.
        definition->guid = ulvo::Uuid(true);
        group->channels->append(MathMgrChannelPtr(new MathMgrChannel(definition, this)));
        addChannelTo(target, ryn::LogChannelInfo::clone(*definition));
    }
    // The grid is told once, after the last row, and not at all when nothing was chosen.
    if (!chosen.empty())
        group->channels->notifyAllChanged();
    markModified();
}
