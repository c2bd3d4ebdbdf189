/*
 * Keeps a set of controls and the embedded handler's DataRange in step, in both directions. An
 * edit by the user runs through applyControls or onModeChosen into setRange, which gives the
 * choice to the handler; updateControls then writes the choice and the resolved times back, and
 * rangeChanged tells the listeners. A range the handler resolves anew arrives through
 * onRangeResolved and takes the same way back. The m_filling flag marks the writes made by the
 * code, so that their signals are not taken for edits. Controls of modes outside the mask are not
 * created, and their pointers stay null.
 */
#include "views_datarangeeditor.h"

#include "views_timevalidator.h"

#include "log_file.h"
#include "log_logcontext.h"
#include "log_valuetexts.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_layout.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <algorithm>

namespace ryn
{

namespace layout = ulvo::gui::wx::layout;
using ulvo::gui::wx::Button;
using ulvo::gui::wx::SpinBox;
using ulvo::gui::wx::TextEdit;

namespace
{

constexpr int kRangeTimeDecimals = 3;

// The widest time the range texts are sized for.
wxSize rangeTimeTextSize(wxWindow* window)
{
    const TimeValue reference(864088888888000LL);
    const wxSize extent = window->GetTextExtent(formatLogTime(reference, kRangeTimeDecimals));
    // The height of -1 leaves that dimension to the control; only the width is fixed by the text.
    return {extent.GetWidth() + 8, -1};
}

} // namespace

DataRangeEditor::DataRangeEditor(wxWindow* parent, std::int32_t allowedModes)
    : Panel(parent, 0), m_allowedModes(allowedModes)
{
    // Measured first, because makeTimeText reads it, both for the two texts below and for the
    // fixed range page.
    m_timeTextSize = rangeTimeTextSize(this);
    m_modeCombo = new ulvo::gui::wx::DataBoundComboBox<DataRangeMode>(this);
    m_modeCombo->SetMinSize({100, -1});
    m_startText = makeTimeText(this, true);
    m_endText = makeTimeText(this, true);
    m_selectAllButton = new Button(this, ulvo::gui::wx::ThemedPngIcon(L"select-all.png"), ulvo::String());
    m_selectAllButton->SetToolTip(ulvo::translate("Set global selection"));
    m_pages = new ulvo::gui::wx::PageContainer(this);
    buildPages();

    layout::Column column;
    layout::Row top;
    top.addWindow(layout::Node(m_modeCombo, 1, wxALIGN_CENTER_VERTICAL));
    top.addWindow(layout::Node(m_startText, 0, wxALIGN_CENTER_VERTICAL));
    top.addWindow(layout::Node(m_endText, 0, wxALIGN_CENTER_VERTICAL));
    top.addWindow(layout::Node(m_selectAllButton, 0, wxALIGN_CENTER_VERTICAL));
    column.addWindow(layout::Node(top));
    column.addWindow(layout::Node(m_pages, 0, wxEXPAND));
    layout::setWindowSizerWithBorder(this, ulvo::gui::wx::StandardSpacing(), column.item());

    // A mask that matches no mode leaves the combo empty, and then nothing is selected.
    if (m_modeCombo->GetCount() > 0)
        m_modeCombo->SetSelection(0);
    showSelectedPage();
    // Connected last: the control pointers are set by now, and selecting the first mode above has
    // not been taken for a choice by the user.
    connectControls();
}

DataRangeEditor::~DataRangeEditor()
{
    // The context holds a pointer to this panel as an event handler, which must not outlive the
    // panel.
    if (m_context)
        m_context->removeHandler(this);
}

bool DataRangeEditor::allows(DataRangeMode mode) const
{
    return (m_allowedModes & static_cast<std::int32_t>(mode)) != 0;
}

void DataRangeEditor::buildPages()
{
    // The order of these calls is the order of the combo's entries and of the pages.
    addMode(DataRangeMode::EntireLog, L"Entire Log");
    addMode(DataRangeMode::Lap, L"Lap");
    addMode(DataRangeMode::LapRange, L"Lap Range");
    addMode(DataRangeMode::MainLayer, L"Main Layer");
    addMode(DataRangeMode::Layer, L"Layer");
    addMode(DataRangeMode::Selection, L"Selection");
    addMode(DataRangeMode::ViewRange, L"View Range");
    addMode(DataRangeMode::FixedTimeRange, L"Fixed Range");
}

void DataRangeEditor::addMode(DataRangeMode mode, const wchar_t* label)
{
    if (!allows(mode))
        return;
    wxWindow* page = nullptr;
    switch (mode)
    {
    case DataRangeMode::Lap:
        page = lapPage();
        break;
    case DataRangeMode::LapRange:
        page = lapRangePage();
        break;
    case DataRangeMode::Layer:
        page = layerPage();
        break;
    case DataRangeMode::Selection:
        page = selectionPage();
        break;
    case DataRangeMode::FixedTimeRange:
        page = fixedRangePage();
        break;
    // Modes without settings still get a page, an empty one, because the pages are counted along
    // with the combo's entries.
    default:
        page = emptyPage();
        break;
    }
    // Entry and page are added as a pair, so one index serves both, and showSelectedPage relies on
    // that. With just Lap and Layer allowed, Lap is entry 0 and page 0, Layer entry 1 and page 1.
    m_modeCombo->Append(ulvo::translate(label), mode);
    m_pages->addPage(page);
}

wxWindow* DataRangeEditor::emptyPage()
{
    return new Panel(m_pages, 0);
}

SpinBox* DataRangeEditor::makeSpin(wxWindow* parent, int minimum)
{
    // The lap boxes get their range from the log files later, in updateLapLimits; the layer box is
    // not among those it sets.
    return new SpinBox(parent, minimum, 100, minimum, 0);
}

TextEdit* DataRangeEditor::makeTimeText(wxWindow* parent, bool readOnly)
{
    auto* edit = new TextEdit(parent, ulvo::String(), readOnly ? wxTE_READONLY : 0);
    if (readOnly)
        edit->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    edit->SetMinSize(m_timeTextSize);
    return edit;
}

// One row of labels and controls, centred vertically, with the stretch at the end.
static wxWindow* rangePageRow(wxWindow* page, const std::vector<wxWindow*>& windows)
{
    layout::Row row;
    for (wxWindow* window : windows)
        row.addWindow(layout::Node(window, 0, wxALIGN_CENTER_VERTICAL));
    row.addWindow(layout::Node(wxSize(0, 0), 1));
    layout::setWindowSizer(page, row.item());
    return page;
}

static wxWindow* rangePageLabel(wxWindow* page, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(page, ulvo::translate(text));
}

wxWindow* DataRangeEditor::lapPage()
{
    auto* page = new Panel(m_pages, 0);
    m_lapSpin = makeSpin(page, 0);
    return rangePageRow(page, {rangePageLabel(page, L"Lap"), m_lapSpin});
}

wxWindow* DataRangeEditor::lapRangePage()
{
    auto* page = new Panel(m_pages, 0);
    m_startLapSpin = makeSpin(page, 0);
    m_endLapSpin = makeSpin(page, 0);
    return rangePageRow(page, {rangePageLabel(page, L"Start of lap"), m_startLapSpin,
                               rangePageLabel(page, L"to end of lap"), m_endLapSpin});
}

wxWindow* DataRangeEditor::layerPage()
{
    auto* page = new Panel(m_pages, 0);
    // Layers are shown from 1 but stored from 0: the box shows 1 for layer 0. applyControls
    // subtracts the one and updateControls adds it.
    m_layerSpin = makeSpin(page, 1);
    return rangePageRow(page, {rangePageLabel(page, L"Layer"), m_layerSpin});
}

wxWindow* DataRangeEditor::selectionPage()
{
    auto* page = new Panel(m_pages, 0);
    // The button would switch to the fixed range mode. Where that is not allowed, setRange would
    // turn the choice into the whole log, so the page stays empty.
    if (!allows(DataRangeMode::FixedTimeRange))
        return page;
    m_fixedRangeButton = new Button(page, ulvo::translate("Set as fixed time range"));
    return rangePageRow(page, {m_fixedRangeButton});
}

wxWindow* DataRangeEditor::fixedRangePage()
{
    auto* page = new Panel(m_pages, 0);
    m_fromEdit = makeTimeText(page, false);
    m_toEdit = makeTimeText(page, false);
    m_fromEdit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new TimeValidator));
    m_toEdit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new TimeValidator));
    m_copyButton = new Button(page, ulvo::gui::wx::ThemedPngIcon(L"copy.png"), ulvo::String());
    m_copyButton->SetToolTip(ulvo::translate("Set from global selection"));
    return rangePageRow(page, {rangePageLabel(page, L"From"), m_fromEdit, rangePageLabel(page, L"To"),
                               m_toEdit, m_copyButton});
}

void DataRangeEditor::connectControls()
{
    m_modeCombo->indexChanged.connect([this](int index) { onModeChosen(index); });
    // The null tests here and below cover the controls whose mode the mask leaves out.
    for (SpinBox* spin : {m_lapSpin, m_startLapSpin, m_endLapSpin, m_layerSpin})
        if (spin)
            spin->valueChanged.connect([this](int) { applyControls(); });
    for (TextEdit* edit : {m_fromEdit, m_toEdit})
        if (edit)
            edit->valueChanged.connect([this](const ulvo::String&) { applyControls(); });
    for (Button* button : {m_fixedRangeButton, m_copyButton})
        if (button)
            button->clicked.connect([this] { fixedFromSelection(); });
    m_selectAllButton->clicked.connect([this] { setGlobalSelection(); });
    m_handler.rangeChanged().connect([this](const TRange<TimeValue>&) { onRangeResolved(); });
}

void DataRangeEditor::setContext(LogContext* context)
{
    // Leaves the old context before the pointer is replaced; otherwise that context would go on
    // sending its events here.
    if (m_context)
        m_context->removeHandler(this);
    m_context = context;
    m_handler.setContext(context);
    if (m_context)
        m_context->addHandler(this);
    // The limits come before the values, so that the lap boxes are filled within the new context's
    // range.
    updateLapLimits();
    updateControls();
}

void DataRangeEditor::setRange(const DataRange& choice)
{
    DataRange copy = choice;
    // Just the mode is replaced; lap, layer and times stay in the copy.
    if (!allows(copy.mode))
        copy.mode = DataRangeMode::EntireLog;
    // When the handler returns false, the controls are not refreshed and the listeners hear
    // nothing.
    if (!m_handler.setRange(copy))
        return;
    updateControls();
    rangeChanged(m_handler.dataRange());
}

DataRangeMode DataRangeEditor::selectedMode() const
{
    const int index = m_modeCombo->GetSelection();
    // Without a selection the result is 0, a value that has no bit in common with any mask.
    return index < 0 ? DataRangeMode(0) : m_modeCombo->itemData(index);
}

void DataRangeEditor::showSelectedPage()
{
    m_pages->setCurrentPageIndex(m_modeCombo->GetSelection());
    layoutLater();
}

void DataRangeEditor::onModeChosen(int index)
{
    // The page changes before m_filling is tested, so a signal raised while updateControls sets
    // the combo still brings up the matching page. Only the write to the range is held back.
    showSelectedPage();
    if (index < 0 || m_filling)
        return;
    DataRange copy = m_handler.dataRange();
    copy.mode = m_modeCombo->itemData(index);
    setRange(copy);
}

void DataRangeEditor::onRangeResolved()
{
    updateControls();
    rangeChanged(m_handler.dataRange());
}

// A text that does not read as a time keeps the given end.
static TimeValue rangeTimeFromEdit(const TextEdit* edit, TimeValue fallback)
{
    bool ok = false;
    const std::int64_t nanoseconds = parseLogTime(edit->text(), &ok);
    return ok ? TimeValue(nanoseconds) : fallback;
}

void DataRangeEditor::applyControls()
{
    if (m_filling)
        return;
    // Starts from the handler's choice, so whatever has no control here keeps its value, the mode
    // included.
    DataRange copy = m_handler.dataRange();
    const DataRangeMode mode = selectedMode();
    m_filling = true;
    // Lap and Lap Range share the field lap, each with its own box. Only the box of the selected
    // mode is read, and the other is set to match: with Lap selected, entering 5 also puts 5 in
    // the start box. Reading both would let the hidden box overwrite the edit. The flag keeps
    // SetValue from calling this method again.
    if (m_lapSpin && mode == DataRangeMode::Lap)
    {
        copy.lap = m_lapSpin->GetValue();
        if (m_startLapSpin)
            m_startLapSpin->SetValue(copy.lap);
    }
    if (m_startLapSpin && mode == DataRangeMode::LapRange)
    {
        copy.lap = m_startLapSpin->GetValue();
        if (m_lapSpin)
            m_lapSpin->SetValue(copy.lap);
    }
    m_filling = false;
    if (m_endLapSpin)
        copy.lapEnd = m_endLapSpin->GetValue();
    if (m_layerSpin)
        copy.layer = m_layerSpin->GetValue() - 1;
    if (m_fromEdit && m_toEdit)
    {
        const TimeValue from = rangeTimeFromEdit(m_fromEdit, copy.timeRange.start);
        const TimeValue to = rangeTimeFromEdit(m_toEdit, copy.timeRange.end);
        // Sorted, so the ends may be typed in either order: From 12 s and To 5 s give 5 s to 12 s.
        // An end that cannot be read has kept its former time.
        copy.timeRange = {std::min(from, to), std::max(from, to)};
    }
    setRange(copy);
}

void DataRangeEditor::updateControls()
{
    const DataRange& choice = m_handler.dataRange();
    m_filling = true;
    if (selectedMode() != choice.mode)
    {
        // A mode without an entry in the combo leaves the selection as it is.
        const int index = m_modeCombo->findValue(choice.mode);
        if (index >= 0)
            m_modeCombo->SetSelection(index);
    }
    // The update can make the handler signal a new range, which leads through onRangeResolved into
    // this method again. That inner run ends with the flag cleared, so it is set anew afterwards;
    // without that, the writes below would count as edits.
    m_filling = false;
    m_handler.update();
    m_filling = true;
    const TRange<TimeValue>& resolved = m_handler.range();
    m_startText->setText(formatLogTime(resolved.start, kRangeTimeDecimals));
    m_endText->setText(formatLogTime(resolved.end, kRangeTimeDecimals));
    if (m_lapSpin)
        m_lapSpin->SetValue(choice.lap);
    if (m_startLapSpin)
        m_startLapSpin->SetValue(choice.lap);
    if (m_endLapSpin)
        m_endLapSpin->SetValue(choice.lapEnd);
    if (m_layerSpin)
        m_layerSpin->SetValue(choice.layer + 1);
    if (m_fromEdit)
        m_fromEdit->setText(formatLogTime(choice.timeRange.start, kRangeTimeDecimals));
    if (m_toEdit)
        m_toEdit->setText(formatLogTime(choice.timeRange.end, kRangeTimeDecimals));
    m_filling = false;
}

void DataRangeEditor::updateLapLimits()
{
    if (!m_context)
        return;
    std::uint64_t laps = 0;
    for (std::uint64_t i = 0, n = m_context->getLogFileCount(); i < n; ++i)
        if (LogFile* file = m_context->getLogFile(static_cast<unsigned>(i)))
            laps = std::max<std::uint64_t>(laps, file->getLapCount());
    // The file with the most laps sets the limit, and laps count from 0: files with 3 and 7 laps
    // give 6. Zero laps are handled apart, since subtracting from an unsigned 0 would wrap around;
    // the cap keeps the cast to int in range.
    const int maximum = laps == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(laps - 1, INT32_MAX));
    // A narrower range can change a box's value, and such a change must not be written to the
    // choice.
    m_filling = true;
    for (SpinBox* spin : {m_lapSpin, m_startLapSpin, m_endLapSpin})
        if (spin)
            spin->SetRange(0, maximum);
    m_filling = false;
}

void DataRangeEditor::fixedFromSelection()
{
    if (!m_context)
        return;
    DataRange copy = m_handler.dataRange();
    copy.mode = DataRangeMode::FixedTimeRange;
    // Copies the times as they are now, so a later change of the selection does not move the fixed
    // range. Lap and layer stay in the choice for a return to those modes.
    copy.timeRange = m_context->getLayerSelectionTime(0);
    setRange(copy);
}

void DataRangeEditor::setGlobalSelection()
{
    if (!m_context)
        return;
    // Passes on the resolved times and not the choice: with Lap 3 chosen, the selection becomes
    // the start and end the handler found for it.
    m_context->setSelection(RangeVariant(m_handler.range()));
}

} // namespace ryn
