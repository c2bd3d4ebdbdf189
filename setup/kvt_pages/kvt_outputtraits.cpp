/*
 * Fills the columns of a channel grid with their texts, widths and tags, and creates the window
 * that edits a cell when one is opened. build() stores the page and runs one builder for each
 * column; the functions stored in a column capture this object and reach the page through m_page,
 * so build() must come before an editor is asked for. An editor is loaded from the channel and
 * then connected to a page setter together with its row number, and the page decides which rows
 * take the new value. The Zero column has no editor and exchanges its check state through two data
 * hooks.
 */
#include "kvt_outputtraits.h"

#include "kvt_outputspage.h"

#include "log_lcinterpolation.h"
#include "setup_logratemodel.h"
#include "setup_lograteselector.h"
#include "setup_sampleformatdialog.h"
#include "setup_sensorselector.h"
#include "setup_sourceselector.h"
#include "views_unitselector.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_unitsmodel.h"

#include <wx/dcclient.h>

namespace ryn
{
namespace
{

// Given to the Zero column alone, whose cells answer to the check state role instead of opening an
// editor.
constexpr ulvo::ItemFlags kCheckableColumn = 32;

// The adjoining literals form one string that goes to translate() as a whole, so a change to any
// line of it changes the text that is looked up.
const wchar_t* const kFormatHelp =
    L"Specifies the numeric formatting of the displayed value.\n"
    L"\"-\" forces a leading sign character.\n"
    L"\"#\" Indicates an optional digit (### gives 93).\n"
    L"\"9\" Indicates a required digit (999 gives 093).\n"
    L"\"5\" Indicates rounding to the nearest 5 (##5# gives 2450 instead of 2448).\n"
    L"\"0\" Indicates rounding to the nearest 10 (##0# gives 2400 instead of 2448).\n"
    L"\".\" Indicates the position of the decimal place.\n"
    L"\"X\" Hexadecimal base.\n"
    L"\"B\" Binary base.\n"
    L"\"H\" or \"h\" Indicate 24hr or 12hr time respectively.\n"
    L"\"M\" Minutes.\n"
    L"\"S\" Seconds. Precision altered by subsequent 'f's. e.g. \"sfff\" = milliseconds.\n"
    L"\"Y\" DD-MM-YY\n"
    L"\"Z\" DD Mon YY\n";

using InterpolationCombo = ulvo::gui::wx::DataBoundComboBox<LCInterpolation>;

} // namespace

// Tests one bit of the flag word. The Source and Sample columns ask here twice, once to replace
// their text with asterisks and once to refuse an editor; both checks are needed, since an editor
// would show what the text hides.
bool isMaskedChannel(const LogChannelInfo& channel)
{
    return (channel.flags.word() & SetupOutputTraits::kMaskedFlag) != 0;
}

// The order of the calls is the order of the columns in the grid. The tags are separate numbers:
// Rate comes first here but has tag 3, so columns can change places without changing their tags.
void SetupOutputTraits::build(SetupOutputsPage* page)
{
    m_page = page;
    // A second build starts from an empty list, else each column would be there twice.
    columns().clear();
    rate(addColumn(ulvo::translate("Rate")));
    name(addColumn(ulvo::translate("Name")));
    units(addColumn(ulvo::translate("Units")));
    source(addColumn(ulvo::translate("Source")));
    data(addColumn(ulvo::translate("Sample")));
    sensor(addColumn(ulvo::translate("Scaling")));
    interpolate(addColumn(ulvo::translate("Interpolate")));
    format(addColumn(ulvo::translate("Format")));
    zero(addColumn(ulvo::translate("Zero")));
    // Rate is added first and so stands at index 0; if it moves, this number has to move with it.
    // The key comes from rateOf(), so that the order agrees with the rates shown.
    sortByRate(0, [this](const ChannelRow& row) { return rateOf(row); });
}

// While the setup's output rates are inherited the value comes from getDataType(), otherwise from
// the channel's own logRate. Before build() has set the page, or when the page has no setup, the
// own rate is used too.
LogRate SetupOutputTraits::rateOf(const ChannelRow& row) const
{
    const LoggerSetupKvt* setup = m_page ? m_page->kvtSetup() : nullptr;
    return setup && setup->outputRatesInherited() ? row->getDataType() : row->logRate;
}

// The tag must be set before this is called, because the measured widths are kept by tag. The
// first call for a tag measures the sample text; later builds take the stored width and need no
// device context.
void SetupOutputTraits::setWidth(Column& column, const ulvo::String& sample) const
{
    const auto known = m_measured.find(column.tag);
    if (known != m_measured.end())
    {
        column.width = known->second;
        return;
    }
    wxClientDC dc(m_page);
    dc.SetFont(m_page->GetFont());
    // Four extra characters and 8 scaled pixels leave room around the sample, which serves for
    // measuring only and is not shown.
    column.width = dc.GetTextExtent(sample + L"XXXX").GetWidth() + m_page->FromDIP(8);
    m_measured[column.tag] = column.width;
}

void SetupOutputTraits::rate(Column& column)
{
    column.tag = kRateTag;
    column.alignment = 0;
    setWidth(column, L"1000 Hz");
    column.textFunction = [this](const ChannelRow& row) { return rateOf(row).describe(); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createRateEditor(row, params); };
}

void SetupOutputTraits::name(Column& column)
{
    column.tag = kNameTag;
    column.alignment = 0;
    setWidth(column, L"Relatively_long_name");
    column.textFunction = [](const ChannelRow& row) { return row->name; };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createNameEditor(row, params); };
}

void SetupOutputTraits::units(Column& column)
{
    column.tag = kUnitsTag;
    column.alignment = 0;
    setWidth(column, L"Kg.J/s/s");
    // The symbol, as values show it; never the identifier with its quantity.
    column.textFunction = [](const ChannelRow& row)
    { return ulvo::units::predefinedUnits().displayUnit(row->units); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createUnitsEditor(row, params); };
}

void SetupOutputTraits::source(Column& column)
{
    column.tag = kSourceTag;
    column.alignment = 0;
    setWidth(column, L"Relatively_long");
    // A masked channel gives asterisks in place of the name of its base.
    column.textFunction = [](const ChannelRow& row)
    { return isMaskedChannel(*row) ? ulvo::translate("****") : row->baseName(); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createSourceEditor(row, params); };
}

void SetupOutputTraits::data(Column& column)
{
    column.tag = kSampleTag;
    column.alignment = 0;
    setWidth(column, L"AAAAAAAAAAAAA");
    column.textFunction = [](const ChannelRow& row)
    { return isMaskedChannel(*row) ? ulvo::String(L"***") : sampleFormatText(row->sampleFormat); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createSampleEditor(row, params); };
}

void SetupOutputTraits::sensor(Column& column)
{
    column.tag = kScalingTag;
    column.alignment = 0;
    setWidth(column, L"scalar_nameX");
    // A channel without a sensor gets an empty cell.
    column.textFunction = [](const ChannelRow& row)
    { return row->sensor() ? row->sensorName() : ulvo::String(); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createSensorEditor(row, params); };
}

void SetupOutputTraits::interpolate(Column& column)
{
    column.tag = kInterpolateTag;
    column.alignment = 0;
    setWidth(column, L"Linear");
    column.textFunction = [](const ChannelRow& row)
    { return interpolationName(static_cast<LCInterpolation>(row->defaultInterpolation)); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createInterpolateEditor(row, params); };
}

void SetupOutputTraits::format(Column& column)
{
    column.tag = kFormatTag;
    column.alignment = 0;
    setWidth(column, L"####.####");
    column.textFunction = [](const ChannelRow& row) { return row->formatText; };
    column.toolTipFunction = [](const ChannelRow&) { return ulvo::translate(kFormatHelp); };
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createFormatEditor(row, params); };
}

void SetupOutputTraits::zero(Column& column)
{
    column.tag = kZeroTag;
    column.alignment = 1;
    column.extraFlags = kCheckableColumn;
    // The cells hold no text, so the width is measured from the translated title instead of a
    // sample value.
    setWidth(column, column.title);
    column.tooltip =
        ulvo::translate("Configures channel to be zeroed when the zero trigger channel is activated.");
    column.textFunction = [](const ChannelRow&) { return ulvo::String(); };
    column.dataHook = [this](const ChannelRow& row, const ulvo::ModelIndex& index, int role)
    { return zeroValue(row, index, role); };
    column.setDataHook = [this](ChannelRow& row, const ulvo::ModelIndex& index, int role,
                                const ulvo::Variant& value) { return setZeroValue(row, index, role, value); };
}

// Answers the check state role only; for other roles the empty variant says that this hook has no
// value. An index of 0 or more counts as ticked, so 0 and 3 both show a tick and -1 shows none.
ulvo::Variant SetupOutputTraits::zeroValue(const ChannelRow& row, const ulvo::ModelIndex&, int role) const
{
    if (role != ulvo::RoleCheckState)
        return ulvo::Variant();
    return ulvo::Variant(row->zeroIndex >= 0);
}

// Changes just the row it is given, not the other selected ones. A tick stores 0 and clearing
// stores -1, so a channel with index 3 that is cleared and ticked again ends with 0. False tells
// the caller that the role was not handled and nothing was written.
bool SetupOutputTraits::setZeroValue(ChannelRow& row, const ulvo::ModelIndex&, int role,
                                     const ulvo::Variant& value) const
{
    if (role != ulvo::RoleCheckState)
        return false;
    row->zeroIndex = value.toBool() ? 0 : -1;
    m_page->markModified();
    return true;
}

wxWindow* SetupOutputTraits::createRateEditor(ChannelRow& row,
                                              const ulvo::FieldTraitsEditorParams& params) const
{
    LoggerSetupKvt* setup = m_page->kvtSetup();
    // Inherited rates are not the channel's own, so there is nothing to edit and the cell opens no
    // window.
    if (setup->outputRatesInherited())
        return nullptr;
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* selector = new LogRateSelector(params.parent, setup->logRateModel());
    // The rate is set before rateChanged is connected, so that loading the editor does not count
    // as an edit and write to the selected rows.
    selector->setRate(rateOf(row));
    SetupPageKvt::connectRowSetter(
        selector->rateChanged,
        RowSetter<SetupOutputsPage, LogRate>(m_page, params.index.row(), &SetupOutputsPage::setRate));
    SetupOutputsPage* page = m_page;
    selector->enterPressed.connect(page, [page] { page->endEditOnReturn(); });
    addRowKeys(selector, page->grid());
    return selector;
}

// The base page builds the text edit; what is added here is the current name and the setter. The
// setter holds the row number, not a reference to the row.
wxWindow* SetupOutputTraits::createNameEditor(ChannelRow& row,
                                              const ulvo::FieldTraitsEditorParams& params) const
{
    return m_page->SetupChannelGridPage::createNameEditor(
        params, row->name,
        RowSetter<SetupOutputsPage, ulvo::String>(m_page, params.index.row(), &SetupOutputsPage::setName));
}

wxWindow* SetupOutputTraits::createUnitsEditor(ChannelRow& row,
                                               const ulvo::FieldTraitsEditorParams& params) const
{
    ulvo::gui::wx::installEditorWindowDisposer();
    // The current units go in through the constructor, before unitChanged has a receiver, so
    // opening the cell writes nothing.
    auto* selector = new UnitSelector(params.parent, wxBORDER_NONE, row->units);
    SetupPageKvt::connectRowSetter(
        selector->unitChanged, RowSetter<SetupOutputsPage, ulvo::units::UnitID>(m_page, params.index.row(),
                                                                                &SetupOutputsPage::setUnits));
    m_page->wireCellEditor(selector, selector->edit());
    return selector;
}

wxWindow* SetupOutputTraits::createSourceEditor(ChannelRow& row,
                                                const ulvo::FieldTraitsEditorParams& params) const
{
    // The selector would display the base channel that the cell's text conceals.
    if (isMaskedChannel(*row))
        return nullptr;
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* selector = new SetupSourceSelector(params.parent, wxBORDER_NONE);
    selector->setSetup(*m_page->kvtSetup());
    // Loaded with the quiet setter and before the connection below, so that only a choice by the
    // user reaches setSource().
    selector->setSourceQuietly(row->getBase());
    SetupPageKvt::connectRowSetter(selector->sourceChanged,
                                   RowSetter<SetupOutputsPage, LogChannelInfo::Ptr>(
                                       m_page, params.index.row(), &SetupOutputsPage::setSource));
    m_page->wireCellEditor(selector, selector->edit());
    return selector;
}

wxWindow* SetupOutputTraits::createSensorEditor(ChannelRow& row,
                                                const ulvo::FieldTraitsEditorParams& params) const
{
    LoggerSetupKvt& setup = *m_page->kvtSetup();
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* selector = new SetupSensorSelector(params.parent);
    // The two lists belong together by position: the first caption names the first model, and so
    // on through all six. A further kind of sensor needs an entry at the same place in both.
    selector->setModels({&setup.scalarSensors(), &setup.bitmaskSensors(), &setup.tableSensors(),
                         &setup.integratorSensors(), &setup.bitStringSensors(), &setup.mathsSensors()},
                        {ulvo::translate("Scalars"), ulvo::translate("Bitmasks"),
                         ulvo::translate("Function Tables"), ulvo::translate("Integrators"),
                         ulvo::translate("Bit Strings"), ulvo::translate("Maths")});
    selector->setSensorQuietly(row->sensor());
    SetupPageKvt::connectRowSetter(selector->sensorChanged,
                                   RowSetter<SetupOutputsPage, ulvo::RCPtr<LogSensorInfo>>(
                                       m_page, params.index.row(), &SetupOutputsPage::setSensor));
    m_page->wireCellEditor(selector, selector->edit());
    return selector;
}

wxWindow* SetupOutputTraits::createSampleEditor(ChannelRow& row,
                                                const ulvo::FieldTraitsEditorParams& params) const
{
    if (isMaskedChannel(*row))
        return nullptr;
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* editor = new SampleFormatEditor(params.parent, row);
    const int edited = params.index.row();
    SetupOutputsPage* page = m_page;
    // The signal brings no value along: copySampleFormat() gets only the row number, so the edited
    // row must already hold the new format when this runs. The page then copies it from there.
    editor->changed.connect(page, [page, edited] { page->copySampleFormat(edited); });
    return editor;
}

// Each entry carries its mode as data, so the order of the list is free of the numeric values of
// the modes.
wxWindow* SetupOutputTraits::createInterpolateEditor(ChannelRow& row,
                                                     const ulvo::FieldTraitsEditorParams& params) const
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* combo = new InterpolationCombo(params.parent, wxCB_READONLY | wxBORDER_NONE);
    for (const LCInterpolation mode :
         {LCInterpolation::Hold, LCInterpolation::Linear, LCInterpolation::Cosine, LCInterpolation::Cubic})
        combo->Append(ulvo::translate(interpolationName(mode)), mode);
    // A stored number that matches none of the four modes shows the first entry, Hold. The channel
    // keeps its number until the user picks a mode, because dataChanged is connected only
    // afterwards.
    if (!combo->selectValue(static_cast<LCInterpolation>(row->defaultInterpolation)))
        combo->SetSelection(0);
    const int edited = params.index.row();
    SetupOutputsPage* page = m_page;
    combo->dataChanged.connect(page, [page, edited](LCInterpolation mode)
                               { page->setInterpolation(edited, mode); });
    return combo;
}

// The lambda keeps the row number and the page, so the text reaches setFormat(), which writes it
// to the target rows rather than to this row alone.
wxWindow* SetupOutputTraits::createFormatEditor(ChannelRow& row,
                                                const ulvo::FieldTraitsEditorParams& params) const
{
    const int edited = params.index.row();
    SetupOutputsPage* page = m_page;
    return ulvo::gui::wx::createTextEdit(
        params, row->formatText, [page, edited](const ulvo::String& text) { page->setFormat(edited, text); });
}

} // namespace ryn
