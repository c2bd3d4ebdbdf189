#pragma once
// Reads one jsonx extension source into a ZorAzaExtension: the root's keys in file order, keyed
// record lists that merge objects with the same "id", and the value conversions of the format.
#include "ulvocom_zorazaextension.h"

#include "ulvo_json_parser.h"
#include "ulvo_parser_sourcestack.h"

#include <array>
#include <string>
#include <string_view>

namespace ulvocom
{

class ExtensionReader
{
public:
    using Parser = ulvo::parsers::lang_jsonx::Parser;
    using Ext = ZorAzaExtension;

    // The text is the source that `root` holds and the parser reads; the objects of keyed lists
    // are read again from it, and places in it are found through `root`, whose line index is
    // made once.
    ExtensionReader(ZorAzaExtension& extension, std::string_view text, std::string name,
                    const ulvo::parsers::SourceStack& root);

    void readRoot(Parser& parser);

    // The current scalar's value: numbers and texts through strtod (NaN for other tokens, 1 for
    // true, 0 for false and null); flags from numbers and true only.
    static double toNumber(const Parser& parser);
    static bool toFlag(const Parser& parser);

private:
    // Another member of the open object; false at its end or once reading stopped.
    bool nextMember(Parser& parser);
    bool readScalar(Parser& parser);
    void skip(Parser& parser);
    void stop() { m_stopped = true; }
    void reportExpected(Parser& parser, ulvo::parsers::lang_jsonx::Symbol expected);

    bool readText(Parser& parser, std::string& target);
    void readInteger(Parser& parser, std::int32_t& target);
    void readOptionalInteger(Parser& parser, Ext::OptionalInt& target);
    void readReal(Parser& parser, double& target);
    void readFlag(Parser& parser, bool& target);
    template<class F>
    void readList(Parser& parser, F&& readOne);
    void readTextList(Parser& parser, std::vector<std::string>& target);
    void readStringList(Parser& parser, std::vector<ulvo::String>& target);
    // One member of a record: its name in the file and how its value is read into the record.
    template<class Record>
    struct Member
    {
        std::string_view name;
        void (*read)(ExtensionReader& reader, Parser& parser, Record& record);
    };
    // The members of the open object through the record's table; others are skipped.
    template<class Record, std::size_t N>
    void readMembers(Parser& parser, Record& record, const Member<Record> (&members)[N]);

    template<class Field>
    struct FieldOf;
    template<class Owner, class Value>
    struct FieldOf<Value Owner::*>
    {
        using Record = Owner;
    };
    // Table entries: a field read by one of the value readers, a keyed record list, an item
    // filter's list, one of a condition's exclusion lists.
    template<auto Read, auto Field>
    static void into(ExtensionReader& reader, Parser& parser,
                     typename FieldOf<decltype(Field)>::Record& record)
    {
        (reader.*Read)(parser, record.*Field);
    }
    template<auto Field, auto ReadRecord>
    static void keyed(ExtensionReader& reader, Parser& parser,
                      typename FieldOf<decltype(Field)>::Record& owner)
    {
        reader.readKeyedList(parser, owner.*Field, ReadRecord);
    }
    template<std::size_t Kind, auto Side>
    static void filter(ExtensionReader& reader, Parser& parser, Ext& extension)
    {
        reader.readStringList(parser, extension.m_filters[Kind].*Side);
    }
    template<std::size_t Kind>
    static void excluded(ExtensionReader& reader, Parser& parser, Ext::EnableIf& condition)
    {
        reader.readTextList(parser, condition.exclude[Kind]);
    }

    // A point or size: an array of two numbers or an object of the table's members.
    template<class Record, std::size_t N>
    void readPair(Parser& parser, Record& target, const std::array<double*, 2>& parts,
                  const Member<Record> (&members)[N]);
    void readPoint(Parser& parser, Ext::Point& target);
    void readSize(Parser& parser, Ext::Size& target);
    void readShape(Parser& parser, Ext::PinShape& target);
    void readExpression(Parser& parser, Ext::Expression& target);

    template<class Record, class ReadMembers>
    void readKeyedList(Parser& parser, std::vector<std::shared_ptr<Record>>& list, ReadMembers readMembers);
    template<class Record, class Index, class ReadMembers>
    void readKeyedObject(Parser& parser, std::vector<std::shared_ptr<Record>>& list, Index& index,
                         ReadMembers readMembers);

    void readDefaultPin(Parser& parser, Ext::DefaultPin& pin);
    void readConnector(Parser& parser, Ext::Connector& connector);
    void readSection(Parser& parser, Ext::ConnectorSection& section);
    void readDiagramItem(Parser& parser, Ext::DiagramItem& item);
    void readPin(Parser& parser, Ext::Pin& pin);
    void readPullup(Parser& parser, Ext::Pin& pin);
    void readPinFunction(Parser& parser, Ext::PinFunction& function);
    void readWire(Parser& parser, Ext::Wire& wire);
    void readTimer(Parser& parser, Ext::Timer& timer);
    void readSwitch(Parser& parser, Ext::Switch& entry);
    void readA2d(Parser& parser, Ext::A2D& a2d);
    void readPwm(Parser& parser, Ext::PWM& pwm);
    void readSystemConstant(Parser& parser, Ext::SystemConstant& constant);
    void readFunction(Parser& parser, Ext::Function& function);
    void readEnableIf(Parser& parser, Ext::EnableIf& condition);
    void readExclusions(Parser& parser, Ext::EnableIf& condition);
    void readTemplate(Parser& parser, Ext::FunctionTemplate& pattern);

    ulvo::parsers::SourceLocation locationOf(const char* position) const { return m_root.location(position); }

    ZorAzaExtension& m_extension;
    std::string_view m_text;
    const ulvo::parsers::SourceStack& m_root;
    std::string m_name;
    bool m_stopped = false;
};

} // namespace ulvocom
