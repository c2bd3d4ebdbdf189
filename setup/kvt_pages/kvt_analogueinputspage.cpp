#include "kvt_analogueinputspage.h"

#include "kvt_inputcells.h"

#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_modeleditor.h"

namespace ryn
{

SetupAnalogueInputTraits::SetupAnalogueInputTraits()
{
    addNameColumn();
    Column& mode = addTextColumn("Pull Ups / Mode", pullUpModeText);
    mode.editorFunction = [this](LogChannelInfo::Ptr& row,
                                 const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        auto* analogue = dynamic_cast<SetupAnalogueInputsPage*>(page());
        return analogue && hasWiringChoice(*row) ? analogue->createWiringEditor(*row, params) : nullptr;
    };
    mode.drawFunction = [](LogChannelInfo::Ptr& row, ulvo::FieldTraitsDrawParams& params)
    {
        if (!row || !hasSwitchablePullUp(*row))
            return false;
        ulvo::gui::wx::DrawCheckBoxCell(row->sourceByte != 0, params.state, params.renderer);
        return true;
    };
    addComCodeColumn();
}

SetupAnalogueInputsPage::SetupAnalogueInputsPage(SetupEditor* editor)
    : SetupFixedInputsPage(editor, L"SetupAnalogueInputsPage/grid")
{
    m_rows.traits().setPage(this);
    buildGrid(m_rows, m_rows, {160, 100, 80});
    gridEditor().setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<SetupAnalogueInputModel>(m_rows)));
    grid()->cellMouseDown.connect(this,
                                  [this](ulvo::gui::wx::GridCellEvent& event) { onCellPressed(event); });
    grid()->viewport()->Bind(wxEVT_KEY_DOWN, &SetupAnalogueInputsPage::onGridKey, this);
}

SetupAnalogueInputsPage::~SetupAnalogueInputsPage() = default;

LoggerSetupKvt::InputTable& SetupAnalogueInputsPage::table()
{
    return kvtSetup()->analogueInputs();
}

void SetupAnalogueInputsPage::setRowWiring(int row, std::uint8_t mode)
{
    writeRow(row,
             [mode](LogChannelInfo& input)
             {
                 if (!hasWiringChoice(input))
                     return false;
                 input.sourceByte = mode;
                 return true;
             });
}

void SetupAnalogueInputsPage::toggleCell(int row, int column, std::optional<wxPoint> position)
{
    if (row < 0 || row >= m_rows.count() || column != SetupAnalogueInputTraits::kModeColumn)
        return;
    const LogChannelInfo& input = *m_rows.element(row);
    if (!hasSwitchablePullUp(input) && !hasWiringChoice(input))
        return;
    // A click toggles only the box of a pull-up input; the wiring has its own box.
    if (position && (hasWiringChoice(input) || !isOnCheckBox(row, column, *position)))
        return;
    writeRow(row,
             [](LogChannelInfo& changed)
             {
                 changed.sourceByte = changed.sourceByte == 0 ? 1 : 0;
                 return true;
             });
}

wxWindow* SetupAnalogueInputsPage::createWiringEditor(const LogChannelInfo& row,
                                                      const ulvo::FieldTraitsEditorParams& params)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* box =
        new ulvo::gui::wx::DataBoundComboBox<std::uint8_t>(params.parent, wxCB_READONLY | wxBORDER_NONE);
    box->Append(ulvo::translate("Diff"), kDifferential);
    box->Append(ulvo::translate("S/E"), kSingleEnded);
    box->enableDoubleClickCycling();
    box->selectValue(row.sourceByte);
    const int at = params.index.row();
    box->dataChanged.connect(this, [this, at](std::uint8_t mode) { setRowWiring(at, mode); });
    box->enterPressed.connect(this, [this] { endEditOnReturn(); });
    wireCellEditor(box, nullptr);
    return box;
}

void SetupAnalogueInputsPage::toggleCurrent()
{
    toggleCell(currentRow(), currentColumn(), std::nullopt);
}

void SetupAnalogueInputsPage::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2)
    {
        grid()->editCurrentCell(true);
        toggleCurrent();
    }
    else if (key == WXK_SPACE)
        toggleCurrent();
    else
        event.Skip();
}

void SetupAnalogueInputsPage::onCellPressed(ulvo::gui::wx::GridCellEvent& event)
{
    // After the grid has made the pressed cell current.
    const int row = event.row;
    const int column = event.column;
    const wxPoint position = event.position;
    const ulvo::GuardedPtr<SetupAnalogueInputsPage> self(this);
    CallAfter(
        [self, row, column, position]
        {
            SetupAnalogueInputsPage* page = self.get();
            if (!page)
                return;
            if (column == SetupAnalogueInputTraits::kModeColumn && page->grid()->editor() == nullptr)
                page->grid()->editCurrentCell(true);
            page->toggleCell(row, column, position);
        });
}

} // namespace ryn
