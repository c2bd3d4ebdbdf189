// The editor's A2L import into KVT setups: its dialog runs beside the editor, and while it is open
// the command brings it forward.
#include "setup_editor.h"

#include "import_a2ldialogs.h"
#include "vmf_loggersetupkvt.h"

namespace ryn
{

void SetupEditor::importA2LOn(std::uint16_t channel)
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || raiseImportDialog(ImportKind::A2L))
        return;
    const ulvo::String path = askImportFile(ImportKind::A2L);
    if (path.empty())
        return;
    auto* dialog = new A2LSetupImportDialog(this, *setup);
    keepImportDialog(ImportKind::A2L, dialog);
    // The connection ends with the editor.
    dialog->accepted.connect(this,
                             [this]
                             {
                                 setModified(true);
                                 refreshCurrentPage();
                             });
    dialog->Show();
    dialog->selectChannel(A2LImport::CanChannelId{channel});
    dialog->load(path);
}

} // namespace ryn
