// Table cells from the clipboard. The first byte chooses the form: even, the private bytes; odd,
// the text. What reads is pasted into a small table, offered again in both forms and the private
// bytes read back, which must give the same cells.
#include "table_clipboard.h"
#include "table_mathlutmeta.h"
#include "table_metamodel.h"

#include <wx/dataobj.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool text = (data[0] & 1) != 0;
    const wxDataFormat format = text ? wxDataFormat(wxDF_TEXT) : MetaClipboardData::privateFormat();
    MetaClipboardData received;
    if (!received.SetData(format, size - 1, data + 1))
        return 0;

    ryn::MathLutMeta table;
    table.setAxisCount(2);
    table.setAxisSize(0, 5);
    table.setAxisSize(1, 4);
    MetaModel model(&table);
    MetaSelection target;
    target.resize(5, 4);
    ulvo::ModelSelection cells;
    cells.setCurrent(ulvo::ModelIndex(3, 1));
    target.setCells(cells);
    target.recomputeWeights();
    received.pasteInto(model, target);

    received.text();
    const std::string bytes = received.privateBytes();
    MetaClipboardData again;
    // Bit for bit: pasted text may hold NaN.
    const auto same = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
    };
    if (!again.SetData(MetaClipboardData::privateFormat(), bytes.size(), bytes.data()) ||
        !same(again.values(), received.values()) ||
        !same(again.selection().weights(), received.selection().weights()))
        std::abort();
    return 0;
}
