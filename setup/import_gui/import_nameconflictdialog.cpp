/*
 * Asks the user what to do when an imported item's name is already taken and returns the choice
 * together with the state of the "Apply to all conflicts" box. The ids of the command buttons are
 * themselves the answers, so the dialog's modal result goes into the reply without a mapping.
 */
#include "import_nameconflictdialog.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace A2LImport
{

namespace
{

namespace uw = ulvo::gui::wx;

// The id comes back from ShowModal when this button is chosen. `text` is the untranslated key and
// is looked up here, whereas `note` must arrive translated, since it can already have a name
// filled in.
uw::TaskDialogButton commandButton(int id, const char* text, const wchar_t* icon, const ulvo::String& note)
{
    uw::TaskDialogButton button;
    button.id = id;
    button.text = ulvo::translate(text);
    button.style = 0;
    button.icon = uw::ThemedPngIcon(icon);
    button.note = note;
    return button;
}

uw::TaskDialogInfo conflictQuestion(const ulvo::String& existingName, const ulvo::String& newName)
{
    uw::TaskDialogInfo info;
    info.caption = ulvo::translate("Name Conflict");
    info.instruction = ulvo::translate("Resolve name conflict");
    info.content = ulvo::translate("Channel \"%0\" already exists.").arg(existingName);
    info.icon = uw::ThemedPngIcon(L"warning.48x48.png");
    info.commandButtons = {
        commandButton(KeepBoth, "Keep Both", L"copy.png",
                      ulvo::translate("The new item will be renamed to \"%0\".").arg(newName)),
        commandButton(OverwriteExisting, "Overwrite", L"go.png",
                      ulvo::translate("The existing item will be replaced.")),
        commandButton(SkipNewItem, "Skip", L"skip.png", ulvo::translate("The item will be ignored.")),
    };
    info.buttons = uw::oneTaskDialogButton(wxID_CANCEL, ulvo::translate("Cancel"), 0);
    info.checkBoxText = ulvo::translate("Apply to all conflicts");
    return info;
}

} // namespace

NameConflictReply askNameConflict(wxWindow* parent, const ulvo::String& existingName,
                                  const ulvo::String& newName)
{
    uw::TaskDialog dialog(parent, conflictQuestion(existingName, newName));
    NameConflictReply reply;
    reply.answer = dialog.ShowModal();
    // Read after any way of closing, so a cancelled reply can carry applyToAll as well.
    reply.applyToAll = dialog.isCheckBoxChecked();
    return reply;
}

NameConflictQuestion nameConflictDialog(wxWindow* parent)
{
    // The lambda looks the parent up at each call, so the question can be stored for longer than
    // the window lives.
    return
        [parent = wxWeakRef<wxWindow>(parent)](const ulvo::String& existingName, const ulvo::String& newName)
    { return askNameConflict(parent.get(), existingName, newName); };
}

} // namespace A2LImport
