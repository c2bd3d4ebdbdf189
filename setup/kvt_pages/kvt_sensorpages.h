#pragma once
// The "Scaling (Sensors)" overview of every sensor with its kind, and the "Linear Scalars" page
// of the scalar sensors with their scaling and raw-sample settings.
#include "kvt_sensorpage.h"

#include "ulvocom_functionstring.h"
#include "ulvocom_functiontable.h"

#include <functional>
#include <optional>

namespace ulvo::gui::wx
{
class CheckBox;
}

namespace ryn
{

class SetupSensorsPage : public SetupSensorGridPage
{
public:
    explicit SetupSensorsPage(SetupEditor* editor);
};

class SetupScalarsPage : public SetupSensorGridPage
{
public:
    enum Column
    {
        kName,
        kGain,
        kMultiply,
        kOffset,
        kMin,
        kMax,
        kSigned,
        kMask,
        kEndian,
        kFormat,
    };

    explicit SetupScalarsPage(SetupEditor* editor);

    // Empty clears the mask; otherwise a base-16 number, with or without "0x".
    void setMask(int row, const ulvo::String& text);
    void setFormat(int row, const ulvo::String& text);
    void toggleSigned(int row);
    void cellAction(int row, int column) override;

private:
    void addColumns();
};

class SetupBitmasksPage : public SetupSensorGridPage
{
public:
    enum Column
    {
        kName,
        kMask,
        kMultiply,
        kOffset,
        kMin,
        kMax,
    };

    explicit SetupBitmasksPage(SetupEditor* editor);

    // Empty clears the mask; then, with "Auto Scale" on, the scaling follows.
    void setMask(int row, const ulvo::String& text);
    // Multiply one over the lowest set bit of the mask's low 32 bits, min and max the scaling at 0
    // and at the whole mask.
    void calculateScaling(int row);
    void onAutoScaleToggled(bool on);
    bool autoScale() const;

    ulvo::gui::wx::CheckBox* autoScaleBox() const { return m_autoScale; }

protected:
    // New bitmasks take the lowest bit.
    void prepareNewSensor(LogSensorInfo& sensor) override { sensor.bitmask = 1; }

private:
    void onCellContextMenu(const ulvo::ModelIndex& index);

    ulvo::gui::wx::CheckBox* m_autoScale = nullptr;
};

class SetupFunctionTablesPage : public SetupSensorGridPage
{
public:
    enum Column
    {
        kName,
        kGain,
        kMin,
        kMax,
        kEdit,
    };
    // The editor is asked for the row's table and answers with the edited one, or nothing when
    // cancelled; tests answer without a dialog.
    using TableEditor = std::function<std::optional<ulvocom::FunctionTable>(const ulvocom::FunctionTable&)>;

    explicit SetupFunctionTablesPage(SetupEditor* editor);

    void cellAction(int row, int column) override;
    // The function table editor for the row's table; an unchanged table leaves the setup as it is.
    void editTable(int row);
    void setTableEditor(TableEditor editor) { m_tableEditor = std::move(editor); }

private:
    TableEditor m_tableEditor;
};

class SetupFunctionStringsPage : public SetupSensorGridPage
{
public:
    enum Column
    {
        kName,
        kGain,
        kEdit,
    };
    // Asked for the row's text table; answers with the edited one, or nothing when cancelled.
    using TextTableEditor =
        std::function<std::optional<ulvocom::FunctionString>(wxWindow*, const ulvocom::FunctionString&)>;

    explicit SetupFunctionStringsPage(SetupEditor* editor);

    void cellAction(int row, int column) override;
    // The text-table editor for the row's table; an unchanged table leaves the setup as it is.
    void editTextTable(int row);
    void setTextTableEditor(TextTableEditor editor) { m_textTableEditor = std::move(editor); }

private:
    TextTableEditor m_textTableEditor;
};

// "0x" and at least four upper-case hexadecimal digits.
ulvo::String bitmaskText(std::uint64_t mask);
// The multiplier of a mask: one over the value of the lowest set bit of its low 32 bits, 1 when
// they are all clear.
double bitmaskMultiplier(std::uint64_t mask);

// A mask from a cell text; nothing for a text that is no base-16 number.
std::optional<std::uint64_t> parseMaskText(const ulvo::String& text);

} // namespace ryn
