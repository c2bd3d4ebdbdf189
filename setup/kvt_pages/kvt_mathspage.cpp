/*
 * Runs the grid of maths channels, keeping two lists in step: the page's rows in m_rows and the
 * channels in the setup's maths library. Adding, removing and moving act on both, and
 * updateFromSetup() rebuilds the rows from the library while reusing the items of channels that
 * are still there. Rows are edited in the maths editor, opened by double click or key through
 * showMathEditor(), which the maths sensors page shares. Copy and paste go through the channel
 * clipboard, and pasted rows are made by insertMaths().
 */
#include "kvt_mathspage.h"

#include "kvt_channelclipboard.h"
#include "kvt_gridpage.h"
#include "setup_editor.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "maths_matheditor.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

namespace
{

constexpr int kMathsStyle = 0xCEF;
constexpr int kWholeRows = 4;
const wchar_t* const kMathsPrefix = L"Maths ";

} // namespace

// The columns are name, script, units and format, in the order by which the page sets their
// widths. A null row shows as empty text.
SetupMathsTraits::SetupMathsTraits()
{
    const auto column = [this](const char* title, ulvo::String (*text)(const SetupMathsItem&))
    {
        auto& added = addColumn(ulvo::translate(title));
        added.textFunction = [text](const SetupMathsItemPtr& row)
        { return row ? text(*row) : ulvo::String(); };
    };
    column("Name", [](const SetupMathsItem& row) { return row.channel()->name; });
    column("Script", [](const SetupMathsItem& row) { return row.channel()->script; });
    column("Units", [](const SetupMathsItem& row) { return row.channel()->units.unit; });
    column("Format", [](const SetupMathsItem& row) { return row.channel()->formatText; });
}

ulvo::String SetupMathsTraits::getDisplayText(const SetupMathsItemPtr& row, int column) const
{
    const auto* found = this->column(column);
    return found && found->textFunction ? found->textFunction(row) : ulvo::String();
}

SetupMathsPage::SetupMathsPage(SetupEditor* editor) : SetupChannelGridPage(editor, L"SetupMathsPage/grid")
{
    buildGridEditor(*this, gridEditor(), m_rows, &m_rows, kMathsStyle);
    gridEditor().setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<SetupMathsModel>(m_rows)));
    ulvo::gui::wx::AbstractModelGrid* grid = gridEditor().grid();
    grid->setSelectionMode(kWholeRows);
    connectMultiSelection(grid->selectionChanged, *grid);
    connectGridSelection(*this, *grid);
    grid->viewport()->Bind(wxEVT_KEY_DOWN, &SetupMathsPage::onGridKey, this);
    // The index comes from the model the grid shows, so pageRow() translates it to a row of m_rows
    // first.
    grid->doubleClicked.connect(this, [this](const ulvo::ModelIndex& index) { editRow(pageRow(index)); });
    gridEditor().addButton()->clicked.connect(this, [this] { addMaths(); });
    gridEditor().removeButton()->clicked.connect(this, [this] { removeSelected(); });
    gridEditor().upButton()->clicked.connect(this, [this] { moveSelectedUp(); });
    gridEditor().downButton()->clicked.connect(this, [this] { moveSelectedDown(); });
    setColumnWidthDip(0, 160);
    setColumnWidthDip(1, 160);
    setColumnWidthDip(2, 50);
    // The rows are filled before they are tied to the setup's table, so the first fill does not
    // count as a change to follow.
    fillFromSetup();
    attachTableModels(m_rows, {&kvtSetup()->maths()});
}

SetupMathsPage::~SetupMathsPage() = default;

// Decides which library channels become rows: maths channels, without those flagged as calculated
// distance.
bool SetupMathsPage::isShown(const LogChannelInfo& channel)
{
    return channel.flags.maths != 0 && channel.flags.calculatedDistance == 0;
}

// Makes a new item for every row, unlike updateFromSetup(), and needs a setup to be present.
void SetupMathsPage::fillFromSetup()
{
    endEdit();
    m_rows.clear();
    for (const LogChannelInfo::Ptr& channel : kvtSetup()->file().mathLibrary().channels())
        if (channel && isShown(*channel))
            m_rows.append(SetupMathsItemPtr(new SetupMathsItem(this, channel)));
}

void SetupMathsPage::updateFromSetup()
{
    // The editor may have let go of its setup.
    if (!kvtSetup())
        return;
    std::deque<SetupMathsItemPtr> kept;
    for (const LogChannelInfo::Ptr& channel : kvtSetup()->file().mathLibrary().channels())
    {
        if (!channel || !isShown(*channel))
            continue;
        const auto& rows = m_rows.elements();
        // Channels are matched by identity, not by name, and the old item is reused. An open maths
        // editor is found by the address of its item, so a new item here would cut the row off
        // from its editor.
        const auto found =
            std::find_if(rows.begin(), rows.end(),
                         [&](const SetupMathsItemPtr& row) { return row->channel() == channel; });
        kept.push_back(found != rows.end() ? *found : SetupMathsItemPtr(new SetupMathsItem(this, channel)));
    }
    // The setup's table would announce the rebuild back and ask for the next one.
    detachTableModels(m_rows, {&kvtSetup()->maths()});
    // The same rows again keep their selection.
    if (kept == m_rows.elements())
        m_rows.notifyAllChanged();
    else
    {
        m_rows.clear();
        m_rows.assign(kept);
    }
    attachTableModels(m_rows, {&kvtSetup()->maths()});
}

// Gives one more than the highest number in use and does not fill gaps: "Maths 2" and "Maths 7"
// lead to "Maths 8", and a page without numbered names starts at "Maths 1". A name such as "Maths
// x" fails the conversion and is passed over.
ulvo::String SetupMathsPage::defaultName() const
{
    const ulvo::String prefix(kMathsPrefix);
    int highest = 0;
    for (const SetupMathsItemPtr& row : m_rows.elements())
    {
        const ulvo::String& name = row->channel()->name;
        if (!ulvo::startsWith(name, prefix))
            continue;
        bool ok = false;
        const int number = name.mid(prefix.length()).toInt(&ok, -1);
        if (ok && number >= highest)
            highest = number;
    }
    return prefix + ulvo::String::number(highest + 1);
}

void SetupMathsPage::addMaths()
{
    auto channel = LogChannelInfo::create();
    // Without this flag isShown() would drop the channel at the next update.
    channel->flags.maths = 1;
    channel->name = defaultName();
    // The row exists before the setup receives the channel, so an update set off by that step
    // finds this item and keeps it.
    m_rows.append(SetupMathsItemPtr(new SetupMathsItem(this, channel)));
    kvtSetup()->addMaths(channel);
    m_rows.notifyAllChanged();
    markModified();
}

// Appends a channel and then walks it up one step at a time, in the rows and in the setup alike,
// so both keep the same order. With five rows and position 2 the new row starts at 5 and moves
// three times, ending at 2. A negative position counts as 0, and one past the end leaves the row
// last.
SetupMathsItemPtr SetupMathsPage::insertMaths(int position)
{
    const int before = m_rows.count();
    addMaths();
    SetupMathsItemPtr item = m_rows.element(m_rows.count() - 1);
    position = std::max(position, 0);
    if (position < before)
    {
        for (int row = before; row > position; --row)
        {
            m_rows.moveRows(ulvo::ModelSelection(ulvo::ModelIndex(row, 0)), -1);
            kvtSetup()->moveMaths(item->channel(), -1);
        }
        markModified();
    }
    return item;
}

// Returns the items and not their row numbers, since numbers would go stale as soon as a caller
// removes or moves a row.
std::vector<SetupMathsItemPtr> SetupMathsPage::selectedItems()
{
    std::vector<SetupMathsItemPtr> items;
    for (const int row : gridEditor().grid()->selectionForModel(&m_rows).rows())
        if (row >= 0 && row < m_rows.count())
            items.push_back(m_rows.element(row));
    return items;
}

void SetupMathsPage::removeSelected()
{
    for (const SetupMathsItemPtr& item : selectedItems())
    {
        kvtSetup()->removeMaths(item->channel());
        // The row is looked up afresh for each item, as earlier removals shift the later rows, and
        // it may already have gone when the setup dropped the channel.
        const auto& rows = m_rows.elements();
        const auto found = std::find(rows.begin(), rows.end(), item);
        if (found != rows.end())
            m_rows.removeAt(static_cast<int>(found - rows.begin()));
        m_rows.notifyAllChanged();
    }
    markModified();
}

void SetupMathsPage::moveSelectedUp()
{
    moveSelected(-1);
}

void SetupMathsPage::moveSelectedDown()
{
    moveSelected(1);
}

void SetupMathsPage::moveSelected(int step)
{
    // The editor has moved the page rows already; the setup follows, the edge row first.
    std::vector<SetupMathsItemPtr> items = selectedItems();
    // Moving down has to start with the lowest row. With A and B selected in the order A, B, C,
    // moving A first gives B, A, C, and moving B then restores A, B, C; starting with B gives C,
    // A, B.
    if (step > 0)
        std::reverse(items.begin(), items.end());
    for (const SetupMathsItemPtr& item : items)
    {
        // If an item cannot move, the items behind it stay put as well; moving them on would
        // change their order among themselves.
        if (!kvtSetup()->moveMaths(item->channel(), step))
            return;
        markModified();
    }
}

void SetupMathsPage::notifyMathsTable()
{
    kvtSetup()->maths().notifyAllChanged();
}

void SetupMathsPage::setRowName(int row, const ulvo::String& name)
{
    if (row < 0 || row >= m_rows.count())
        return;
    // This writes to the channel without going through the item, so the refresh, the table's
    // notice and the modified mark all have to follow here, even for an unchanged name.
    m_rows.element(row)->channel()->name = name;
    m_rows.notifyAllChanged();
    notifyMathsTable();
    markModified();
}

void SetupMathsPage::setRowUnits(int row, const ulvo::units::UnitID& units)
{
    if (row < 0 || row >= m_rows.count())
        return;
    m_rows.element(row)->channel()->setUnits(units);
    m_rows.notifyAllChanged();
    markModified();
}

void SetupMathsPage::setRowFormat(int row, const ulvo::String& format)
{
    if (row < 0 || row >= m_rows.count())
        return;
    LogChannelInfo& channel = *m_rows.element(row)->channel();
    channel.formatText = format;
    // The new text takes effect in the formatter only through this call, so it comes before the
    // rows are redrawn.
    channel.updateFormatter();
    m_rows.notifyAllChanged();
    notifyMathsTable();
    markModified();
}

// The item's address identifies its dialog, so the caller has to pass the same object for the same
// row each time. The fields are filled from the item whether the dialog is new or already open.
void showMathEditor(wxWindow* parent, const ulvo::String& title, MathScriptable& item,
                    MathInfoProvider* provider)
{
    MathEditor* dialog = MathEditor::findEditor(&item);
    if (!dialog)
    {
        dialog = new MathEditor(parent, title, &item, MathEditor::kChannelFields);
        dialog->setMathInfoProvider(provider);
    }
    dialog->setName(item.name());
    dialog->setUnits(item.units());
    const auto [low, high] = item.range();
    // An item may report its range in stored order, as SetupMathsItem does, so a channel kept as
    // 10 to 0 is shown as 0 to 10.
    dialog->setRange(std::min(low, high), std::max(low, high));
    dialog->setAutoScale(item.autoScale());
    dialog->setResample(item.resample(), item.resampleRate());
    dialog->setFormat(item.format());
    dialog->setScript(item.script());
    if (!dialog->IsShown())
    {
        // Filling the fields of a dialog not yet shown is no edit by the user, so the mark is
        // cleared. One already on screen keeps its mark.
        dialog->setModified(false);
        dialog->Show();
    }
    dialog->Raise();
}

void SetupMathsPage::editRow(int row)
{
    // This also catches the -1 that pageRow() gives when there is no row to open.
    if (row < 0 || row >= m_rows.count())
        return;
    showMathEditor(this, ulvo::translate("Edit Channel"), *m_rows.element(row), kvtSetup());
}

TextClipboard& SetupMathsPage::clipboard()
{
    // A clipboard set on the page takes the place of the system one, for copying and pasting
    // alike.
    return m_clipboard ? *m_clipboard : TextClipboard::system();
}

bool SetupMathsPage::canCopy()
{
    return !gridEditor().grid()->selection().isEmpty();
}

bool SetupMathsPage::canPaste()
{
    return clipboard().hasText();
}

void SetupMathsPage::copy()
{
    std::vector<ChannelClipboardItem> items;
    for (const SetupMathsItemPtr& row : selectedItems())
    {
        // A record carries just name, units and script; range, format and resampling are not
        // copied. The maths sensors page uses the same clipboard format, so rows can pass between
        // the two pages.
        ChannelClipboardItem& item = items.emplace_back();
        item.setAttribute(L"name", row->name());
        item.setAttribute(L"units", row->units().toString());
        item.setText(L"script", row->script());
    }
    clipboard().setText(ChannelClipboard::write(mathsClipboardFormat(), items));
}

void SetupMathsPage::paste()
{
    const std::vector<int> selected = gridEditor().grid()->selectionForModel(&m_rows).rows();
    // The first selected row is where pasting starts, and without a selection the rows go to the
    // end. It is read before any insert can alter the selection.
    int position = selected.empty() ? m_rows.count() : selected.front();
    ChannelClipboard::Content content;
    try
    {
        content = ChannelClipboard::read(clipboard().text().value_or(ulvo::String()), mathsClipboardFormat());
    }
    catch (const ChannelClipboardRefused&)
    {
        // Nothing of a refused text is pasted.
        return;
    }
    bool inserted = false;
    if (content.form == ChannelClipboard::Form::Rows)
        for (const ChannelClipboardItem& item : content.items)
        {
            const SetupMathsItemPtr row = insertMaths(position++);
            // insertMaths() has given the row a default name, which the copied one replaces here.
            // The setters write through the item and mark the setup modified themselves.
            row->setName(item.attribute(L"name"));
            row->setUnits(ulvo::units::UnitID(item.attribute(L"units")));
            row->setScript(item.text(L"script"));
            inserted = true;
        }
    else if (content.form == ChannelClipboard::Form::Names)
        for (const ulvo::String& name : content.names)
        {
            // A plain list of names sets nothing else, so units and script stay as a new channel
            // has them.
            insertMaths(position++)->setName(name);
            inserted = true;
        }
    endEdit();
    if (inserted)
    {
        markModified();
        editor()->updateStatusText();
    }
}

void SetupMathsPage::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_F2)
    {
        // Other keys are passed on so that the grid's own handling, such as moving the selection,
        // still works.
        event.Skip();
        return;
    }
    // The cells have no editors of their own: the row opens in the maths editor.
    editRow(pageRow(gridEditor().grid()->selection().current()));
}

// Translates an index of the model the grid shows into a row of m_rows. Without a model it gives
// -1, which editRow() ignores.
int SetupMathsPage::pageRow(const ulvo::ModelIndex& shown) const
{
    const ulvo::Model* model = grid()->model();
    return model ? model->mapToModel(shown, &m_rows).row() : -1;
}

} // namespace ryn
