#include "kvt_bitstringspage.h"

#include "kvt_sensorpages.h"

#include "setup_bitstringeditor.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_textedit.h"

namespace ryn
{
namespace
{

using EditorStyle = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kBitStringsStyle = EditorStyle::kAddButton | EditorStyle::kRemoveButton |
                                 EditorStyle::kUpButton | EditorStyle::kDownButton | EditorStyle::kHeader |
                                 EditorStyle::kSorted | EditorStyle::kTypeToFind |
                                 EditorStyle::kEditOnTyping | EditorStyle::kPlainGrid;
// Every code, "None" included.
constexpr int kBitStringGains = 11;
const SetupSensorGridPage::Kind kBitStringKind{LogSensorInfo::kKindBitString, L"BitString ", L"scalars",
                                               L"SetupBitStringsPage/grid"};

bool sameBitStringItems(const std::vector<ulvo::BitString::Item>& a,
                        const std::vector<ulvo::BitString::Item>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].priority != b[i].priority || a[i].mask != b[i].mask || a[i].text != b[i].text)
            return false;
    return true;
}

} // namespace

ulvo::String bitStringMaskText(std::uint64_t mask)
{
    ulvo::String digits = ulvo::String::number(static_cast<unsigned long long>(mask), 16).Upper();
    while (digits.length() < 16)
        digits.insert(0, 1, L'0');
    return L"0x" + digits;
}

SetupBitStringsPage::SetupBitStringsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kBitStringKind, kBitStringsStyle)
{
    addNameColumn(110);
    auto& strings = rows().traits().addColumn(ulvo::translate("Strings"));
    strings.width = columnWidth(strings.title, 100);
    strings.textFunction = [](const SensorRow&) { return ulvo::translate("{strings}"); };
    addGainColumn(50, kBitStringGains);
    addRealColumn(RealField::kMultiply, 60);
    addRealColumn(RealField::kOffset, 50);
    auto& mask = rows().traits().addColumn(ulvo::translate("Mask"));
    mask.width = columnWidth(mask.title, 80, bitStringMaskText(0));
    mask.textFunction = [](const SensorRow& row) { return bitStringMaskText(row->bitStrings.mask()); };
    mask.editorFunction = [this](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        return createTextEditor(params, bitStringMaskText(row->bitStrings.mask()),
                                [this, at](const ulvo::String& text) { setMask(at, text); });
    };
    addEndianColumn(50);
    buildGrid();
    m_dialog = [](wxWindow* parent, const ulvo::BitString& list) -> std::optional<ulvo::BitString>
    {
        BitStringEditor dialog(parent, list.items());
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        ulvo::BitString edited = list;
        dialog.result(edited);
        return edited;
    };
}

void SetupBitStringsPage::setMask(int row, const ulvo::String& text)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    const std::optional<std::uint64_t> mask =
        text.empty() ? std::optional<std::uint64_t>(0) : parseMaskText(text);
    if (!mask)
        return;
    sensor->bitStrings.setMask(*mask);
    sensor->bitmask = *mask;
    rowEdited();
}

void SetupBitStringsPage::cellAction(int row, int column)
{
    if (column == kStrings)
        editBitString(row);
}

void SetupBitStringsPage::editBitString(int row)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor || !m_dialog)
        return;
    endCellEdit();
    const std::optional<ulvo::BitString> edited = m_dialog(this, sensor->bitStrings);
    if (!edited)
        return;
    const bool changed = !sameBitStringItems(edited->items(), sensor->bitStrings.items());
    // Holders of the sensor keep its own table; only the texts are replaced.
    sensor->bitStrings.items() = edited->items();
    sensor->bitStrings.sortItems();
    rows().notifyAllChanged();
    if (changed)
        markModified();
}

} // namespace ryn
