/*
 * Edits the mode and pull-up bits that share one source byte in each internal input. Mode cells
 * open a two-entry box whose choice goes through setModeBit, while pull-up cells are drawn as
 * check boxes and flipped by togglePullup from the mouse or the keyboard. Both paths change the
 * input inside writeRow, and both first check the input's kind, because the same bit means
 * different things for different kinds.
 */
#include "kvt_internalinputsrk3page.h"

#include "kvt_inputcells.h"

#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_modeleditor.h"

namespace ryn
{

SetupInternalInputRK3Traits::SetupInternalInputRK3Traits()
{
    addNameColumn();
    Column& mode = addTextColumn("Mode", rk3ModeText);
    mode.editorFunction = [this](LogChannelInfo::Ptr& row,
                                 const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        // The traits know their page only by its base type, hence the cast. Without a mode choice
        // the cell gets no editor.
        auto* internal = dynamic_cast<SetupInternalInputsRK3Page*>(page());
        return internal && rk3HasModeChoice(*row) ? internal->createModeEditor(*row, params) : nullptr;
    };
    Column& pullUp = addTextColumn("Pullup", [](const LogChannelInfo&) { return ulvo::String(); });
    pullUp.drawFunction = [](LogChannelInfo::Ptr& row, ulvo::FieldTraitsDrawParams& params)
    {
        // Bit 0 is read as a pull-up only after this test, since for a thermocouple input it holds
        // the mode.
        if (!row || !rk3HasPullUp(*row))
            return false;
        ulvo::gui::wx::DrawCheckBoxCell((row->sourceByte & 0x01) != 0, params.state, params.renderer);
        return true;
    };
}

SetupInternalInputsRK3Page::SetupInternalInputsRK3Page(SetupEditor* editor)
    : SetupFixedInputsPage(editor, L"SetupInternalInputsRK3Page/grid")
{
    m_rows.traits().setPage(this);
    buildGrid(m_rows, m_rows, {160, 80, 0}, true);
    gridEditor().setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<SetupInternalInputRK3Model>(m_rows)));
    grid()->cellMouseDown.connect(this,
                                  [this](ulvo::gui::wx::GridCellEvent& event) { onCellPressed(event); });
    grid()->viewport()->Bind(wxEVT_KEY_DOWN, &SetupInternalInputsRK3Page::onGridKey, this);
}

SetupInternalInputsRK3Page::~SetupInternalInputsRK3Page() = default;

LoggerSetupKvt::InputTable& SetupInternalInputsRK3Page::table()
{
    return kvtSetup()->internalInputs();
}

// The caller names the kind its box was made for, so a late choice can't set the speed bit in a
// thermocouple input.
void SetupInternalInputsRK3Page::setModeBit(int row, std::uint8_t kind, std::uint8_t bit, bool on)
{
    writeRow(row,
             [&](LogChannelInfo& input)
             {
                 // A box left open while the table was rebuilt may meet another kind of input.
                 if (!rk3HasModeChoice(input) || rk3InputKind(input) != kind)
                     return false;
                 // Only the given bit changes: a speed input with its pull-up on, 0x01, becomes
                 // 0x03 when speed is chosen and 0x01 again for analogue.
                 input.sourceByte =
                     static_cast<std::uint8_t>(on ? input.sourceByte | bit : input.sourceByte & ~bit);
                 return true;
             });
}

void SetupInternalInputsRK3Page::setRowSpeedMode(int row, int index)
{
    setModeBit(row, kRk3KindSpeed, 0x02, index != 0);
}

void SetupInternalInputsRK3Page::setRowThermocouple(int row, int index)
{
    setModeBit(row, kRk3KindThermocouple, 0x01, index != 0);
}

void SetupInternalInputsRK3Page::togglePullup(int row, int column, std::optional<wxPoint> position)
{
    // Callers may pass any cell: the range, the column and the input's kind are all tested before
    // anything is written.
    if (row < 0 || row >= m_rows.count() || column != SetupInternalInputRK3Traits::kPullUpColumn ||
        !rk3HasPullUp(*m_rows.element(row)))
        return;
    // Keyboard calls carry no position and skip this test; a mouse press beside the box changes
    // nothing.
    if (position && !isOnCheckBox(row, column, *position))
        return;
    writeRow(row,
             [](LogChannelInfo& input)
             {
                 input.sourceByte ^= 0x01;
                 return true;
             });
}

wxWindow* SetupInternalInputsRK3Page::createModeEditor(const LogChannelInfo& row,
                                                       const ulvo::FieldTraitsEditorParams& params)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* box = new ulvo::gui::wx::ComboBoxNative(params.parent);
    const bool speed = rk3InputKind(row) == kRk3KindSpeed;
    // Analogue must stay first, because the setters take index 0 as the cleared bit.
    box->Append(std::vector<ulvo::String>{
        ulvo::translate("Analogue"), speed ? ulvo::translate("Speed") : ulvo::translate("Thermocouple")});
    box->SetSelection((row.sourceByte & rk3ModeBit(row)) != 0 ? 1 : 0);
    // The handlers keep the row number, not the reference to the input, which may not outlive this
    // call.
    const int at = params.index.row();
    if (speed)
        box->indexChanged.connect(this, [this, at](int index) { setRowSpeedMode(at, index); });
    else
        box->indexChanged.connect(this, [this, at](int index) { setRowThermocouple(at, index); });
    wireCellEditor(box, nullptr);
    return box;
}

void SetupInternalInputsRK3Page::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2)
    {
        // One key serves both kinds of cell: togglePullup returns at once outside the pull-up
        // column, so on a mode cell only the box opens.
        grid()->editCurrentCell(true);
        togglePullup(currentRow(), currentColumn(), std::nullopt);
    }
    else if (key == WXK_SPACE)
        togglePullup(currentRow(), currentColumn(), std::nullopt);
    else
        event.Skip();
}

void SetupInternalInputsRK3Page::onCellPressed(ulvo::gui::wx::GridCellEvent& event)
{
    // After the grid has made the pressed cell current.
    const int row = event.row;
    const int column = event.column;
    const wxPoint position = event.position;
    // The page may be destroyed before the deferred call runs, so the call holds a guarded pointer
    // and tests it. Row, column and position are copied because the event belongs to the caller.
    const ulvo::GuardedPtr<SetupInternalInputsRK3Page> self(this);
    CallAfter(
        [self, row, column, position]
        {
            SetupInternalInputsRK3Page* page = self.get();
            if (!page)
                return;
            // A box that is already open is left alone, so a further press doesn't start a second
            // edit.
            if (column == SetupInternalInputRK3Traits::kModeColumn && page->grid()->editor() == nullptr)
                page->grid()->editCurrentCell(true);
            page->togglePullup(row, column, position);
        });
}

} // namespace ryn
