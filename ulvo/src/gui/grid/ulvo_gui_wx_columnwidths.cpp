/*
 * Saves a grid's column widths to an archive and restores them, also as a piece of XML text. Each
 * width is stored twice, in pixels and in units independent of the display scale, and reading
 * prefers the second so that a layout follows the user to another scale. Saving and loading share
 * serializeColumnWidths, which picks the direction from the archive. The names in writeWidths and
 * readWidths must stay the same.
 */
#include "ulvo_gui_wx_columnwidths.h"

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"
#include "ulvo_gridaxis.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ulvo::gui::wx
{
namespace
{

unsigned scalePercent(unsigned dpi)
{
    // Whole percent, rounded down: 96 gives 100, 120 gives 125 and 144 gives 150. A result of 0,
    // as from an unknown dpi of 0, becomes 100, which also keeps toIndependentPixels from dividing
    // by zero.
    const unsigned scale = dpi * 100 / 96;
    return scale == 0 ? 100 : scale;
}

double toIndependentPixels(double pixels, unsigned dpi)
{
    return pixels * 100.0 / scalePercent(dpi);
}

double toPixels(double independent, unsigned dpi)
{
    return independent * scalePercent(dpi) / 100.0;
}

// Six significant digits, no trailing zeros, whatever the process locale.
template<class Number>
String numberText(Number value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return String(out.str());
}

String joinWidths(const std::vector<String>& pieces)
{
    String joined;
    for (std::size_t k = 0; k < pieces.size(); ++k)
    {
        if (k > 0)
            joined += L';';
        joined += pieces[k];
    }
    return joined;
}

// Empty pieces are dropped, so ";;" shifts no column.
std::vector<double> parseWidths(const String& text)
{
    std::vector<double> widths;
    std::size_t start = 0;
    while (start <= text.length())
    {
        std::size_t end = text.find(L';', start);
        if (end == String::npos)
            end = text.length();
        if (end > start)
            widths.push_back(String(text.mid(start, end - start)).toDouble());
        start = end + 1;
    }
    return widths;
}

int boundedLength(double length)
{
    // Written as a negated comparison so that NaN gives 0 too, like zero and negative lengths. The
    // cap is applied before the cast because converting a double beyond the range of int is
    // undefined.
    if (!(length > 0.0))
        return 0;
    return static_cast<int>(std::min<double>(length, kMaximumColumnWidth));
}

void writeWidths(GridAxis& axis, unsigned dpi, Archive& archive)
{
    int total = axis.totalSize();
    double totalIndependent = toIndependentPixels(total, dpi);
    std::vector<String> widths;
    std::vector<String> independent;
    for (int k = 0; k < axis.count(); ++k)
    {
        const float width = axis.itemSize(k);
        widths.push_back(numberText(width));
        independent.push_back(numberText(toIndependentPixels(width, dpi)));
    }
    String widthsText = joinWidths(widths);
    String independentText = joinWidths(independent);
    archive.namedValue(L"total", total);
    archive.namedValue(L"total_dp", totalIndependent);
    archive.namedValue(L"widths", widthsText);
    archive.namedValue(L"widths_dp", independentText);
}

bool readWidths(GridAxis& axis, unsigned dpi, Archive& archive, StoredWidths taken)
{
    // The totals start from the axis's present size, so they hold that unless the archive replaces
    // them.
    int total = axis.totalSize();
    double totalIndependent = toIndependentPixels(total, dpi);
    String widthsText;
    String independentText;
    archive.namedValue(L"total", total);
    archive.namedValue(L"total_dp", totalIndependent);
    archive.namedValue(L"widths", widthsText);
    archive.namedValue(L"widths_dp", independentText);
    // Every number is read before anything changes.
    std::vector<double> widths = parseWidths(independentText);
    const bool independent = !widths.empty();
    // Plain pixel widths are used only when no independent ones are stored, and are then applied
    // unscaled, together with the plain total.
    if (!independent)
        widths = parseWidths(widthsText);
    // Refused before the axis is touched, so a layout stored for another number of columns leaves
    // the present widths alone.
    if (taken == StoredWidths::OnePerColumn && widths.size() != static_cast<std::size_t>(axis.count()))
        return false;
    if (independent)
    {
        // Widths and total are scaled alike: at 144 dpi a stored total of 800 becomes 1200 and a
        // column of 100 becomes 150.
        axis.setAvailableLength(boundedLength(toPixels(totalIndependent, dpi)));
        for (double& width : widths)
            width = toPixels(width, dpi);
    }
    else
        axis.setAvailableLength(boundedLength(total));
    for (std::size_t k = 0; k < widths.size(); ++k)
    {
        const int index = static_cast<int>(k);
        // The column is resizable just while its width is set and then gets its own setting back,
        // so restoring widths does not change which columns can be resized.
        const bool resizable = axis.isResizable(index);
        axis.setResizable(index, true);
        axis.setItemSize(index, boundedColumnWidth(static_cast<float>(widths[k]), axis.minimumSize()));
        axis.setResizable(index, resizable);
    }
    return true;
}

} // namespace

float boundedColumnWidth(float width, float minimum)
{
    // NaN fails this comparison as well and ends up as the minimum.
    if (!(width >= minimum))
        return minimum;
    return std::min(width, kMaximumColumnWidth);
}

bool serializeColumnWidths(const String& elementName, GridAxis& axis, unsigned dpi, Archive& archive,
                           StoredWidths taken)
{
    const Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(elementName.wc_str()))
        return false;
    if (!archive.isLoading())
    {
        writeWidths(axis, dpi, archive);
        // True is kept for widths that were read and applied, so saving returns false even when it
        // worked.
        return false;
    }
    return readWidths(axis, dpi, archive, taken);
}

String columnWidthsText(GridAxis& axis, unsigned dpi)
{
    String text;
    // An archive failure is not passed on; the caller gets the text as it stands, which is empty
    // if the failure came before toString.
    try
    {
        ArchiveXml archive(Archive::kSaving);
        serializeColumnWidths(L"cols", axis, dpi, archive);
        archive.toString(text, false);
    }
    catch (const std::runtime_error&)
    {
    }
    return text;
}

bool applyColumnWidthsText(GridAxis& axis, unsigned dpi, const String& text)
{
    // Text that cannot be parsed counts as no stored widths. The element name must match the one
    // columnWidthsText writes.
    try
    {
        ArchiveXml archive(Archive::kLoading);
        archive.fromString(text);
        return serializeColumnWidths(L"cols", axis, dpi, archive);
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

} // namespace ulvo::gui::wx
