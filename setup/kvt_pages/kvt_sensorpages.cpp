#include "kvt_sensorpages.h"

#include "kvt_loggerfields.h"

#include "log_sensortexts.h"
#include "log_valuetexts.h"

#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

namespace ryn
{
namespace
{

using EditorStyle = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kOverviewStyle =
    EditorStyle::kHeader | EditorStyle::kTypeToFind | EditorStyle::kEditOnTyping | EditorStyle::kPlainGrid;
constexpr int kKindPageStyle = EditorStyle::kAddButton | EditorStyle::kRemoveButton | EditorStyle::kUpButton |
                               EditorStyle::kDownButton | EditorStyle::kHeader | EditorStyle::kSorted |
                               EditorStyle::kTypeToFind | EditorStyle::kEditOnTyping |
                               EditorStyle::kPlainGrid;
constexpr int kMaxGain = 10;

const SetupSensorGridPage::Kind kOverviewKind{0, L"", nullptr, L"SetupSensorsPage/grid"};
const SetupSensorGridPage::Kind kScalarKind{LogSensorInfo::kKindScalar, L"Scalar ", L"scalars",
                                            L"SetupScalarsPage/grid"};

std::vector<ulvo::String> gainChoices()
{
    std::vector<ulvo::String> texts;
    for (int code = 0; code <= kMaxGain; ++code)
        texts.push_back(gainText(code));
    return texts;
}

} // namespace

int endianChoice(const LogSensorInfo& sensor)
{
    if ((sensor.flags & LogSensorInfo::kEndianGiven) == 0)
        return 0;
    return (sensor.flags & LogSensorInfo::kEndianSwap) ? 1 : 2;
}

std::optional<std::uint64_t> parseMaskText(const ulvo::String& text)
{
    std::string digits = text.utf8_string();
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    if (digits.empty() || digits.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits)
    {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

SetupSensorsPage::SetupSensorsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kOverviewKind, kOverviewStyle)
{
    addNameColumn(160);
    auto& kind = rows().traits().addColumn(ulvo::translate("Type"));
    kind.width = FromDIP(100);
    kind.textFunction = [](const SensorRow& row) { return row->kindName(); };
    buildGrid();
}

SetupScalarsPage::SetupScalarsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kScalarKind, kKindPageStyle)
{
    addColumns();
    buildGrid();
}

void SetupScalarsPage::addColumns()
{
    addNameColumn(110);
    addChoiceColumn(
        "Gain", 50, &gainChoices, [](const LogSensorInfo& s) { return static_cast<int>(s.byteSelect); },
        &SetupScalarsPage::setGain);
    addRealColumn(
        "Multiply", 60, [](const LogSensorInfo& s) { return s.scaling.a().toDouble(); },
        &SetupScalarsPage::setMultiply);
    addRealColumn(
        "Offset", 50, [](const LogSensorInfo& s) { return s.scaling.b().toDouble(); },
        &SetupScalarsPage::setOffset);
    addRealColumn(
        "Min", 50, [](const LogSensorInfo& s) { return s.min; }, &SetupScalarsPage::setMin);
    addRealColumn(
        "Max", 50, [](const LogSensorInfo& s) { return s.max; }, &SetupScalarsPage::setMax);

    auto& isSigned = rows().traits().addColumn(ulvo::translate("Signed"));
    isSigned.width = columnWidth(isSigned.title, 50);
    isSigned.textFunction = [](const SensorRow&) { return ulvo::String(); };
    isSigned.bindValue(ulvo::RoleCheckState,
                       [](const SensorRow& row) { return ulvo::Variant(row->isSigned()); });

    auto& mask = rows().traits().addColumn(ulvo::translate("Mask"));
    mask.width = columnWidth(mask.title, 50);
    mask.textFunction = [](const SensorRow& row) { return hexText(row->bitmask); };
    mask.editorFunction = [this](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        auto* edit = createTextEditor(params, hexText(row->bitmask),
                                      [this, at](const ulvo::String& text) { setMask(at, text); });
        return edit;
    };

    addChoiceColumn("Endian", 50, &LogSensorInfo::endianChoices, &endianChoice, &SetupScalarsPage::setEndian);

    auto& format = rows().traits().addColumn(ulvo::translate("Format"));
    format.width = columnWidth(format.title, 80);
    format.textFunction = [](const SensorRow& row) { return row->formatText; };
    format.editorFunction = [this](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        return createTextEditor(params, row->formatText,
                                [this, at](const ulvo::String& text) { setFormat(at, text); });
    };
}

void SetupScalarsPage::addRealColumn(const char* title, int width, double (*get)(const LogSensorInfo&),
                                     void (SetupScalarsPage::*set)(int, const ulvo::String&))
{
    auto& column = rows().traits().addColumn(ulvo::translate(title));
    column.width = columnWidth(column.title, width);
    column.textFunction = [get](const SensorRow& row) { return ulvo::toString(get(*row)); };
    column.editorFunction = [this, get, set](SensorRow& row,
                                             const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        ulvo::gui::wx::TextEdit* edit =
            createTextEditor(params, ulvo::toString(get(*row)),
                             [this, at, set](const ulvo::String& text) { (this->*set)(at, text); });
        edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator()));
        return edit;
    };
}

void SetupScalarsPage::addChoiceColumn(const char* title, int width, std::vector<ulvo::String> (*choices)(),
                                       int (*current)(const LogSensorInfo&),
                                       void (SetupScalarsPage::*set)(int, int))
{
    auto& column = rows().traits().addColumn(ulvo::translate(title));
    column.width = columnWidth(column.title, width);
    column.textFunction = [choices, current](const SensorRow& row)
    {
        const std::vector<ulvo::String> texts = choices();
        const int at = current(*row);
        return at >= 0 && at < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(at)]
                                                              : ulvo::String::number(at);
    };
    column.editorFunction = [this, choices, current,
                             set](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        ulvo::gui::wx::installEditorWindowDisposer();
        auto* box = new ulvo::gui::wx::DataBoundComboBox<int>(params.parent, wxCB_READONLY | wxBORDER_NONE);
        const std::vector<ulvo::String> texts = choices();
        for (std::size_t i = 0; i < texts.size(); ++i)
            box->Append(texts[i], static_cast<int>(i));
        box->selectValue(current(*row));
        const int at = params.index.row();
        box->dataChanged.connect(this, [this, at, set](int choice) { (this->*set)(at, choice); });
        box->enterPressed.connect(this, [this] { endCellEdit(); });
        return box;
    };
}

void SetupScalarsPage::editReal(int row, const ulvo::String& text, void (*write)(LogSensorInfo&, double))
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    const std::optional<double> value = text.empty() ? std::optional<double>(0.0) : parseReal(text);
    if (!value)
        return;
    write(*sensor, *value);
    rowEdited();
}

void SetupScalarsPage::setGain(int row, int code)
{
    if (LogSensorInfo* sensor = sensorAt(row); sensor && code >= 0 && code <= kMaxGain)
    {
        sensor->byteSelect = static_cast<std::uint8_t>(code);
        rowEdited();
    }
}

void SetupScalarsPage::setMultiply(int row, const ulvo::String& text)
{
    editReal(row, text,
             [](LogSensorInfo& s, double m)
             {
                 s.scaling = ulvocom::RationalFunction::fromCoefficients(
                     ulvocom::Var::fromDouble(m), s.scaling.b(), s.scaling.c(), s.scaling.d());
             });
}

void SetupScalarsPage::setOffset(int row, const ulvo::String& text)
{
    editReal(row, text,
             [](LogSensorInfo& s, double c)
             {
                 s.scaling = ulvocom::RationalFunction::fromCoefficients(
                     s.scaling.a(), ulvocom::Var::fromDouble(c), s.scaling.c(), s.scaling.d());
             });
}

void SetupScalarsPage::setMin(int row, const ulvo::String& text)
{
    editReal(row, text, [](LogSensorInfo& s, double value) { s.min = value; });
}

void SetupScalarsPage::setMax(int row, const ulvo::String& text)
{
    editReal(row, text, [](LogSensorInfo& s, double value) { s.max = value; });
}

void SetupScalarsPage::setMask(int row, const ulvo::String& text)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    const std::optional<std::uint64_t> mask =
        text.empty() ? std::optional<std::uint64_t>(0) : parseMaskText(text);
    if (!mask)
        return;
    sensor->bitmask = *mask;
    rowEdited();
}

void SetupScalarsPage::setEndian(int row, int choice)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor || choice < 0 || choice > 2)
        return;
    sensor->flags &= ~(LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap);
    if (choice == 1)
        sensor->flags |= LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;
    else if (choice == 2)
        sensor->flags |= LogSensorInfo::kEndianGiven;
    rowEdited();
}

void SetupScalarsPage::setFormat(int row, const ulvo::String& text)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->formatText = text;
        sensor->updateFormatter();
        rowEdited();
    }
}

void SetupScalarsPage::toggleSigned(int row)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->setSigned(!sensor->isSigned());
        rowEdited();
    }
}

} // namespace ryn
