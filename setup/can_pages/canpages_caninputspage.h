#pragma once
// The CAN inputs of one port of a KVT setup, added and removed in blocks of four words that
// share one identifier; a negative port shows the inputs of every port.
#include "canpages_caninputtraits.h"
#include "canpages_grideditor.h"

#include "setup_page.h"

namespace ulvo::gui::wx
{
class CheckBox;
}

namespace ryn
{

class SetupCANInputsPage : public SetupPageKvt
{
public:
    SetupCANInputsPage(SetupEditor* editor, int port);
    ~SetupCANInputsPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }
    ulvo::SettingsProperties stateSettings() override;
    void onSettingsChanged() override;
    bool Show(bool show = true) override;

    void add();
    void remove();
    void setName(int row, const ulvo::String& name);
    // Every row of the edited row's block of four.
    void setId(int row, ulvo::CanId id);
    void setComCode(int row, std::uint32_t code);
    // Every row with the row's identifier.
    void toggleExtended(int row);
    void updateButtons();

    SetupCANInputModel& rows() { return m_rows; }
    CanGridEditor& gridEditor() { return m_editor; }
    ulvo::gui::wx::CheckBox* decimalBox() const { return m_decimal; }

private:
    bool addsBlocks() const;
    void onDecimalIdsToggled(bool decimal);
    void rowsChanged();
    std::vector<ulvo::CanId> setupCanIds() const;

    const int m_port;
    SetupCANInputModel m_rows;
    CanGridEditor m_editor;
    ulvo::gui::wx::CheckBox* m_decimal = nullptr;
    bool m_forwarding = false;
};

} // namespace ryn
