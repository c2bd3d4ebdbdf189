#pragma once
// The conversion tables a conversion method names: numeric pairs, value to text, and value range
// to text. The announced record count is stored as read and never compared with the records.
#include "a2l_default_value.h"
#include "a2l_enum.h"
#include "a2l_layout.h"
#include "a2l_table_records.h"

namespace A2L
{

class COMPU_TAB : public LaidOut<COMPU_TAB, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COMPU_TAB;

    class VAL : public TableRecord<VAL>
    {
    public:
        static constexpr std::uint16_t kTypeCode = Code::COMPU_TAB_VAL;

        explicit VAL(Object* parent) : TableRecord(parent) {}
        static const Layout& layout();

        Float<double> in{parent};
        Float<double> out{parent};
    };

    explicit COMPU_TAB(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    COMPU_TAB_ConversionType conversionType{this};
    Integer<unsigned short> count{this};
    List<VAL> values{this};
    Ptr<DEFAULT_VALUE> defaultValue{this};
    Ptr<DEFAULT_VALUE_NUMERIC> defaultValueNumeric{this};
};

class COMPU_VTAB : public LaidOut<COMPU_VTAB, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COMPU_VTAB;

    class VAL : public TableRecord<VAL>
    {
    public:
        static constexpr std::uint16_t kTypeCode = Code::COMPU_VTAB_VAL;

        explicit VAL(Object* parent) : TableRecord(parent) {}
        static const Layout& layout();

        Float<double> in{parent};
        String out{parent};
    };

    explicit COMPU_VTAB(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    COMPU_VTAB_ConversionType conversionType{this};
    Integer<unsigned short> count{this};
    List<VAL> values{this};
    Ptr<DEFAULT_VALUE> defaultValue{this};
};

class COMPU_VTAB_RANGE : public LaidOut<COMPU_VTAB_RANGE, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COMPU_VTAB_RANGE;

    class VAL : public TableRecord<VAL>
    {
    public:
        static constexpr std::uint16_t kTypeCode = Code::COMPU_VTAB_RANGE_VAL;

        explicit VAL(Object* parent) : TableRecord(parent) {}
        static const Layout& layout();

        Float<double> inMin{parent};
        Float<double> inMax{parent};
        String out{parent};
    };

    explicit COMPU_VTAB_RANGE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Integer<unsigned short> count{this};
    List<VAL> values{this};
    Ptr<DEFAULT_VALUE> defaultValue{this};
};

} // namespace A2L
