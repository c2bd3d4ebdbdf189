#pragma once
// The modal editor of a sensor's bit strings: rows of a priority, a bit mask and a text in a
// grid that sorts by text, finds by priority and moves rows up and down. It edits copies; the
// caller takes them with `result` after OK. Rows copy to the clipboard and paste back as XML.
#include "setup_rowgriddialog.h"

#include "ulvo_bitstring.h"
#include "ulvo_elementmodel.h"

#include <functional>
#include <vector>

namespace ryn
{

using BitStringRow = ulvo::BitString::Item;

// Columns "Priority" (decimal), "Mask" ("0x" and upper-case hexadecimal of 2, 4, 8 or 16 digits)
// and "String".
class BitStringTraits : public ulvo::ModelTraits<BitStringRow>
{
public:
    BitStringTraits();
    ulvo::String getDisplayText(const BitStringRow& row, int column) const override;
};

class BitStringModel : public ulvo::DequeModel<BitStringRow, BitStringTraits>
{
public:
    // Only the cell edits, insert, remove, move and paste change rows.
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;
    // The first row whose priority text is the text.
    ulvo::ModelIndex find(const ulvo::String& text, int role, bool caseSensitive) const override;
    // Applies a cell's committed edit to the row, when the row is still there.
    void editRow(int row, int column, const std::function<bool(BitStringRow&)>& edit);
};

class BitStringEditor : public RowGridDialog
{
public:
    // Larger pastes are not read.
    static constexpr std::size_t kMaxPasteBytes = 1024 * 1024;
    static constexpr std::size_t kMaxPasteRows = 10000;

    BitStringEditor(wxWindow* parent, const std::vector<BitStringRow>& rows);
    ~BitStringEditor() override;

    // The grid's rows as the list's items in grid order, its priority order rebuilt; the list's
    // other settings stay.
    void result(ulvo::BitString& list) const;

    void onCopy() override;
    void onPaste() override;

    BitStringModel& rows() { return m_rows; }

private:
    void insertRow(int row) override;
    ulvo::String copiedText() const;
    void pasteText(const ulvo::String& text);

    BitStringModel m_rows;
};

} // namespace ryn
