#include "ulvo_gui_helpids.h"

#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <wx/window.h>

#include <vector>

namespace ulvo
{

wxDEFINE_EVENT(ulvoEVT_GET_HELP_ID, GetHelpIdEvent);

namespace
{

enum class HelpTag
{
    Unknown,
    Title,
    Tip,
    Status,
    Help,
    Context,
};

HelpTag helpTagOf(const String& name)
{
    if (name == "title")
        return HelpTag::Title;
    if (name == "tip")
        return HelpTag::Tip;
    if (name == "status")
        return HelpTag::Status;
    if (name == "help")
        return HelpTag::Help;
    if (name == "context")
        return HelpTag::Context;
    return HelpTag::Unknown;
}

bool truthValue(const String& text)
{
    const String lower = text.Lower();
    return !(lower == "false" || lower == "0" || lower == "no" || lower == "off");
}

// Text nodes joined; a "br" is a line break, other elements give their own text.
void appendPlainText(const DomComposite& element, String& out)
{
    for (const DomChild& child : element.children())
    {
        if (const DomText* text = child->asText())
            out += text->text();
        else if (const DomElement* nested = child->asElement())
        {
            if (nested->hasName("br"))
                out += "\n";
            else
                appendPlainText(*nested, out);
        }
    }
}

void translateDirectText(DomElement& element)
{
    for (const DomChild& child : element.children())
    {
        if (DomText* text = child->asText())
            text->setText(translate(text->text()));
    }
}

int contextNumber(const String& text)
{
    long value = 0;
    return String(text).Trim().Trim(false).ToLong(&value) ? static_cast<int>(value) : 0;
}

HelpIdData readItem(DomElement& item, const std::string& id, bool translated)
{
    HelpIdData data;
    data.id = id;
    for (const DomChild& child : item.children())
    {
        DomElement* field = child->asElement();
        if (field == nullptr)
            continue;
        const HelpTag tag = helpTagOf(field->name());
        if (tag == HelpTag::Unknown)
            continue;
        if (translated)
            translateDirectText(*field);
        String text;
        switch (tag)
        {
        case HelpTag::Title:
            appendPlainText(*field, data.title);
            break;
        case HelpTag::Tip:
            appendPlainText(*field, data.tip);
            break;
        case HelpTag::Status:
            appendPlainText(*field, data.status);
            break;
        case HelpTag::Help:
            DomXmlFormat().contentToText(*field, data.help);
            break;
        case HelpTag::Context:
            appendPlainText(*field, text);
            data.context = contextNumber(text);
            break;
        case HelpTag::Unknown:
            break;
        }
    }
    return data;
}

void mergeItem(HelpMap& map, HelpIdData&& item)
{
    const auto found = map.find(item.id);
    if (found == map.end())
    {
        map.emplace(item.id, std::move(item));
        return;
    }
    HelpIdData& stored = found->second;
    for (auto field : {&HelpIdData::title, &HelpIdData::tip, &HelpIdData::status, &HelpIdData::help})
    {
        if (!(item.*field).empty())
            stored.*field = std::move(item.*field);
    }
    if (item.context >= 0)
        stored.context = item.context;
}

const DomElement* findResources(const Dom& document)
{
    for (const DomChild& child : document.document().children())
    {
        const DomElement* element = child->asElement();
        if (element == nullptr)
            continue;
        if (element->hasName("resources"))
            return element;
        if (const DomElement* nested = element->firstChildElement("resources"))
            return nested;
    }
    return nullptr;
}

} // namespace

HelpIdNotFoundException::HelpIdNotFoundException(const std::string& id)
    : Exception(translate("Help ID not found: %0").arg(fromUtf8(id.c_str())))
{
}

GetHelpIdEvent::GetHelpIdEvent(int id) : wxEvent(id, ulvoEVT_GET_HELP_ID) {}

HelpMap& helpMap()
{
    static HelpMap map;
    return map;
}

void loadHelpXml(HelpMap& map, const std::string& bytes)
{
    RCPtr<Dom> document(new Dom());
    const DomXmlParseResult result = document->parse(fromUtf8(bytes.c_str()));
    if (!result.ok)
        throw Exception(
            translate("Failed to parse help xml line %0 col %1").arg(result.line).arg(result.column));
    const DomElement* resources = findResources(*document);
    if (resources == nullptr)
        throw Exception(translate("Failed to parse help xml: resources section not found"));
    bool hasTranslate = false;
    const String& translateText = resources->attribute("translate", &hasTranslate);
    const bool translated = !hasTranslate || truthValue(translateText);

    // Read whole before merging, so a broken file changes nothing.
    std::vector<HelpIdData> items;
    for (const DomChild& child : resources->children())
    {
        DomElement* item = child->asElement();
        if (item == nullptr || !item->hasName("item"))
            continue;
        bool hasId = false;
        const String& id = item->attribute("id", &hasId);
        if (!hasId)
            throw Exception(translate("Help system parse error: <item> is missing id attibute"));
        items.push_back(readItem(*item, toUtf8(id), translated));
    }
    for (HelpIdData& item : items)
        mergeItem(map, std::move(item));
}

void loadProgramHelp(HelpMap& map, const std::string& builtIn, const String& programFile)
{
    if (!builtIn.empty())
        loadHelpXml(map, builtIn);
    // Only beside the installed program: a file in whatever folder the program was started from
    // must not replace its texts.
    if (programFile.empty())
        return;
    const String path = fs::join(fs::parentPath(programFile), "help.xml");
    if (!fs::isRegularFile(path))
        return;
    const std::string bytes = fs::readTextFile(path);
    if (bytes.empty())
        return;
    try
    {
        loadHelpXml(map, bytes);
    }
    catch (const Exception& error)
    {
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Error, "Ignoring help file " + toUtf8(path) + ": ",
                          error.message());
    }
}

HelpIdData& findHelpId(const std::string& id)
{
    HelpMap& map = helpMap();
    const auto found = map.find(id);
    if (found == map.end())
        throw HelpIdNotFoundException(id);
    return found->second;
}

HelpIdData& helpIdData(const std::string& id)
{
    HelpIdData& data = helpMap()[id];
    if (data.id.empty())
        data.id = id;
    return data;
}

void AssignHelpId(const HelpIdData& data, wxWindow* window)
{
    if (window == nullptr)
        return;
    window->SetToolTip(data.tip);
    if (!data.title.empty())
        window->SetLabel(data.title);
    const std::string id = data.id;
    window->Bind(ulvoEVT_GET_HELP_ID, [id](GetHelpIdEvent& event) { event.helpId = id; });
}

void AssignHelpId(const std::string& id, wxWindow* window)
{
    if (window != nullptr)
        AssignHelpId(findHelpId(id), window);
}

void applyHelpToAction(const HelpIdData& data, gui::wx::Action& action)
{
    action.setMenuHelp(data.tip);
    action.setDescription(data.status);
    action.setName(fromUtf8(data.id.c_str()));
    action.setHelpId(data.id);
}

} // namespace ulvo
