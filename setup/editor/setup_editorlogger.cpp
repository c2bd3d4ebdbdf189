// The commands that read the connected logger's setup through the main window: a base setup
// that replaces the editor's, and the conversion of a schema-based setup to the logger's
// descriptor. The logger answers later; an editor closed meanwhile drops the answer.
#include "setup_editor.h"

#include "logger_loggerresult.h"
#include "setup_loggersetupkps.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int kSaveFirst = 5003;
constexpr int kDiscard = 5038;
constexpr int kCancelBaseSetup = 5101;

uw::TaskDialogButton commandButton(int id, const char* text, const char* icon, const char* note)
{
    uw::TaskDialogButton button;
    button.id = id;
    button.text = ulvo::translate(text);
    button.icon = uw::ThemedPngIcon(icon);
    button.note = ulvo::translate(note);
    return button;
}

// Returns the id of the pressed button. The caller goes on only for the two command buttons, so
// Cancel or any other result leaves the setup alone.
int askDiscardForBaseSetup(wxWindow* parent)
{
    uw::TaskDialogInfo info;
    info.caption = ulvo::translate("Make Base Setup");
    info.instruction = ulvo::translate("Discard current setup?");
    info.content =
        ulvo::translate("Making a base setup will generate a new setup - any changes will be lost.");
    info.icon = uw::ThemedPngIcon("question.48x48.png");
    info.commandButtons = {
        commandButton(kSaveFirst, "Save the current setup first", "saveas.png",
                      "The current setup will be saved and then the new setup will be generated."),
        commandButton(kDiscard, "Discard the current setup", "cross.png",
                      "The current setup will discarded and then the new setup will be generated."),
    };
    info.buttons = uw::oneTaskDialogButton(kCancelBaseSetup, ulvo::translate("&Cancel"));
    uw::TaskDialog dialog(parent, info);
    return dialog.ShowModal();
}

} // namespace

// Works only on a KVT setup; convertSetupToLogger is the counterpart for schema-based ones.
// Unsaved changes are settled before the logger is asked, because the answer replaces the setup
// without a further question.
void SetupEditor::makeBaseSetup()
{
    if (kvtSetup() == nullptr)
        return;
    if (m_modified)
    {
        const int answer = askDiscardForBaseSetup(this);
        // Reads as "stop unless cleared": after kSaveFirst a failed or cancelled save stops the
        // command, and otherwise anything but kDiscard does. For example, 5101 differs from 5038,
        // so the command returns.
        if (answer == kSaveFirst ? !saveSetupAs() : answer != kDiscard)
            return;
    }
    // The completion can run after this editor is gone. The guarded pointer then tests false and
    // the answer, with the setup it owns, is dropped.
    const ulvo::GuardedPtr<SetupEditor> self(this);
    m_host->makeBaseSetupFromLogger(
        [self](std::unique_ptr<LoggerSetup> setup, const LoggerResult& result)
        {
            if (self)
                self->onBaseSetupFromLogger(std::move(setup), result);
        });
}

void SetupEditor::onBaseSetupFromLogger(std::unique_ptr<LoggerSetup> setup, const LoggerResult& result)
{
    if (result.code() != LoggerResult::Success)
    {
        // The logger handling words its own texts.
        uw::msgbox::AppErrorBox(result.text());
        return;
    }
    // Success without a setup leaves the current one in place.
    if (setup)
        setSetup(std::move(setup));
}

void SetupEditor::convertSetupToLogger()
{
    if (kpsSetup() == nullptr)
        return;
    const ulvo::GuardedPtr<SetupEditor> self(this);
    m_host->makeBaseSetupFromLogger(
        [self](std::unique_ptr<LoggerSetup> setup, const LoggerResult& result)
        {
            if (self)
                self->onLoggerSetupForConversion(std::move(setup), result);
        });
}

// Ends silently when the logger operation failed or produced no schema-based setup, unlike
// onBaseSetupFromLogger, which shows the error text.
void SetupEditor::onLoggerSetupForConversion(std::unique_ptr<LoggerSetup> setup, const LoggerResult& result)
{
    // The cast of a null pointer yields null, so a missing setup and one of another type take the
    // same way out.
    const auto* kps = dynamic_cast<const LoggerSetupKps*>(setup.get());
    if (result.code() != LoggerResult::Success || kps == nullptr)
        return;
    // The descriptor is handed on as an object of its own, since the logger's setup is destroyed
    // when this function returns.
    if (std::unique_ptr<kps::SetupFile> descriptor = kps->descriptorSetup())
        convertToDescriptor(std::move(descriptor));
}

} // namespace ryn
