#pragma once
// Value policies: what a typed property delegates to its kind of value - whether and when it is
// archived, its default, its text and Variant forms and the editor it gets. Texts are written and
// read in the classic notation whatever the desktop locale says.
#include "ulvo_propertyeditorkit.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ulvo
{

class Model;

// Archiving of a property.
enum PropertyPersistence : int
{
    kNeverStored = 0,
    kAlwaysStored = 1,
    kStoredWhenNotDefault = 2,
};

// Base 10 decimal, 16 upper-case hexadecimal, 2 binary, 8 octal, any other base "???";
// left-padded with `fill` to `width`.
String numberToText(std::uint64_t value, int base, int width = 0, wchar_t fill = L'0');
// "0x" and 8 hexadecimal digits, "0b" and 32 binary digits, or the plain digits of other bases.
String integerPropertyText(std::uint64_t value, int base);

// The labels of one enumeration. The owner of the enumeration defines
// `void fillEnumLabels(EnumLabelTable<E>&)` next to it.
template<class E>
class EnumLabelTable
{
public:
    // Filled once, also when several threads ask first at the same time.
    static EnumLabelTable& instance()
    {
        static EnumLabelTable table = []
        {
            EnumLabelTable filled;
            fillEnumLabels(filled);
            return filled;
        }();
        return table;
    }

    // The first registration of a label stays; the last label of a value wins.
    void add(const String& label, E value)
    {
        m_byLabel.emplace(label, value);
        m_byValue[value] = label;
    }
    void setFallback(E value) { m_fallback = value; }
    E fallback() const { return m_fallback; }

    String label(E value) const
    {
        const auto found = m_byValue.find(value);
        return found == m_byValue.end() ? String() : found->second;
    }
    E value(const String& label) const
    {
        const auto found = m_byLabel.find(label);
        return found == m_byLabel.end() ? m_fallback : found->second;
    }
    // The toolkit's comparison without regard to case; nothing for a text that is no label.
    std::optional<E> findNoCase(const String& label) const
    {
        // Case folding keeps the length, so most labels are passed over without it, and a label
        // given as it is written needs none.
        for (const auto& [text, value] : m_byLabel)
            if (text.length() == label.length() && (text == label || text.IsSameAs(label, false)))
                return value;
        return std::nullopt;
    }
    E valueNoCase(const String& label) const { return findNoCase(label).value_or(m_fallback); }
    // Every label with its value, as the label index holds them.
    std::vector<std::pair<String, E>> labelEntries() const { return {m_byLabel.begin(), m_byLabel.end()}; }
    // In ascending value order.
    std::vector<EnumEditorItem> items() const
    {
        std::vector<EnumEditorItem> out;
        for (const auto& [value, label] : m_byValue)
            out.push_back({static_cast<std::int64_t>(value), label});
        return out;
    }

private:
    E m_fallback{};
    std::map<String, E> m_byLabel;
    std::map<E, String> m_byValue;
};

// Every policy starts with the persistence mode and the editor style. Conversions answer nothing
// for a value the property leaves alone.
struct PropertyPolicyBase
{
    int persistence = kStoredWhenNotDefault;
    int editorStyle = 0;
};

template<class E>
struct EnumPolicy : PropertyPolicyBase
{
    using Value = E;
    E defaultValue{};

    static const EnumLabelTable<E>& table() { return EnumLabelTable<E>::instance(); }
    String valueText(E value) const { return table().label(value); }
    std::optional<E> parse(const String& text) const { return table().value(text); }
    Variant toVariant(E value) const { return Variant(valueText(value)); }
    std::optional<E> fromVariant(const Variant& value) const
    {
        if (value.kind() == Variant::Kind::String || value.kind() == Variant::Kind::Utf8String)
            return table().value(value.toString());
        return static_cast<E>(value.toInt());
    }
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.value() == defaultValue;
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().comboBox;
        return make ? make(makeEditedValue<std::int64_t>(property), table().items(), parent, style) : nullptr;
    }
};

struct BoolPropertyPolicy : PropertyPolicyBase
{
    using Value = bool;

    String valueText(bool value) const { return value ? String("1") : String("0"); }
    // A truth word or an integer; BadStringConversion for anything else.
    std::optional<bool> parse(const String& text) const;
    Variant toVariant(bool value) const { return Variant(value); }
    std::optional<bool> fromVariant(const Variant& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.isLinked();
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int) const
    {
        const auto make = propertyEditorKit().checkBox;
        return make ? make(makeEditedValue<bool>(property), parent) : nullptr;
    }
};

// A base policy with a default value of its own.
template<class T, class Base>
struct PropertyPolicyWithDefault : Base
{
    T defaultValue{};

    template<class P>
    bool isDefault(const P& property) const
    {
        return property.value() == defaultValue;
    }
};

// The integer policies share the text forms of their base.
struct IntPolicyBase : PropertyPolicyBase
{
    int base = 10;
    bool hasDefault = false;
};

struct UnsignedIntPolicy : IntPolicyBase
{
    using Value = std::uint64_t;
    std::uint64_t defaultValue = 0;
    // The edit with a hexadecimal toggle.
    bool hexOption = false;

    String valueText(std::uint64_t value) const;
    // BadStringConversion for a text that is no integer in the base.
    std::optional<std::uint64_t> parse(const String& text) const;
    Variant toVariant(std::uint64_t value) const { return Variant(static_cast<std::uint32_t>(value)); }
    std::optional<std::uint64_t> fromVariant(const Variant& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return hasDefault && static_cast<std::uint64_t>(property.value()) == defaultValue;
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        using V = std::remove_cvref_t<decltype(property.value())>;
        const auto make = propertyEditorKit().unsignedEdit;
        if (!make)
            return nullptr;
        UnsignedEditorOptions options;
        options.base = base;
        options.hexOption = hexOption;
        // The editor refuses what the property's type would cut off.
        options.maximum = static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        options.readOnly = !property.isEditable();
        return make(makeEditedValue<std::uint64_t>(property), options, parent,
                    hexOption ? editorStyle : style);
    }
};

struct SignedIntPolicy : IntPolicyBase
{
    using Value = std::int64_t;
    std::int64_t defaultValue = 0;

    String valueText(std::int64_t value) const;
    // An empty text gives 0; BadStringConversion for a text that is no integer in the base.
    std::optional<std::int64_t> parse(const String& text) const;
    Variant toVariant(std::int64_t value) const { return Variant(static_cast<std::int32_t>(value)); }
    std::optional<std::int64_t> fromVariant(const Variant& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return hasDefault && static_cast<std::int64_t>(property.value()) == defaultValue;
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().signedEdit;
        return make ? make(makeEditedValue<std::int64_t>(property), base, parent, style) : nullptr;
    }
};

struct BoundedIntPolicy : PropertyPolicyBase
{
    using Value = std::int64_t;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0xFFFF;

    String valueText(std::int64_t value) const { return String::number(static_cast<long long>(value)); }
    // Any base the text marks, clamped to the bounds.
    std::optional<std::int64_t> parse(const String& text) const;
    Variant toVariant(std::int64_t value) const { return Variant(static_cast<std::int32_t>(value)); }
    std::optional<std::int64_t> fromVariant(const Variant& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.isLinked();
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().spinBox;
        return make ? make(makeEditedValue<std::int64_t>(property), minimum, maximum, parent, style)
                    : nullptr;
    }
};

struct StringPropertyPolicy : PropertyPolicyBase
{
    using Value = String;

    String valueText(const String& value) const { return value; }
    std::optional<String> parse(const String& text) const { return text; }
    Variant toVariant(const String& value) const { return Variant(value); }
    std::optional<String> fromVariant(const Variant& value) const { return value.toString(); }
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.isLinked();
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().textEdit;
        return make ? make(makeEditedValue<String>(property), parent, style) : nullptr;
    }
};

// A text shown, never edited.
struct ReadOnlyStringPolicy : StringPropertyPolicy
{
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().readOnlyText;
        return make ? make(makeEditedValue<String>(property), parent, style) : nullptr;
    }
};

// A folder, edited with a browse button outside grids and as plain text in a grid cell.
struct DirPolicy : StringPropertyPolicy
{
    String browseMessage;
    // Where browsing starts while the edit is empty.
    String startFolder;
    int dialogStyle = 0;

    template<class P>
    wxWindow* createEditor(Model* model, P& property, wxWindow* parent, int style) const
    {
        if (style == kPropertyEditorCellStyle)
            return StringPropertyPolicy::createEditor(model, property, parent, style);
        const auto make = propertyEditorKit().folderEdit;
        return make ? make(makeEditedValue<String>(property), {browseMessage, startFolder, dialogStyle},
                           parent, style)
                    : nullptr;
    }
};

// A file name, edited with a browse button.
struct FilenamePolicy : StringPropertyPolicy
{
    FileEditorOptions chooser;

    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().fileEdit;
        return make ? make(makeEditedValue<String>(property), chooser, parent, style) : nullptr;
    }
};

// A truth value chosen from "Yes" and "No".
struct YesNoPolicy : BoolPropertyPolicy
{
    String valueText(bool value) const { return value ? String("Yes") : String("No"); }
    std::optional<bool> parse(const String& text) const;
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().comboBox;
        return make ? make(makeEditedValue<std::int64_t>(property), {{0, "No"}, {1, "Yes"}}, parent, style)
                    : nullptr;
    }
};

} // namespace ulvo

// Enumerations of the user settings whose properties the settings dialog edits.
enum ColourMode : int
{
    ColourModeDefault = 0,
    ColourModeNone = 1,
    ColourModeGradient = 2,
};

enum EraseLogMode : int
{
    EraseLogAlwaysAsk = 0,
    EraseLogAlwaysErase = 1,
    EraseLogAlwaysKeep = 2,
};

enum EthernetToasterMode : int
{
    EthernetToasterLinkLocalOnly = 0,
    EthernetToasterAllIpAddresses = 1,
};

enum RangeMode : int
{
    RangeModeDefault = 0,
    RangeModePreferred = 1,
    RangeModeNone = 2,
    RangeModeAuto = 3,
    RangeModeFixed = 4,
    RangeModeUser = 5,
};

void fillEnumLabels(ulvo::EnumLabelTable<ColourMode>& table);
void fillEnumLabels(ulvo::EnumLabelTable<EraseLogMode>& table);
void fillEnumLabels(ulvo::EnumLabelTable<EthernetToasterMode>& table);
void fillEnumLabels(ulvo::EnumLabelTable<RangeMode>& table);

namespace ulvo
{

enum YesNoDefault : int
{
    YesNoDefaultNo = 0,
    YesNoDefaultYes = 1,
    YesNoDefaultDefault = 2,
};

void fillEnumLabels(EnumLabelTable<YesNoDefault>& table);

} // namespace ulvo
