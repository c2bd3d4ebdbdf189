#pragma once
// "Import CAN": the networks, frames and signals of a DBC file with check boxes, as the KVT
// setups' DBC import shows them; OK adds what is ticked to one protocol of a CAN bus of a
// schema-based setup, as one undo step.
#include "import_cansetupimportdialog.h"

#include "brindle5/brindle5.h"

namespace ryn::kps
{

class ImportDbcDialog : public CanDatabaseImportDialog
{
public:
    ImportDbcDialog(wxWindow* parent, BL5_Item protocol);
    // Keeps the placement, pane sizes and column widths for the next dialog.
    ~ImportDbcDialog() override;

    // Throws ulvo::Exception with what is wrong with the file; the dialog then is as it was.
    void load(const ulvo::String& path);

protected:
    // A name conflict cancelled, or a failure shown to the user, keeps the dialog open.
    bool importTicked(const sdb::Database& database) override;

private:
    ulvo::SettingsProperties settings();

    BL5_Item m_protocol;
};

} // namespace ryn::kps
