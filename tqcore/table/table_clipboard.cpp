#include "table_clipboard.h"

#include "ulvo_archive.h"
#include "ulvo_memorystream.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"
#include "ulvo_textconv.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

namespace
{

constexpr int kPasteFlags = 4;
constexpr int kClipboardVersion = 0;

// Walks foreign private bytes, checking every count against what is left before anything is
// allocated for it.
class PrivateLayoutCheck
{
public:
    PrivateLayoutCheck(const char* bytes, std::size_t length) : m_bytes(bytes), m_left(length) {}

    template<class T>
    T take()
    {
        T value{};
        need(sizeof(T));
        std::memcpy(&value, m_bytes, sizeof(T));
        m_bytes += sizeof(T);
        m_left -= sizeof(T);
        return value;
    }
    void skip(std::uint64_t count, std::uint64_t size)
    {
        if (count > m_left / size)
            refuse();
        m_bytes += count * size;
        m_left -= count * size;
    }
    void need(std::size_t size) const
    {
        if (m_left < size)
            refuse();
    }
    std::size_t left() const { return m_left; }
    [[noreturn]] static void refuse() { throw ulvo::ArchiveReadFailException(); }

private:
    const char* m_bytes;
    std::size_t m_left;
};

// The version, then whether the rest has exactly the layout this build writes.
bool checkPrivateLayout(const char* bytes, std::size_t length)
{
    PrivateLayoutCheck check(bytes, length);
    const std::int32_t version = check.take<std::int32_t>();
    if (version > kClipboardVersion)
        return false;
    if (version < 0)
        check.refuse();
    const std::uint64_t columns = check.take<std::uint64_t>();
    const std::uint64_t rows = check.take<std::uint64_t>();
    if (columns > MetaClipboardData::kMaxCells || rows > MetaClipboardData::kMaxCells ||
        columns * rows > MetaClipboardData::kMaxCells)
        check.refuse();
    const std::uint32_t values = check.take<std::uint32_t>();
    if (values != columns * rows)
        check.refuse();
    check.skip(values, sizeof(float));
    const std::uint32_t gridColumns = check.take<std::uint32_t>();
    const std::uint32_t gridRows = check.take<std::uint32_t>();
    check.take<double>();
    const std::uint32_t weights = check.take<std::uint32_t>();
    if (gridColumns != columns || gridRows != rows || weights != values)
        check.refuse();
    check.skip(weights, sizeof(float));
    const std::uint32_t entries = check.take<std::uint32_t>();
    if (entries > weights)
        check.refuse();
    check.skip(entries, 8);
    check.skip(2, 8);
    if (check.left() != 0)
        check.refuse();
    return true;
}

std::string floatText(float value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// Texts from the clipboard carry UTF-8 on this platform.
ulvo::String decodeUtf8(const char* bytes, std::size_t length)
{
    return length ? ulvo::String::fromCodePage(bytes, length, 65001) : ulvo::String();
}

} // namespace

bool selectionBox(const ulvo::ModelSelection& cells, int rows, int columns, int& minRow, int& maxRow,
                  int& minColumn, int& maxColumn)
{
    minRow = minColumn = INT_MAX;
    maxRow = maxColumn = INT_MIN;
    for (const ulvo::ModelIndex& cell : cells)
    {
        const bool allColumns = cell.column() < 0;
        const bool allRows = cell.row() < 0;
        minRow = std::min(minRow, allRows ? 0 : cell.row());
        maxRow = std::max(maxRow, allRows ? rows - 1 : cell.row());
        minColumn = std::min(minColumn, allColumns ? 0 : cell.column());
        maxColumn = std::max(maxColumn, allColumns ? columns - 1 : cell.column());
    }
    return !cells.isEmpty();
}

MetaClipboardData::MetaClipboardData() : m_format(privateFormat()) {}

MetaClipboardData::MetaClipboardData(IMetaModel& model, const MetaSelection& selection)
    : m_format(privateFormat()), m_selection(selection)
{
    m_columns = static_cast<std::size_t>(std::max(0, model.columnCount()));
    m_rows = static_cast<std::size_t>(std::max(0, model.rowCount()));
    m_values.resize(m_columns * m_rows);
    for (std::size_t row = 0; row < m_rows; ++row)
        for (std::size_t column = 0; column < m_columns; ++column)
            m_values[row * m_columns + column] = static_cast<float>(
                model.realValue(ulvo::ModelIndex(static_cast<int>(row), static_cast<int>(column)), nullptr)
                    .toDouble());
}

MetaClipboardData::~MetaClipboardData() = default;

const wxDataFormat& MetaClipboardData::privateFormat()
{
    static const wxDataFormat format("TqMetaClipboardDataFormat");
    return format;
}

wxDataFormat MetaClipboardData::GetPreferredFormat(Direction) const
{
    return m_format;
}

size_t MetaClipboardData::GetFormatCount(Direction) const
{
    return 3;
}

void MetaClipboardData::GetAllFormats(wxDataFormat* formats, Direction) const
{
    formats[0] = m_format;
    formats[1] = wxDataFormat(wxDF_TEXT);
    formats[2] = wxDataFormat(wxDF_UNICODETEXT);
}

void MetaClipboardData::serialize(ulvo::Archive& archive)
{
    int version = kClipboardVersion;
    archive.value(version);
    if (archive.isLoading() && version > kClipboardVersion)
        return;
    std::uint64_t columns = m_columns;
    std::uint64_t rows = m_rows;
    archive.value(columns);
    archive.value(rows);
    m_columns = static_cast<std::size_t>(columns);
    m_rows = static_cast<std::size_t>(rows);
    archive.serializeSequence(m_values);
    m_selection.serialize(archive);
}

const std::string& MetaClipboardData::privateBytes() const
{
    if (m_privateBytes.empty())
    {
        ulvo::TStdStringStream stream(std::numeric_limits<std::int64_t>::max());
        ulvo::Archive archive(&stream, ulvo::Archive::kSaving);
        const_cast<MetaClipboardData*>(this)->serialize(archive);
        m_privateBytes = stream.str();
    }
    return m_privateBytes;
}

const ulvo::String& MetaClipboardData::text() const
{
    if (!m_text.empty())
        return m_text;
    int minRow = 0;
    int maxRow = 0;
    int minColumn = 0;
    int maxColumn = 0;
    if (m_rows == 0 || m_columns == 0 ||
        !selectionBox(m_selection.cells(), static_cast<int>(m_rows), static_cast<int>(m_columns), minRow,
                      maxRow, minColumn, maxColumn))
        return m_text;
    // Entries of foreign data may lie beyond the snapshot, which holds no values there.
    maxRow = std::min(maxRow, static_cast<int>(m_rows) - 1);
    maxColumn = std::min(maxColumn, static_cast<int>(m_columns) - 1);
    minRow = std::max(minRow, 0);
    minColumn = std::max(minColumn, 0);
    std::string text;
    for (int row = maxRow; row >= minRow; --row)
    {
        for (int column = minColumn; column <= maxColumn; ++column)
        {
            text += floatText(valueAt(static_cast<std::size_t>(row), static_cast<std::size_t>(column)));
            text += '\t';
        }
        text += "\r\n";
    }
    m_textBytes = text;
    m_text = decodeUtf8(text.data(), text.size());
    return m_text;
}

size_t MetaClipboardData::GetDataSize(const wxDataFormat& format) const
{
    if (format == m_format)
        return privateBytes().size();
    if (format == wxDF_TEXT || format == wxDF_UNICODETEXT)
    {
        text();
        return m_textBytes.size();
    }
    return 0;
}

bool MetaClipboardData::GetDataHere(const wxDataFormat& format, void* buffer) const
{
    const std::string* bytes = nullptr;
    if (format == m_format)
        bytes = &privateBytes();
    else if (format == wxDF_TEXT || format == wxDF_UNICODETEXT)
    {
        text();
        bytes = &m_textBytes;
    }
    if (!bytes || bytes->empty() || !buffer)
        return false;
    std::memcpy(buffer, bytes->data(), bytes->size());
    return true;
}

// Called from toolkit callbacks with data of any origin: nothing may escape.
bool MetaClipboardData::SetData(const wxDataFormat& format, size_t length, const void* buffer)
{
    m_refusal.clear();
    if (!buffer && length != 0)
        return false;
    const char* bytes = static_cast<const char*>(buffer);
    try
    {
        if (format == m_format)
            readPrivate(bytes, length);
        else if (format == wxDF_TEXT || format == wxDF_UNICODETEXT)
            readText(decodeUtf8(bytes, length));
        return true;
    }
    catch (const ulvo::Exception& error)
    {
        reset();
        m_refusal = error.message();
    }
    catch (const std::exception&)
    {
        reset();
        m_refusal = ulvo::translate(L"The clipboard holds no table cells this program can read.");
    }
    return false;
}

void MetaClipboardData::reset()
{
    m_columns = m_rows = 0;
    m_values.clear();
    m_selection.resize(0, 0);
    m_selection.setSpread(0.0);
    m_privateBytes.clear();
    m_text.clear();
    m_textBytes.clear();
}

void MetaClipboardData::readPrivate(const char* bytes, std::size_t length)
{
    reset();
    if (!checkPrivateLayout(bytes, length))
        return;
    m_privateBytes.assign(bytes, length);
    ulvo::TConstMemRefStream stream(bytes, static_cast<std::int64_t>(length));
    ulvo::Archive archive(&stream, ulvo::Archive::kLoading);
    serialize(archive);
}

void MetaClipboardData::readText(const ulvo::String& text)
{
    if (text.empty())
        return;
    // Sized before anything is split: a hostile text must not allocate its way in.
    std::size_t lines = 1;
    std::size_t fields = 1;
    std::size_t widest = 1;
    for (const wchar_t c : text)
    {
        if (c == L'\n')
        {
            ++lines;
            fields = 1;
        }
        else if (c == L'\t')
            widest = std::max(widest, ++fields);
    }
    if (lines > kMaxCells || widest > kMaxCells || lines * widest > kMaxCells)
        throw ulvo::Exception(ulvo::translate(L"The pasted text is larger than 4096 x 4096 cells."));
    reset();
    std::vector<std::vector<float>> lineValues;
    std::vector<std::vector<char>> lineMarks;
    std::size_t columns = 0;
    std::size_t start = 0;
    while (start <= text.length())
    {
        std::size_t end = text.find(L'\n', start);
        if (end == ulvo::String::npos)
            end = text.length();
        std::vector<float> values;
        std::vector<char> marks;
        std::size_t fieldStart = start;
        // An empty line has no field at all.
        while (end > start && fieldStart <= end)
        {
            std::size_t fieldEnd = text.find(L'\t', fieldStart);
            if (fieldEnd == ulvo::String::npos || fieldEnd > end)
                fieldEnd = end;
            const ulvo::String field = ulvo::trimmed(text.mid(fieldStart, fieldEnd - fieldStart));
            bool ok = false;
            const double value = field.empty() ? 0.0 : ulvo::parseDouble(field, &ok);
            values.push_back(ok ? static_cast<float>(value) : 0.0f);
            marks.push_back(ok ? 1 : 0);
            fieldStart = fieldEnd + 1;
        }
        columns = std::max(columns, values.size());
        lineValues.push_back(std::move(values));
        lineMarks.push_back(std::move(marks));
        start = end + 1;
    }
    while (!lineValues.empty() && lineValues.back().empty())
    {
        lineValues.pop_back();
        lineMarks.pop_back();
    }
    m_rows = lineValues.size();
    m_columns = columns;
    m_values.assign(m_rows * m_columns, 0.0f);
    ulvo::ModelSelection cells;
    ulvo::ModelIndex last;
    for (std::size_t line = 0; line < m_rows; ++line)
    {
        const std::size_t row = m_rows - 1 - line;
        for (std::size_t column = 0; column < lineValues[line].size(); ++column)
        {
            m_values[row * m_columns + column] = lineValues[line][column];
            if (!lineMarks[line][column])
                continue;
            last = ulvo::ModelIndex(static_cast<int>(row), static_cast<int>(column));
            cells.add(last);
        }
    }
    if (last.isValid())
        cells.setCurrent(last);
    m_selection.resize(static_cast<unsigned>(m_columns), static_cast<unsigned>(m_rows));
    m_selection.setCells(cells);
    m_selection.recomputeWeights();
}

float MetaClipboardData::valueAt(std::size_t row, std::size_t column) const
{
    const std::size_t at = row * m_columns + column;
    return at < m_values.size() ? m_values[at] : 0.0f;
}

double MetaClipboardData::pastedValueAt(std::size_t row, std::size_t column) const
{
    // The shortest text that reads back as the float is the decimal it was made from.
    const float value = valueAt(row, column);
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = value;
    std::from_chars(text, end, widened);
    return widened;
}

float MetaClipboardData::weightAt(std::size_t row, std::size_t column) const
{
    return m_selection.weight(static_cast<int>(row), static_cast<int>(column));
}

void MetaClipboardData::pasteOneToOne(IMetaModel& model, int anchorRow, int anchorColumn, int topRow,
                                      int leftColumn) const
{
    for (std::size_t i = 0; i < m_rows; ++i)
    {
        for (std::size_t j = 0; j < m_columns; ++j)
        {
            const long long row = anchorRow + static_cast<long long>(i) - topRow;
            const long long column = anchorColumn + static_cast<long long>(j) - leftColumn;
            const ulvo::ModelIndex cell(static_cast<int>(row), static_cast<int>(column));
            if (row < 0 || column < 0 || row >= model.rowCount() || column >= model.columnCount())
                continue;
            const double w = weightAt(i, j);
            if (!(w > 0.0))
                continue;
            double v = pastedValueAt(i, j);
            if (w < 1.0)
            {
                const double current = model.realValue(cell, nullptr).toDouble();
                v = current + (v - current) * w;
            }
            model.setRealValue(ulvocom::Var::fromDouble(v), cell, kPasteFlags);
        }
    }
}

void MetaClipboardData::pasteInto(IMetaModel& model, const MetaSelection& target) const
{
    if (m_selection.cells().isEmpty() || target.cells().isEmpty())
        return;
    int sr0 = 0, sr1 = 0, sc0 = 0, sc1 = 0;
    int tr0 = 0, tr1 = 0, tc0 = 0, tc1 = 0;
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    selectionBox(m_selection.cells(), static_cast<int>(m_rows), static_cast<int>(m_columns), sr0, sr1, sc0,
                 sc1);
    selectionBox(target.cells(), rows, columns, tr0, tr1, tc0, tc1);
    const double rowScale = tr1 > tr0 ? static_cast<double>(sr1 - sr0) / (tr1 - tr0) : 0.0;
    const double columnScale = tc1 > tc0 ? static_cast<double>(sc1 - sc0) / (tc1 - tc0) : 0.0;
    MetaModelUpdate update(model);
    if (!target.hasSpread() && target.cells().count() == 1)
    {
        const ulvo::ModelIndex anchor = target.cells().first();
        pasteOneToOne(model, anchor.row(), anchor.column(), sr1, sc0);
        return;
    }
    for (int r = 0; r < rows; ++r)
    {
        const double y = (r - tr0) * rowScale + sr0;
        if (y < 0 || static_cast<std::size_t>(y) >= m_rows)
            continue;
        const std::size_t y0 = static_cast<std::size_t>(y);
        const std::size_t y1 = y0 + 1 < m_rows ? y0 + 1 : y0;
        const double fy = y - static_cast<double>(y0);
        for (int c = 0; c < columns; ++c)
        {
            const double e = target.weight(r, c);
            if (!(e > 0.0))
                continue;
            const double x = (c - tc0) * columnScale + sc0;
            if (x < 0 || static_cast<std::size_t>(x) >= m_columns)
                continue;
            const std::size_t x0 = static_cast<std::size_t>(x);
            const std::size_t x1 = x0 + 1 < m_columns ? x0 + 1 : x0;
            const double fx = x - static_cast<double>(x0);
            const auto mix = [&](auto at)
            {
                const double top = at(y0, x0) + (at(y0, x1) - at(y0, x0)) * fx;
                const double bottom = at(y1, x0) + (at(y1, x1) - at(y1, x0)) * fx;
                return top + (bottom - top) * fy;
            };
            const double n =
                mix([this](std::size_t i, std::size_t j) { return static_cast<double>(weightAt(i, j)); });
            if (!(n > 0.0))
                continue;
            double q = mix([this](std::size_t i, std::size_t j) { return pastedValueAt(i, j); });
            const ulvo::ModelIndex cell(r, c);
            const double current = model.realValue(cell, nullptr).toDouble();
            if (n < 1.0)
                q = current + (q - current) * n;
            model.setRealValue(ulvocom::Var::fromDouble(current + (q - current) * e), cell, kPasteFlags);
        }
    }
}
