/*
 * Lets the user edit the priority, mask and text rows of a bit string in a grid, and copies or
 * pastes them as XML. Cell editors change rows through BitStringModel::editRow, which announces
 * the change. The dialog works on its own rows, and the caller fetches them with result. Copying
 * and pasting share one element layout, so copiedText and pasteText must be changed together.
 * Pasting replaces all rows or, on any failure while reading, none.
 */
#include "setup_bitstringeditor.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <limits>
#include <stdexcept>

namespace ryn
{
namespace
{

using BitStringColumnTraits = ulvo::FieldTraitsColumn<BitStringRow>;

// The values are the column positions in the grid, so the BitStringTraits constructor must add the
// columns in this order.
enum BitStringColumn
{
    kPriority = 0,
    kMask = 1,
    kString = 2,
};

ulvo::String maskText(std::uint64_t mask)
{
    return L"0x" + ulvo::String::hex(mask);
}

ulvo::String bitStringCellText(const BitStringRow& row, int column)
{
    if (column == kPriority)
        return ulvo::String::number(row.priority);
    if (column == kMask)
        return maskText(row.mask);
    return column == kString ? row.text : ulvo::String();
}

// Typed numbers are read as 32 bits at most: a wider mask comes only from the caller or the
// clipboard. A priority beyond 16 bits is refused like a text that is no number.
bool readTypedNumber(const ulvo::String& text, int base, std::uint64_t largest, std::uint64_t& value)
{
    // The output value is written only on success, so a refused text cannot reach the row.
    bool ok = false;
    const std::uint64_t read = text.toUInt64(&ok, base);
    if (!ok || read > largest)
        return false;
    value = read;
    return true;
}

ulvo::RCPtr<ulvo::gui::wx::Validator> numberValidator(int base)
{
    return ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::UIntValidator(base));
}

wxWindow* createCellEdit(const ulvo::FieldTraitsEditorParams& params, const BitStringRow& row)
{
    const int column = params.index.column();
    // The commit function keeps a guarded pointer and a row number instead of a row reference. If
    // the model is gone by then, nothing happens; if the row number is out of range, editRow
    // ignores it.
    const ulvo::GuardedPtr<BitStringModel> model(dynamic_cast<BitStringModel*>(params.factory));
    const int edited = params.index.row();
    auto* edit = ulvo::gui::wx::createTextEdit(
        params, bitStringCellText(row, column),
        [model, edited, column](const ulvo::String& text)
        {
            if (BitStringModel* rows = model.get())
                rows->editRow(
                    edited, column,
                    [&](BitStringRow& target)
                    {
                        // Returning false for a refused number keeps the old cell value and
                        // suppresses the change notification. A priority of 65535 is taken, 65536
                        // is not.
                        std::uint64_t number = 0;
                        if (column == kString)
                            target.text = text;
                        else if (column == kPriority &&
                                 readTypedNumber(text, 10, std::numeric_limits<std::uint16_t>::max(), number))
                            target.priority = static_cast<std::uint16_t>(number);
                        else if (column == kMask &&
                                 readTypedNumber(text, -1, std::numeric_limits<std::uint32_t>::max(), number))
                            target.mask = number;
                        else
                            return false;
                        return true;
                    });
        });
    // The text column accepts anything and gets no validator. The mask is typed in hexadecimal,
    // the priority in decimal.
    if (column != kString)
        edit->setValidator(numberValidator(column == kMask ? 16 : 10));
    return edit;
}

void addBitStringColumn(BitStringTraits& traits, const wchar_t* title, int column)
{
    BitStringColumnTraits& added = traits.addColumn(ulvo::translate(title));
    added.tag = column;
    added.textFunction = [column](const BitStringRow& row) { return bitStringCellText(row, column); };
    added.editorFunction = [](BitStringRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createCellEdit(params, row); };
}

// The UTF-8 length, without making the UTF-8 text.
std::size_t utf8Size(const ulvo::String& text)
{
    std::size_t bytes = 0;
    for (const wxUniChar c : text)
    {
        const auto code = static_cast<std::uint32_t>(c.GetValue());
        // The limits are the UTF-8 length steps: code 0x7F counts one byte, 0x80 two, 0x800 three
        // and 0x10000 four.
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }
    return bytes;
}

void writeElement(ulvo::Archive& archive, const wchar_t* name, const ulvo::String& text)
{
    // Enter and leave must stay paired, or the next element would be written inside this one.
    archive.enterChild(name);
    archive.writeText(text);
    archive.leaveChild();
}

// An absent element leaves the text alone.
void readElement(ulvo::Archive& archive, const wchar_t* name, ulvo::String& text)
{
    // The guard leaves the element when the function ends, also when reading throws.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(name))
        archive.readText(text);
}

// The archive's number forms; an empty element is 0.
std::uint64_t readElementNumber(ulvo::Archive& archive, const wchar_t* name, std::uint64_t largest)
{
    ulvo::String text;
    readElement(archive, name, text);
    // Covers an absent element too, since readElement then leaves the text empty.
    if (text.empty())
        return 0;
    bool ok = false;
    const std::uint64_t value = text.toUInt64(&ok, -1);
    // One bad number ends the whole paste: onPaste catches this and shows the general error
    // message.
    if (!ok || value > largest)
        throw std::invalid_argument("not a number of the bit string");
    return value;
}

const wchar_t* const kNotBitStrings = L"The clipboard does not appear to contain compatible data";

// Marks a clipboard text that is not bit string data. It is not a std::exception, so onPaste can
// tell it from other failures and show a milder message.
struct IncompatiblePaste
{
};

} // namespace

BitStringTraits::BitStringTraits()
{
    addBitStringColumn(*this, L"Priority", kPriority);
    addBitStringColumn(*this, L"Mask", kMask);
    addBitStringColumn(*this, L"String", kString);
}

ulvo::String BitStringTraits::getDisplayText(const BitStringRow& row, int column) const
{
    return bitStringCellText(row, column);
}

// Refuses every write by this route; cell edits arrive through editRow instead.
bool BitStringModel::setData(const ulvo::ModelIndex&, int, const ulvo::Variant&)
{
    return false;
}

// Searches the priority column only and compares the whole text: "1" finds priority 1 but not 10.
// Among equal priorities the first row wins.
ulvo::ModelIndex BitStringModel::find(const ulvo::String& text, int role, bool caseSensitive) const
{
    if (role != ulvo::RoleText)
        return ulvo::ModelIndex::invalid;
    for (int row = 0; row < count(); ++row)
    {
        const ulvo::String priority = bitStringCellText(element(row), kPriority);
        if (caseSensitive ? priority == text : priority.CmpNoCase(text) == 0)
            return index(row, kPriority, ulvo::ModelIndex::invalid);
    }
    return ulvo::ModelIndex::invalid;
}

// The range check comes before the element access, because the row number may date from when the
// editor was opened. Views are notified only if the edit reports a change.
void BitStringModel::editRow(int row, int column, const std::function<bool(BitStringRow&)>& edit)
{
    if (row >= 0 && row < count() && edit(element(row)))
        notifyChanged(ulvo::ModelSelection(index(row, column, ulvo::ModelIndex::invalid)));
}

BitStringEditor::BitStringEditor(wxWindow* parent, const std::vector<BitStringRow>& rows)
    : RowGridDialog(parent, ulvo::translate(L"Bit String Editor"), m_rows)
{
    // The caller's rows are const here; edits go to m_rows until result is called.
    m_rows.assign(rows);
    using ulvo::gui::wx::GenericModelEditor;
    wxSizer* grid = createGrid(GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                               GenericModelEditor::kUpButton | GenericModelEditor::kDownButton |
                               GenericModelEditor::kHeader | GenericModelEditor::kTypeToFind |
                               GenericModelEditor::kPlainGrid);
    gridEditor().setModel(&m_rows);
    gridEditor().stretchLastColumn();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(new ulvo::gui::wx::Button(this, ulvo::translate(L"&OK"), 0, wxID_OK), 0, wxRIGHT, 5);
    buttons->Add(new ulvo::gui::wx::Button(this, ulvo::translate(L"C&ancel"), 0, wxID_CANCEL));
    column->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizer(column);

    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(600, 400)));
    Centre();
}

BitStringEditor::~BitStringEditor()
{
    // Detaches the grid while the model still exists, as the destructor body runs before members
    // and bases are destroyed.
    gridEditor().setModel(nullptr);
}

// Replaces the whole content of the list and then sorts it there; the rows in the grid keep their
// order.
void BitStringEditor::result(ulvo::BitString& list) const
{
    list.items().assign(m_rows.elements().begin(), m_rows.elements().end());
    list.sortItems();
}

void BitStringEditor::insertRow(int row)
{
    m_rows.insert(row, BitStringRow());
}

// Writes a "bitstrings" element with one "item" per row, holding p, m and s for priority, mask and
// text. The mask is written as a plain number, not as the 0x text of its cell.
ulvo::String BitStringEditor::copiedText() const
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    archive.enterChild(L"bitstrings");
    for (const BitStringRow& row : m_rows.elements())
    {
        archive.enterChild(L"item");
        writeElement(archive, L"p", ulvo::String::number(row.priority));
        writeElement(archive, L"m", ulvo::String::number(static_cast<unsigned long long>(row.mask)));
        writeElement(archive, L"s", row.text);
        archive.leaveChild();
    }
    archive.leaveChild();
    ulvo::String text;
    archive.toString(text, false);
    return text;
}

void BitStringEditor::onCopy()
{
    try
    {
        // The text is complete before the clipboard is touched, so a failure while building it
        // leaves the old clipboard content.
        clipboard().setText(copiedText());
    }
    catch (const std::exception&)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"A problem occurred."), wxOK | wxICON_ERROR,
                                             this);
    }
}

void BitStringEditor::onPaste()
{
    const std::optional<ulvo::String> text = clipboard().text();
    // A clipboard without text is ignored without a message.
    if (!text)
        return;
    try
    {
        pasteText(*text);
    }
    catch (const IncompatiblePaste&)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(kNotBitStrings), wxOK | wxICON_INFORMATION,
                                             this);
    }
    catch (const std::exception&)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"A problem occurred."), wxOK | wxICON_ERROR,
                                             this);
    }
}

// Clipboard text comes from anywhere: it is read only up to a size, by the program's own XML
// reader, which takes no document type declarations and so expands no entities and follows no
// external references.
void BitStringEditor::pasteText(const ulvo::String& text)
{
    // Checked before parsing, so an oversized text costs no more than counting its length.
    if (utf8Size(text) > kMaxPasteBytes)
        throw IncompatiblePaste();
    const ulvo::RCPtr<ulvo::Dom> document(new ulvo::Dom);
    const ulvo::DomXmlParseResult parsed = ulvo::DomXmlFormat().parseText(*document, text);
    if (!parsed.ok)
        throw ulvo::DomXmlException(parsed);
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    archive.swapDocument(*document);
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"bitstrings"))
        throw IncompatiblePaste();
    // Rows are gathered here first, so an exception halfway through leaves the grid's rows as they
    // were.
    std::vector<BitStringRow> pasted;
    for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
    {
        // Exactly kMaxPasteRows items are accepted; one more refuses the whole paste instead of
        // cutting it short.
        if (pasted.size() == kMaxPasteRows)
            throw IncompatiblePaste();
        BitStringRow row;
        // The limit passed in makes the narrowing cast lossless.
        row.priority = static_cast<std::uint16_t>(
            readElementNumber(archive, L"p", std::numeric_limits<std::uint16_t>::max()));
        // All 64 bits are allowed here, unlike in the cell editor, so a wide mask survives copy
        // and paste.
        row.mask = readElementNumber(archive, L"m", std::numeric_limits<std::uint64_t>::max());
        readElement(archive, L"s", row.text);
        pasted.push_back(std::move(row));
    }
    // Replaces the rows rather than adding to them; a "bitstrings" element without items therefore
    // empties the grid.
    m_rows.assign(pasted);
}

} // namespace ryn
