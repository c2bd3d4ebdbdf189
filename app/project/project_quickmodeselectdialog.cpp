/*
 * Builds a two-button question and turns the answer into a call of the frame's callback and a
 * saved setting that stops the question from coming back. A button's id reaches EndModal() as the
 * result code, and Escape takes its answer from the current mode; both go through
 * applyModeChoice().
 */
#include "project_quickmodeselectdialog.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>

namespace
{

// A free function because it runs while the base class is being constructed, before the dialog has
// members to use.
ulvo::gui::wx::TaskDialogInfo quickModeQuestion()
{
    const ulvo::String program =
        wxTheApp != nullptr ? ulvo::String(wxTheApp->GetAppDisplayName()) : ulvo::String();
    ulvo::gui::wx::TaskDialogInfo info;
    // The name is inserted after translation, so a translated text can place %0 where its grammar
    // needs it.
    info.caption = ulvo::translate(L"Select Mode - %0").arg(program);
    info.icon = ulvo::gui::wx::ThemedPngIcon(L"project-setup.48x48.png");
    info.instruction = ulvo::translate(L"Use Project Mode?");
    info.content =
        ulvo::translate(L"Select the mode that you would like to normally use %0 in.\nThe mode can be "
                        L"changed at a later time using the Quick Mode menu.")
            .arg(program);
    const auto button = [](int id, const wchar_t* text, const wchar_t* icon, const wchar_t* note)
    {
        ulvo::gui::wx::TaskDialogButton made;
        made.id = id;
        made.text = ulvo::translate(text);
        made.icon = ulvo::gui::wx::ThemedPngIcon(icon);
        made.note = ulvo::translate(note);
        made.flags = 0;
        made.style = ulvo::gui::wx::TaskDialogButton::CentrePlacement;
        return made;
    };
    info.commandButtons = {
        button(QuickModeSelectDialog::kProjectMode, L"Use Project Mode", L"project.png",
               L"Offers a more flexible & powerful project based environment.\nProject files group log files "
               L"and "
               L"the layout of views.\n"),
        button(
            QuickModeSelectDialog::kQuickMode, L"Use Quick Mode", L"helmet.png",
            L"Offers a more streamlined way of working with log files.\nProject files are not used in this "
            L"mode.\nThis mode is more similar to VEXA99."),
    };
    return info;
}

} // namespace

QuickModeSelectDialog::QuickModeSelectDialog(wxWindow* frame, std::function<void(bool quick)> setQuickMode)
    : ulvo::gui::wx::TaskDialog(frame, quickModeQuestion()), m_setQuickMode(std::move(setQuickMode))
{
}

void QuickModeSelectDialog::EndModal(int code)
{
    // Any other code passes through without touching the mode or the setting.
    if (code == kProjectMode)
        applyModeChoice(true);
    else if (code == kQuickMode)
        applyModeChoice(false);
    ulvo::gui::wx::TaskDialog::EndModal(code);
}

bool QuickModeSelectDialog::onEscape()
{
    // The setting says quick and the parameter says project, hence the negation: with
    // quickModeEnabled true this passes false, and the callback receives true, which keeps quick
    // mode.
    applyModeChoice(!UserSettings::instance().quickModeEnabled);
    return ulvo::gui::wx::TaskDialog::onEscape();
}

void QuickModeSelectDialog::applyModeChoice(bool projectMode)
{
    // Calling an empty std::function throws, so without a callback only the setting is stored. The
    // callback runs before save(), so changes it makes to the settings are written too.
    if (m_setQuickMode)
        m_setQuickMode(!projectMode);
    UserSettings& settings = UserSettings::instance();
    settings.showModeSelectionDialog = false;
    settings.save();
}
