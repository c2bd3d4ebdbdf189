// What the signal imports share: one live dialog per kind that its command brings forward instead
// of asking for another file, and a file dialog per kind that starts in that kind's own folder.
#include "setup_editor.h"

#include "setup_page.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_filedialog.h"

#include <wx/app.h>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

struct ImportFileKind
{
    const wchar_t* title;
    const wchar_t* filter;
    ulvo::String (UserSettings::*folder)();
    void (UserSettings::*setFolder)(const ulvo::String&);
};

const ImportFileKind& importFileKind(SetupEditor::ImportKind kind)
{
    static const ImportFileKind kinds[] = {
        {L"Open A2L file", L"A2L Files *.a2l|*.a2l;*.A2L", &UserSettings::a2lFolder,
         &UserSettings::setA2lFolder},
        {L"Open CAN Telemetry Setup (CTS)", L"CTS Files *.cts|*.cts;*.CTS", &UserSettings::ctsFolder,
         &UserSettings::setCtsFolder},
        {L"Open Signal Database (DBC)", L"DBC Files *.dbc|*.dbc;*.DBC", &UserSettings::dbcFolder,
         &UserSettings::setDbcFolder},
        {L"Import CAN", L"Signal Database Files (*.dbc)|*.dbc", &UserSettings::dbcFolder,
         &UserSettings::setDbcFolder},
    };
    return kinds[static_cast<std::size_t>(kind)];
}

} // namespace

bool SetupEditor::raiseImportDialog(ImportKind kind)
{
    uw::Dialog* dialog = importDialog(kind);
    if (dialog == nullptr)
        return false;
    dialog->Show();
    dialog->Raise();
    // The toolkit first flushes the main loop's events, so without one there is no flash.
    if (wxTheApp != nullptr && wxTheApp->GetMainLoop() != nullptr)
        dialog->RequestUserAttention();
    return true;
}

ulvo::String SetupEditor::askImportFile(ImportKind kind)
{
    const ImportFileKind& files = importFileKind(kind);
    UserSettings& settings = UserSettings::instance();
    uw::FileDialogSettings dialog;
    dialog.message = ulvo::translate(files.title);
    dialog.wildcard = ulvo::translate(files.filter);
    dialog.directory = (settings.*files.folder)();
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(this))
        return ulvo::String();
    (settings.*files.setFolder)(dialog.directory);
    settings.markModified();
    return dialog.path;
}

void SetupEditor::keepImportDialog(ImportKind kind, uw::Dialog* dialog)
{
    if (dialog != nullptr)
        dialog->setDestroyOnClose(true);
    m_importDialogs[static_cast<std::size_t>(kind)] = dialog;
}

uw::Dialog* SetupEditor::importDialog(ImportKind kind) const
{
    return m_importDialogs[static_cast<std::size_t>(kind)].get();
}

void SetupEditor::refreshCurrentPage()
{
    if (SetupPage* page = currentPage())
        page->updateFromSetup();
}

} // namespace ryn
