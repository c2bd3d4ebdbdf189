#pragma once
// The "Scaling (Sensors)" overview of every sensor with its kind, and the "Linear Scalars" page
// of the scalar sensors with their scaling and raw-sample settings.
#include "kvt_sensorpage.h"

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

    // Each reads its text without the locale; a text that is no number changes nothing.
    void setGain(int row, int code);
    void setMultiply(int row, const ulvo::String& text);
    void setOffset(int row, const ulvo::String& text);
    void setMin(int row, const ulvo::String& text);
    void setMax(int row, const ulvo::String& text);
    // Empty clears the mask; otherwise a base-16 number, with or without "0x".
    void setMask(int row, const ulvo::String& text);
    // 0 "-" no byte-order choice, 1 "Swap", 2 "Retain".
    void setEndian(int row, int choice);
    void setFormat(int row, const ulvo::String& text);
    void toggleSigned(int row);

private:
    void addColumns();
    void addRealColumn(const char* title, int width, double (*get)(const LogSensorInfo&),
                       void (SetupScalarsPage::*set)(int, const ulvo::String&));
    void addChoiceColumn(const char* title, int width, std::vector<ulvo::String> (*choices)(),
                         int (*current)(const LogSensorInfo&), void (SetupScalarsPage::*set)(int, int));
    void editReal(int row, const ulvo::String& text, void (*write)(LogSensorInfo&, double));
};

// The byte-order list index of a sensor: 0 "-", 1 "Swap", 2 "Retain".
int endianChoice(const LogSensorInfo& sensor);
// A mask from a cell text; nothing for a text that is no base-16 number.
std::optional<std::uint64_t> parseMaskText(const ulvo::String& text);

} // namespace ryn
