// The default content of a new KVT setup, by logger type.
#include "vmf_kvt_ecuimport.h"
#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

// The same value setCanBusSpeed stores for 1000000 bit/s outside the RK99 option family;
// canBusCode swaps its two low bytes and reports 0x4543.
constexpr std::uint32_t kOneMegabitSetting = 0x4345;

// Callers set flags and comcode on the result before adding it where they matter, since isCanInput
// and its siblings classify a row by sourceKind and by flags such as rootFlag9.
LogChannelInfo::Ptr newInput(const ulvo::String& name, std::int32_t kind, std::uint32_t address = 0)
{
    auto input = LogChannelInfo::create();
    input->name = name;
    input->sourceKind = kind;
    input->address = address;
    return input;
}

ulvo::String numbered(const wchar_t* pattern, int number)
{
    return ulvo::String(pattern).arg(number);
}

// The mask 0x3FE clears bits 1 to 9 before the kind is set, so what they held before cannot mix
// with the new kind; bit 0 and the bits from 10 up keep their value.
ulvo::RCPtr<LogSensorInfo> scalarSensor(const wchar_t* name, double m, double c)
{
    ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
    sensor->name = name;
    sensor->flags = (sensor->flags & ~0x3FEu) | LogSensorInfo::kKindScalar;
    sensor->byteSelect = 0;
    sensor->scaling = ulvocom::RationalFunction(ulvocom::Var::fromDouble(m), ulvocom::Var::fromDouble(c));
    return sensor;
}

} // namespace

// Each handled case fixes the logger type before adding inputs, because the input classification
// asks loggerType() what a source kind means. Types 2, 14 and 15 get a type and no content; an
// unlisted type changes nothing, not even the stored type.
void LoggerSetupKvt::buildDefaults(std::uint16_t type)
{
    switch (type)
    {
    case kvt::kRk1:
    case kvt::kRk2:
    {
        m_file->setLoggerType(type);
        buildSerialInputs(28);
        if (type == kvt::kRk2)
            for (int i = 1; i <= 10; ++i)
                addInput(newInput(numbered(L"Internal %0", i), 3));
        vmf::LoggerOptions options = optionBlock();
        setLoggerOptions(options);
        setCanBusSetting(0, kOneMegabitSetting);
        if (type == kvt::kRk2)
            setCanBusSetting(1, kOneMegabitSetting);
        break;
    }
    case kvt::kMz90:
    {
        m_file->setLoggerType(type);
        for (int i = 1; i <= 127; ++i)
        {
            auto input = newInput(numbered(L"Internal %0", i), 3);
            // Zero-based: Internal 1 gets word 0 and Internal 127 gets word 126.
            input->sourceWord = static_cast<std::int16_t>(i - 1);
            addInput(input);
        }
        vmf::LoggerOptions options = optionBlock();
        options.loopLog = 0;
        options.fastLog = 0;
        setLoggerOptions(options);
        break;
    }
    case kvt::kRk3:
    case kvt::kVorex3:
        buildRk3(type);
        break;
    case kvt::kEcuLogger:
        buildEcuLogger();
        break;
    case kvt::kPx10:
        m_file->setLoggerType(type);
        startLegacySetup();
        break;
    case kvt::kRk99:
    case 10:
    case 22:
        buildRk99(type);
        break;
    case kvt::kType12:
        buildType12();
        break;
    case 2:
    case 14:
    case 15:
        m_file->setLoggerType(type);
        break;
    default:
        break;
    }
}

// Kind 1 is what isSerialInput expects of RK1, RK2 and the RK3 family; buildRk99 makes its own
// rows with kind 4. A later change of serial protocol in setLoggerOptions discards these rows and
// numbers new ones from 1.
void LoggerSetupKvt::buildSerialInputs(int count)
{
    for (int i = 1; i <= count; ++i)
        addInput(newInput(numbered(L"Serial %0", i), 1));
}

// Inputs come first, then sensors, then outputs, because each output is derived from an input
// found by name and takes a sensor created here.
void LoggerSetupKvt::buildRk3(std::uint16_t type)
{
    m_file->setLoggerType(type);
    buildSerialInputs(28);
    for (int i = 1; i <= 8; ++i)
    {
        // Kind 3 makes these rows internal inputs in the RK3 family, whatever their name says;
        // isAnalogueInput would want kind 2.
        auto input = newInput(numbered(L"Analogue %0", i), 3);
        input->flags.sourceFlag12 = true;
        input->sourceByte = i <= 4 ? 0 : 4;
        addInput(input);
    }
    for (const auto& [name, pullUp] : {std::pair{L"Internal Temp", 8}, std::pair{L"Internal Vbatt", 12}})
    {
        auto input = newInput(name, 3);
        input->flags.sourceFlag12 = true;
        input->sourceByte = static_cast<std::uint8_t>(pullUp);
        addInput(input);
    }
    addInput(newInput(L"Status", 6));
    setLoggerOptions(optionBlock());
    setCanBusSetting(0, kOneMegabitSetting);
    setCanBusSetting(1, kOneMegabitSetting);
    const auto temperature = scalarSensor(L"Internal Temp", 0.0413262, -20.5128205);
    const auto battery = scalarSensor(L"Battery 12v", 0.00491575, 0);
    addSensor(temperature);
    addSensor(battery);
    addSensor(scalarSensor(L"Analogue 5v", 0.001221, 0));
    // findInput matches the full name and returns null without a match, so base must be spelled
    // exactly as the input was named above.
    const auto output = [this](const wchar_t* name, const wchar_t* quantity, const wchar_t* unit,
                               const ulvo::RCPtr<LogSensorInfo>& sensor, const wchar_t* base)
    {
        auto made = LogChannelInfo::createDerived(findInput(base));
        made->name = name;
        made->setSensor(sensor);
        made->setUnits(ulvo::units::UnitID(unit, quantity));
        addOutput(made);
    };
    output(L"Battery", L"voltage", L"V", battery, L"Internal Vbatt");
    output(L"CJT", L"temperature", L"C", temperature, L"Internal Temp");
}

void LoggerSetupKvt::buildRk99(std::uint16_t type)
{
    m_file->setLoggerType(type);
    // One identifier serves four consecutive inputs: CAN 1 to 4 get 0x4BC, CAN 37 to 40 get 0x67F,
    // and CAN 41 to 44 start again at 0x4BC under kind 1. The grouping by four matches canMessage,
    // which reads a message as four rows.
    static constexpr std::uint32_t kCanIds[10] = {0x4BC, 0x4B4, 0x4AC, 0x4A4, 0x655,
                                                  0x65D, 0x666, 0x66E, 0x677, 0x67F};
    std::uint16_t index = 0;
    // Codes follow the order of the calls: the first input gets 0xFC00, the second 0xFC02, the
    // 149th 0xFD28. Inserting or moving a block shifts the codes after it.
    const auto add = [&](LogChannelInfo::Ptr input, std::uint32_t flags = 0)
    {
        input->comcode = static_cast<std::uint16_t>(0xFC00 + 2 * index++);
        input->flags = LogChannelFlags::fromWord(input->flags.word() | flags);
        addInput(input);
        return input;
    };
    for (int i = 1; i <= 8; ++i)
        add(newInput(numbered(L"Analogue %0", i), 2, 1));
    for (int i = 9; i <= 16; ++i)
        add(newInput(numbered(L"Analogue %0", i), 2, 1), 0x1000);
    for (int i = 17; i <= 24; ++i)
        add(newInput(numbered(L"Analogue %0", i), 2, 1), 0x2000);
    for (int i = 1; i <= 8; ++i)
        add(newInput(numbered(L"Temperature %0", i), 2, 1));
    for (int i = 1; i <= 6; ++i)
        add(newInput(numbered(L"Speed %0", i), 6, 9));
    add(newInput(L"Distance Raw", 6, 9));
    for (int i = 1; i <= 40; ++i)
        add(newInput(numbered(L"CAN %0", i), 0, kCanIds[(i - 1) / 4]), 0x200);
    for (int i = 1; i <= 20; ++i)
        add(newInput(numbered(L"Serial %0", i), 4, 5));
    for (int i = 41; i <= 80; ++i)
        add(newInput(numbered(L"CAN %0", i), 1, kCanIds[(i - 41) / 4]), 0x200);
    // Unlike Speed 1 to 6, these carry kind 3 and so count as internal, not as speed inputs.
    for (int i = 7; i <= 10; ++i)
        add(newInput(numbered(L"Speed %0", i), 3, 3));
    for (int i = 5; i <= 10; ++i)
        add(newInput(numbered(L"Internal %0", i), 3, 3));
    const std::pair<const wchar_t*, std::uint16_t> statusInputs[] = {{L"Logger Status Raw", 0xD99C},
                                                                     {L"ECU String 1", 0xDBD7},
                                                                     {L"ECU String 2", 0xDBD1},
                                                                     {L"ECU String 3", 0xDCD7},
                                                                     {L"Logger CheckSum", 0xDBC0}};
    // The fixed code replaces the running one once the input has been added. These five must stay
    // the last sources, as renumberComcodes leaves the last five alone: with 154 inputs it
    // renumbers the first 149 to the same values given here.
    for (const auto& [name, comcode] : statusInputs)
        add(newInput(name, 3, 3))->comcode = comcode;
    buildStatusOutputs();
    vmf::LoggerOptions options = optionBlock();
    options.loopLog = 0;
    options.fastLog = 0;
    // A file of the other types keeps no option records: a reopened one has none.
    if (vmf::isOptionFamilyB(type))
        options.lights.resize(8);
    setLoggerOptions(options);
}

void LoggerSetupKvt::buildType12()
{
    m_file->setLoggerType(kvt::kType12);
    static constexpr std::uint32_t kFirst[11] = {0x580, 0x581, 0x582, 0x583, 0x584, 0x585,
                                                 0x586, 0x587, 0x588, 0x589, 0x58A};
    static constexpr std::uint32_t kSecond[11] = {0x4CD, 0x4D5, 0x4DE, 0x6E8, 0x4B2, 0x4BB,
                                                  0x4E7, 0x4EF, 0x4F7, 0x4F9, 0x4FA};
    // Blocks of four run up to CAN52, then CAN53 to CAN55 share 0x4C4, CAN56 to CAN99 go by fours
    // through kSecond, and the last five share 0x500. For example, CAN6 gives index 5 / 4 = 1, so
    // 0x581, and CAN99 gives 43 / 4 = 10, so 0x4FA.
    const auto identifier = [](int n) -> std::uint32_t
    {
        if (n <= 44)
            return kFirst[(n - 1) / 4];
        if (n <= 48)
            return 0x700;
        if (n <= 52)
            return 0x701;
        if (n <= 55)
            return 0x4C4;
        if (n <= 99)
            return kSecond[(n - 56) / 4];
        return 0x500;
    };
    for (int n = 1; n <= 104; ++n)
    {
        auto input = newInput(numbered(L"CAN%0", n), n <= 52 ? 0 : 1, identifier(n));
        // With this flag isCanInput accepts the row before it looks at type or kind.
        input->flags.rootFlag9 = true;
        input->comcode = static_cast<std::uint16_t>(0xFC00 + 2 * (n - 1));
        addInput(input);
    }
    const std::pair<const wchar_t*, std::uint16_t> statusInputs[] = {{L"Logger Status Raw", 0xD99C},
                                                                     {L"ECU String 1", 0xDBD7},
                                                                     {L"ECU String 2", 0xDBD1},
                                                                     {L"ECU String 3", 0xDCD7},
                                                                     {L"Logger CheckSum", 0xDBC0}};
    for (const auto& [name, comcode] : statusInputs)
    {
        auto input = newInput(name, 3, 3);
        input->comcode = comcode;
        addInput(input);
    }
    buildStatusOutputs();
    vmf::LoggerOptions options = optionBlock();
    options.loopLog = 0;
    options.fastLog = 0;
    options.lights.resize(8);
    setLoggerOptions(options);
}

// The caller must have added Logger Status Raw and ECU String 1 to 3 already, since the outputs
// find their inputs by name.
void LoggerSetupKvt::buildStatusOutputs()
{
    ulvo::RCPtr<LogSensorInfo> text(new LogSensorInfo());
    text->name = L"8 byte string";
    text->flags = (text->flags & ~0x3FEu) | LogSensorInfo::kKindEcuString;
    text->size = 8;
    text->kindParameter = 8;
    addSensor(text);
    ulvo::RCPtr<LogSensorInfo> status(new LogSensorInfo());
    status->name = L"Logger Status";
    status->flags = (status->flags & ~0x3FEu) | LogSensorInfo::kKindBitString;
    const std::pair<std::uint64_t, const wchar_t*> bits[] = {{1, L"Card In"},
                                                             {2, L"Card Full"},
                                                             {4, L"Recording"},
                                                             {8, L"Write Protected"},
                                                             {16, L"Setup Failure"}};
    // Counts down with the list, so Card In gets 5 and Setup Failure 1. The masks are single bits:
    // a raw value of 5 carries both Card In and Recording.
    std::uint16_t priority = 5;
    for (const auto& [mask, name] : bits)
        status->bitStrings.append({priority--, mask, name});
    addSensor(status);
    const auto output = [this](const wchar_t* name, const ulvo::RCPtr<LogSensorInfo>& sensor)
    {
        // Wrapping the literal in ulvo::String compares text; two wchar_t pointers would compare
        // addresses. Only the status output has a name that differs from its input's.
        auto made = LogChannelInfo::createDerived(
            findInput(name == ulvo::String(L"Logger Status") ? L"Logger Status Raw" : name));
        made->name = name;
        made->sourceWord = 2;
        made->setSensor(sensor);
        addOutput(made);
    };
    output(L"Logger Status", status);
    output(L"ECU String 1", text);
    output(L"ECU String 2", text);
    output(L"ECU String 3", text);
}

void LoggerSetupKvt::buildEcuLogger()
{
    // Checked before the type changes, so that a refused setup keeps its old type.
    if (!m_ecuCalibration.valid() || !m_ecuCalibration.get())
        throw ulvo::InternalException(ulvo::translate("ECU calibration object required"));
    const EcuLogDefinition* definition = m_ecuCalibration->definition();
    if (!definition)
        throw ulvo::InternalException(ulvo::translate("ECU definition object required"));
    m_file->setLoggerType(kvt::kEcuLogger);
    // The builder reads the definition in its constructor and lives just for this statement; run
    // fills the container alone.
    EcuLogSetupBuilder(*definition).run(*this);
}

} // namespace ryn
