/*
 * Builds the report as one HTML string. The setup overload turns the listed names and their
 * checked state into a predicate; the general overload uses it to sort the outputs into CAN,
 * serial and internal lists, which ReportWriter turns into tables. Raw CAN fields are the leaves
 * of an output's source tree, derived rows its inner nodes. The lists hold pointers into the
 * caller's outputs, so these must stay in place until the report is done.
 */
#include "px10pages_report.h"

#include "px10pages_channelmodel.h"

#include "px10_legacysetup.h"

#include "ulvo_domxml.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ryn
{

namespace
{

using Output = Px10ChannelInfo;
using Outputs = std::vector<const Output*>;

// Appends each piece in turn, as the report is written.
struct Html
{
    // A reference, so that several Html objects can append to one string in the order of the
    // calls.
    ulvo::String& text;
    Html& operator<<(const ulvo::String& piece)
    {
        text += piece;
        return *this;
    }
    Html& operator<<(const wchar_t* piece)
    {
        text += piece;
        return *this;
    }
};

constexpr const wchar_t* kTable = L"<table border=\"0\" cellspacing=\"5\" width=\"100%\">";
constexpr std::uint32_t kCanIdBits = 0x1FFFFFFF;

// Most names need no escaping; the writer's escape is the slow path.
bool isPlainText(const ulvo::String& text)
{
    // Empty text is plain and leaves here before its first character is read as a letter. A
    // leading or trailing space sends the text to the escape.
    if (text.empty() || text[0] == L' ' || text.Last() == L' ')
        return text.empty();
    wchar_t previous = 0;
    for (const wchar_t c : text)
    {
        // Control and non-ASCII characters, markup characters and the second space of a run need
        // the escape: one space between two words passes, two do not.
        if (c < 0x20 || c > 0x7E || c == L'&' || c == L'<' || c == L'>' || (c == L' ' && previous == L' '))
            return false;
        previous = c;
    }
    return true;
}

// Names come from fragment files: any "<" or "&" in them must not become markup.
ulvo::String escaped(const ulvo::String& text)
{
    if (isPlainText(text))
        return text;
    ulvo::String html = ulvo::DomXmlFormat::escapeXmlText(text);
    // Quotes need no entity in element text, and escaped names are put only there. A name written
    // into an attribute would need these entities kept.
    html.Replace(L"&apos;", L"'");
    html.Replace(L"&quot;", L"\"");
    // The writer marks each further space of a run; HTML would fold it away.
    html.Replace(L"&#x20;", L"&nbsp;");
    return html;
}

// Walks the source tree depth first and collects its leaves. If A is made from B and C, and C from
// D, the result is B, D. An output without sources yields itself. Duplicates stay in; messages()
// removes them.
void collectRawFields(const Output& output, Outputs& fields)
{
    if (output.sources.empty())
    {
        fields.push_back(&output);
        return;
    }
    for (const Output& input : output.sources)
        collectRawFields(input, fields);
}

// The counterpart of collectRawFields(): it takes the outputs that do have sources, each before
// its inputs. In the same example the result is A, C. An output without sources adds nothing.
void collectDerived(const Output& output, Outputs& derived)
{
    if (output.sources.empty())
        return;
    derived.push_back(&output);
    for (const Output& input : output.sources)
        collectDerived(input, derived);
}

// The order decides: a nonzero bitmask wins over the flags, and among the flags the first one
// tested gives the name.
ulvo::String kindName(const LogSensorInfo& sensor)
{
    if (sensor.bitmask != 0)
        return L"Bitmask";
    if (sensor.flags & LogSensorInfo::kKindIntegrator)
        return L"Integrator";
    if (sensor.flags & LogSensorInfo::kKindFunctionText)
        return L"FunctionText";
    if (sensor.flags & LogSensorInfo::kKindEcuString)
        return L"ECUString";
    if (sensor.flags & LogSensorInfo::kKindBitString)
        return L"BitString";
    return L"Unknown";
}

// Writes the function with the names of the output's own inputs, in source order, on a copy of the
// tokens so that the catalogue's sensor stays unchanged. The stored function text serves when
// there are no tokens or the script cannot be written. The sensor must not be null; scalingText()
// checks that first.
ulvo::String mathsText(const Output& output)
{
    const LogSensorInfo& sensor = *output.sensor;
    if (!sensor.mathTokens.hasTokens())
        return sensor.mathFunction;
    MathTokenList tokens = sensor.mathTokens;
    tokens.inputNames.clear();
    for (const Output& input : output.sources)
        tokens.inputNames.push_back(input.name);
    try
    {
        ulvo::String text;
        tokens.toScript(text);
        return text;
    }
    catch (const ulvo::Exception&)
    {
        return sensor.mathFunction;
    }
}

ulvo::String scalingText(const Output& output)
{
    // Only the first source is named here; an output without sources shows 'v' in its place.
    const ulvo::String source =
        L"'" + (output.sources.empty() ? ulvo::String(L"v") : output.sources.front().name) + L"'";
    if (!output.sensor)
        return escaped(source) + L" -> {Unknown}";
    const LogSensorInfo& sensor = *output.sensor;
    if (sensor.flags & LogSensorInfo::kKindTable)
        return escaped(source + ulvo::translate(" -> {Function Table}"));
    if (sensor.flags & LogSensorInfo::kKindMaths)
        return escaped(mathsText(output));
    if (sensor.flags & (LogSensorInfo::kKindScalar | LogSensorInfo::kKindBitmask))
    {
        // A scaling text "x*2" on a source called Gear reads 'Gear'*2. With a bitmask the formula
        // is put in brackets first, so that the mask clearly applies to the scaled result.
        ulvo::String formula = sensor.scaling.toString();
        formula.Replace(L"x", source);
        if (sensor.bitmask != 0)
            formula = L"(" + formula + L") & 0x" + ulvo::String::hex(sensor.bitmask);
        return escaped(formula);
    }
    return escaped(source + L" -> {" + kindName(sensor) + L"}");
}

class ReportWriter
{
public:
    // The row texts are translated once for the whole report.
    explicit ReportWriter(ulvo::String& html)
        : m_html{html}, m_byte(ulvo::translate("Byte %1")), m_word(ulvo::translate("Word %1")),
          m_yes(ulvo::translate("Yes")), m_no(ulvo::translate("No"))
    {
    }

    // Reduces the outputs to their raw fields, keeps one field per name and writes one table per
    // CAN id. The map puts the messages in ascending order of id.
    void messages(const Outputs& canList)
    {
        Outputs fields;
        for (const Output* output : canList)
            collectRawFields(*output, fields);
        // std::unique drops only neighbours, so equal names must be brought together first. The
        // stable sort lets the field collected first survive.
        std::stable_sort(fields.begin(), fields.end(),
                         [](const Output* a, const Output* b) { return a->name.compare(b->name) < 0; });
        fields.erase(std::unique(fields.begin(), fields.end(),
                                 [](const Output* a, const Output* b) { return a->name == b->name; }),
                     fields.end());
        std::map<std::uint32_t, Outputs> groups;
        // Fields with id 0 belong to no message table and are left out.
        for (const Output* field : fields)
            if (field->canId != 0)
                groups[field->canId].push_back(field);
        for (auto& [id, group] : groups)
            message(id, group);
    }

    // An input shared by several outputs is collected once for each of them. The set lets only the
    // first row of a name through, while the rows keep the order of collection.
    void derivedTable(const Outputs& list)
    {
        Outputs derived;
        for (const Output* output : list)
            collectDerived(*output, derived);
        std::set<ulvo::String> seen;
        m_html << kTable
               << L"<thead><tr bgcolor=\"#EEEEEE\"><td>Output</td><td>Source / Scaling</td></tr></thead>";
        for (const Output* output : derived)
            if (seen.insert(output->name).second)
                m_html << L"<tr><td><b>" << escaped(output->name) << L"</b></td><td>" << scalingText(*output)
                       << L"</td></tr>";
        m_html << L"</table>";
    }

    void internalTable(const Outputs& list)
    {
        m_html << ulvo::translate("<b>Logged Internal Channels</b>") << kTable
               << L"<thead><tr bgcolor=\"#EEEEEE\"><td>Output</td></tr></thead>";
        for (const Output* output : list)
            m_html << L"<tr><td>" << escaped(output->name) << L"</td></tr>";
        m_html << L"</table><p><br/></p>";
    }

private:
    void message(std::uint32_t id, Outputs& group)
    {
        // The group arrives in name order, which the stable sort keeps for fields that start at
        // the same byte.
        std::stable_sort(group.begin(), group.end(),
                         [](const Output* a, const Output* b) { return a->firstByte < b->firstByte; });
        // Only the low 29 bits, the length of an extended CAN id, are shown: 0x80000123 appears as
        // 123. The groups are keyed by the full value, so ids that differ only above these bits
        // get separate tables.
        m_html << L"<p><b>" << ulvo::translate("CAN Message: 0x%0").arg(ulvo::String::hex(id & kCanIdBits))
               << L"</b>" << kTable
               << L"<thead><tr bgcolor=\"#EEEEEE\"><td>Byte/Word</td><td>Name</td><td>Big "
                  L"Endian?</td></tr></thead>";
        for (const Output* field : group)
            m_html << L"<tr><td>" << positionText(*field) << L"</td><td>" << escaped(field->name)
                   << L"</td><td>" << ulvo::translate(field->littleEndian ? "No" : "Yes") << L"</td></tr>";
        m_html << L"</table></p><p><br/></p>";
    }

    // Positions count from one. A single byte at offset 0 is Byte 1; a two-byte field at offset 4
    // is Word 3, from 4 / 2 + 1. Any length other than one byte is given as a word.
    ulvo::String positionText(const Output& field) const
    {
        if (field.byteCount == 1)
            return m_byte.arg(field.firstByte + 1);
        return m_word.arg(field.firstByte / 2 + 1);
    }

    Html m_html;
    const ulvo::String m_byte;
    const ulvo::String m_word;
    const ulvo::String m_yes;
    const ulvo::String m_no;
};

// Without a base setup a new setup has no channels at all: say where base setups come from.
ulvo::String nothingLoggedText(LegacySetup& setup)
{
    if (setup.mainSlot().hasDocument())
        return ulvo::translate("No channels are logged: tick them on the Logged Channels page.");
    ulvo::String folders;
    for (const ulvo::String& folder : LegacySetup::mainFragmentFolders())
        folders += (folders.empty() ? L"" : L", ") + folder;
    return ulvo::translate("No channels are logged: the setup has no base PX10 setup to take them from. "
                           "Choose a PX10 Setup on the PX10/Comms page; base setups are the \"*.px10df\" "
                           "files in %0.")
        .arg(folders);
}

} // namespace

ulvo::String px10ConfigurationReport(const std::vector<Px10ChannelInfo>& outputs,
                                     const std::function<bool(const Px10ChannelInfo&)>& reported,
                                     const Px10ReportSources& sources)
{
    Outputs canList;
    Outputs serialList;
    Outputs internalList;
    for (const Output& output : outputs)
    {
        if (!reported(output))
            continue;
        // CAN is tested before serial, so an output with both sources is listed under CAN only.
        // One with neither counts as a channel of the logger itself.
        if (output.canSource)
            canList.push_back(&output);
        else if (output.serialSource)
            serialList.push_back(&output);
        else
            internalList.push_back(&output);
    }
    ulvo::String text;
    // The writer and html both append to text, so the sections stand in the order of the calls
    // below.
    ReportWriter writer(text);
    Html html{text};
    html << L"<html><head><style type=\"text/css\">*{font-family:sans-serif;}</style></head><body>"
         << ulvo::translate("<h2>PX10 Configuration Information</h2>");
    if (!sources.mainCan.empty())
        html << L"<p><b>" << ulvo::translate("Main CAN: %1<br />").arg(escaped(sources.mainCan))
             << L"</b></p>";
    // Needs no check for an empty list: without fields there are no groups, and nothing is
    // written.
    writer.messages(canList);
    if (!canList.empty())
    {
        html << ulvo::translate("<b>CAN Derived Outputs</b>");
        writer.derivedTable(canList);
        html << L"<p><br/></p>";
    }
    if (!serialList.empty())
    {
        html << L"<b>" << escaped(sources.serial) << L"</b></br>";
        writer.derivedTable(serialList);
        html << L"<p><br/></p>";
    }
    if (!internalList.empty())
        writer.internalTable(internalList);
    if (canList.empty() && serialList.empty() && internalList.empty() && !sources.nothingLogged.empty())
        html << L"<p>" << escaped(sources.nothingLogged) << L"</p>";
    html << L"</body></html>";
    return text;
}

// Joins two conditions, a channel entry in the setup and a tick in the matrix, and passes them on
// as the predicate of the general overload.
ulvo::String px10ConfigurationReport(LegacySetup& setup, const SetupPX10ChannelModel& logged)
{
    // One look-up a output: a setup may list thousands of channels.
    const auto view = [](const ulvo::String& text)
    { return std::wstring_view(text.wc_str(), text.length()); };
    // The set holds views and no copies, so the channel names must stay unchanged until the report
    // has been built.
    std::unordered_set<std::wstring_view> listed;
    for (const Px10Channel& channel : setup.channels())
        listed.insert(view(channel.fullName));
    const auto reported = [&](const Px10ChannelInfo& output)
    { return listed.contains(view(output.name)) && logged.isChecked(output.name); };
    return px10ConfigurationReport(setup.catalogue(), reported,
                                   {setup.canSlot().name, setup.serialSlot().name, nothingLoggedText(setup)});
}

} // namespace ryn
