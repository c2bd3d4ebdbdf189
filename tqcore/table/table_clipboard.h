#pragma once
// A block of table cells on the clipboard: a snapshot of every cell's real value with the view's
// weighted selection, offered to this program in a private form and to others as tab-separated
// text of the selected block; pasting writes it through a target selection, one to one at a
// single cell or stretched over a block.
#include "table_imetamodel.h"
#include "table_metaselection.h"

#include "ulvo_string.h"

#include <wx/dataobj.h>

#include <cstddef>
#include <string>
#include <vector>

class MetaClipboardData : public wxDataObject
{
public:
    // Foreign data larger than this many cells is refused.
    static constexpr std::size_t kMaxCells = std::size_t{4096} * 4096;

    MetaClipboardData();
    MetaClipboardData(IMetaModel& model, const MetaSelection& selection);
    ~MetaClipboardData() override;

    // "TqMetaClipboardDataFormat".
    static const wxDataFormat& privateFormat();

    wxDataFormat GetPreferredFormat(Direction direction = Get) const override;
    size_t GetFormatCount(Direction direction = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction direction = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    // False for foreign data that is refused; the object is then empty and refusal() says why.
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

    void pasteInto(IMetaModel& model, const MetaSelection& selection) const;
    void serialize(ulvo::Archive& archive);

    const std::string& privateBytes() const;
    const ulvo::String& text() const;
    // Reads private bytes; throws ulvo::ArchiveException for bytes of another layout.
    void readPrivate(const char* bytes, std::size_t length);
    // Reads the text form; throws ulvo::Exception for text beyond kMaxCells.
    void readText(const ulvo::String& text);

    const MetaSelection& selection() const { return m_selection; }
    std::size_t columns() const { return m_columns; }
    std::size_t rows() const { return m_rows; }
    const std::vector<float>& values() const { return m_values; }
    const ulvo::String& refusal() const { return m_refusal; }

private:
    void reset();
    float valueAt(std::size_t row, std::size_t column) const;
    // The value as the decimal its float stands for, so that a pasted 5.05 reads back as 5.05.
    double pastedValueAt(std::size_t row, std::size_t column) const;
    float weightAt(std::size_t row, std::size_t column) const;
    void pasteOneToOne(IMetaModel& model, int anchorRow, int anchorColumn, int topRow, int leftColumn) const;

    wxDataFormat m_format;
    MetaSelection m_selection;
    std::size_t m_columns = 0;
    std::size_t m_rows = 0;
    std::vector<float> m_values;
    mutable std::string m_privateBytes;
    mutable ulvo::String m_text;
    mutable std::string m_textBytes;
    ulvo::String m_refusal;
};

// The smallest and largest row and column the entries cover; whole rows and columns span the
// table. False without entries.
bool selectionBox(const ulvo::ModelSelection& cells, int rows, int columns, int& minRow, int& maxRow,
                  int& minColumn, int& maxColumn);
