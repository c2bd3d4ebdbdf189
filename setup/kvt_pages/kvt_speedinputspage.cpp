/*
 * Shows the logger's speed inputs in a fixed five-column grid and edits them in place. The traits
 * constructor defines the columns, whose editor callbacks look up the page when a cell is opened
 * and call its create functions. Those build a combo box or number field from the row's present
 * values and connect it to a setRow function, which changes the input through writeRow. Distance
 * per pulse and pulse count share the input's address field, so both setters derive the new
 * address from the current one.
 */
#include "kvt_speedinputspage.h"

#include "kvt_inputcells.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_modeleditor.h"

namespace ryn
{

namespace
{

// The page is looked up when the editor opens, because the columns are made in the traits
// constructor, before the page calls setPage. The callback keeps a reference to the traits, so
// they must outlive their columns. With another kind of page, or none, no editor is created.
template<class Create>
void addSpeedEditor(SetupFixedInputTraits::Column& column, const SetupFixedInputTraits& traits, Create create)
{
    column.editorFunction = [&traits, create](LogChannelInfo::Ptr& row,
                                              const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        auto* speed = dynamic_cast<SetupSpeedInputsPage*>(traits.page());
        return speed ? (speed->*create)(*row, params) : nullptr;
    };
}

ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* makeBox(wxWindow* parent)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    return new ulvo::gui::wx::DataBoundComboBox<std::uint16_t>(parent, wxCB_READONLY | wxBORDER_NONE);
}

} // namespace

// The order of these calls fixes the column order, which the width list in the page constructor
// has to follow.
SetupSpeedInputTraits::SetupSpeedInputTraits()
{
    addNameColumn();
    addSpeedEditor(
        addTextColumn("Type", [](const LogChannelInfo& row) { return speedTypeText(row.sourceKind); }), *this,
        &SetupSpeedInputsPage::createTypeEditor);
    addSpeedEditor(addTextColumn("Metres/Pulse",
                                 [](const LogChannelInfo& row) { return metresPerPulseText(row.address); }),
                   *this, &SetupSpeedInputsPage::createMetresEditor);
    addSpeedEditor(addTextColumn("Pulse Count", [](const LogChannelInfo& row)
                                 { return ulvo::String::number(pulseCountOf(pulseCountCode(row.address))); }),
                   *this, &SetupSpeedInputsPage::createPulseCountEditor);
    addComCodeColumn();
}

SetupSpeedInputsPage::SetupSpeedInputsPage(SetupEditor* editor)
    : SetupFixedInputsPage(editor, L"SetupSpeedInputsPage/grid")
{
    m_rows.traits().setPage(this);
    buildGrid(m_rows, m_rows, {160, 100, 100, 80, 80});
}

SetupSpeedInputsPage::~SetupSpeedInputsPage() = default;

LoggerSetupKvt::InputTable& SetupSpeedInputsPage::table()
{
    return kvtSetup()->speedInputs();
}

void SetupSpeedInputsPage::setRowType(int row, std::uint16_t typeCode)
{
    writeRow(row,
             [typeCode](LogChannelInfo& input)
             {
                 input.sourceKind = typeCode;
                 return true;
             });
}

// Starts from the row's current address rather than from zero, since the pulse count is read from
// the same field.
void SetupSpeedInputsPage::setRowMetresPerPulse(int row, double metres)
{
    writeRow(row,
             [metres](LogChannelInfo& input)
             {
                 input.address = withMetresPerPulse(input.address, metres);
                 return true;
             });
}

void SetupSpeedInputsPage::setRowPulseCountCode(int row, std::uint16_t code)
{
    writeRow(row,
             [code](LogChannelInfo& input)
             {
                 input.address = withPulseCountCode(input.address, code);
                 return true;
             });
}

wxWindow* SetupSpeedInputsPage::createTypeEditor(const LogChannelInfo& row,
                                                 const ulvo::FieldTraitsEditorParams& params)
{
    auto* box = makeBox(params.parent);
    // The offered types are codes 6 to 9, the box showing their texts and reporting the code.
    for (std::uint16_t code = 6; code <= 9; ++code)
        box->Append(speedTypeText(code), code);
    box->selectValue(static_cast<std::uint16_t>(row.sourceKind & 0xFFFF));
    const int at = params.index.row();
    // Connected after the initial selection, so filling the box cannot write to the setup. The row
    // number is captured, not the row reference, which belongs to the caller.
    box->dataChanged.connect(this, [this, at](std::uint16_t code) { setRowType(at, code); });
    wireCellEditor(box, nullptr);
    return box;
}

wxWindow* SetupSpeedInputsPage::createMetresEditor(const LogChannelInfo& row,
                                                   const ulvo::FieldTraitsEditorParams& params)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* edit = new ulvo::gui::wx::DoubleEdit(params.parent, metresPerPulse(row.address),
                                               wxBORDER_NONE | wxTE_CENTRE);
    // Replaces the number's own formatting with the text the cell shows; this comes before the
    // connection below, so it cannot count as an edit.
    edit->setText(metresPerPulseText(row.address));
    edit->SelectAll();
    const int at = params.index.row();
    edit->valueChanged.connect(this, [this, at](double metres) { setRowMetresPerPulse(at, metres); });
    wireCellEditor(edit, edit);
    return edit;
}

wxWindow* SetupSpeedInputsPage::createPulseCountEditor(const LogChannelInfo& row,
                                                       const ulvo::FieldTraitsEditorParams& params)
{
    auto* box = makeBox(params.parent);
    // The list shows the pulse counts but carries their codes 0 to 7, and the code is what
    // setRowPulseCountCode stores.
    for (std::uint16_t code = 0; code < 8; ++code)
        box->Append(ulvo::String::number(pulseCountOf(code)), code);
    box->selectValue(static_cast<std::uint16_t>(pulseCountCode(row.address)));
    const int at = params.index.row();
    box->dataChanged.connect(this, [this, at](std::uint16_t code) { setRowPulseCountCode(at, code); });
    wireCellEditor(box, nullptr);
    return box;
}

} // namespace ryn
