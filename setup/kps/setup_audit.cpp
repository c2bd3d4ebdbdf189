/*
 * Builds a directed graph of a logger setup and prints it as an HTML page with a Mermaid
 * flowchart. Sources, channels and log groups are added in that order, because the log groups
 * connect only to nodes that exist by then. `nodes` owns the nodes and fixes their print order,
 * while `byItem` finds them by setup item through weak pointers. Edges are shared by their two end
 * nodes and point back weakly, so the graph has no ownership cycles.
 */
#include "setup_audit.h"

#include "setup_class.h"
#include "setup_item.h"
#include "setup_kpsids.h"

#include "ulvo_fs_atomicfile.h"
#include "ulvo_settings.h"
#include "ulvo_stream.h"

#include <deque>

namespace ryn
{
namespace
{

// Opens the node's outline and its quoted label. The pair must match closingMark for the same
// shape: a Stadium node prints as ([" label "]), and an unknown shape falls back to the rounded
// box in both.
const char* openingMark(std::int32_t shape)
{
    switch (shape)
    {
    case LoggerSetupAuditNode::Stadium:
        return "([\"";
    case LoggerSetupAuditNode::Hexagon:
        return "{{\"";
    default:
        return "(\"";
    }
}

const char* closingMark(std::int32_t shape)
{
    switch (shape)
    {
    case LoggerSetupAuditNode::Stadium:
        return "\"])";
    case LoggerSetupAuditNode::Hexagon:
        return "\"}}";
    default:
        return "\")";
    }
}

std::string text(const ulvo::String& value)
{
    return ulvo::toUtf8(value);
}

// A key that is stored but empty counts as missing, so clearing a setting brings the default back.
std::string settingText(ulvo::ISettings& settings, const wchar_t* key, const char* fallback)
{
    const ulvo::Variant value = settings.valueForKey(key, ulvo::Variant(ulvo::fromUtf8(fallback)));
    const std::string read = text(value.toString());
    return read.empty() ? fallback : read;
}

// Breadth first through the class tree below the logger's sources.
void addSources(LoggerSetupAudit& audit, const kps::Item& sources)
{
    std::deque<kps::Item> queue;
    for (const std::uint16_t type : sources.childTypes())
        for (int i = 0; i < sources.childCount(type); ++i)
            if (const kps::Item child = sources.child(type, i); child.schemaClass())
                queue.push_back(child);
    // Parents leave the queue before their children, so an ancestor's node exists by the time a
    // descendant looks for it.
    while (!queue.empty())
    {
        const kps::Item item = queue.front();
        queue.pop_front();
        const kps::Class* itemClass = item.schemaClass();
        if (!itemClass)
            continue;
        // Items that fail this test get no node, but their children are still queued below.
        if (itemClass->loggingUnit || item.isAuditVisible())
        {
            // The edge comes from the nearest ancestor that has a node, so hidden levels are
            // bridged: with A shown, B hidden and C shown below B, the graph gets A --> C.
            const LoggerSetupAuditNodePtr node = audit.node(item.handle());
            for (kps::Item up = item.parent(); up; up = up.parent())
                if (const LoggerSetupAuditNodePtr above = audit.findNode(up.handle()))
                {
                    above->connectTo(node);
                    break;
                }
        }
        for (const kps::ClassCollectionPtr& collection : itemClass->collections)
        {
            if (!collection || !collection->itemClass)
                continue;
            const std::uint16_t type = collection->itemClass->itemType;
            for (int i = 0; i < item.childCount(type); ++i)
                if (const kps::Item child = item.child(type, i); child.schemaClass())
                    queue.push_back(child);
        }
    }
}

void addChannels(LoggerSetupAudit& audit, const kps::Item& logger)
{
    for (int i = 0; i < logger.childCount(kps::TID_CHANNEL); ++i)
    {
        const kps::Item channel = logger.child(kps::TID_CHANNEL, i);
        // Made even for a channel without inputs, which then stands alone in the chart.
        const LoggerSetupAuditNodePtr node = audit.node(channel.handle());
        // node() rather than findNode(): an input the source walk left out, or a channel later in
        // this loop, gets its node here. Two slots with the same input give one edge, as connectTo
        // drops the repeat.
        for (std::uint16_t slot = kps::REF_SLOT_FIRST_INPUT; slot <= kps::REF_SLOT_LAST_INPUT; ++slot)
            if (const kps::Item input = channel.reference(slot))
                audit.node(input.handle())->connectTo(node);
    }
}

void addLogGroups(LoggerSetupAudit& audit, const kps::Item& logger)
{
    for (int i = 0; i < logger.childCount(kps::TID_LOG_GROUP); ++i)
    {
        const kps::Item group = logger.child(kps::TID_LOG_GROUP, i);
        if (!group || group.childCount(kps::TID_SOURCE) == 0)
            continue;
        const LoggerSetupAuditNodePtr node = audit.node(group.handle());
        for (int k = 0; k < group.childCount(kps::TID_SOURCE); ++k)
        {
            // A logged item without a node adds no edge, so a group can appear unconnected.
            const kps::Item logged = group.child(kps::TID_SOURCE, k).reference(1);
            if (const LoggerSetupAuditNodePtr from = logged ? audit.findNode(logged.handle()) : nullptr)
                from->connectTo(node);
        }
    }
}

} // namespace

// The new edge goes into both nodes' lists, so `outgoing` here and `incoming` at the target stay
// in step. The node must be owned by a shared_ptr, otherwise weak_from_this() yields an empty
// `from`. The target must not be null.
void LoggerSetupAuditNode::connectTo(const std::shared_ptr<LoggerSetupAuditNode>& target)
{
    for (const LoggerSetupAuditEdgePtr& edge : outgoing)
        if (edge->to.lock() == target)
            return;
    auto edge = std::make_shared<LoggerSetupAuditEdge>();
    edge->from = weak_from_this();
    edge->to = target;
    outgoing.push_back(edge);
    target->incoming.push_back(edge);
}

// Each key falls back to its default on its own, so a setup that overrides the version has to
// override the integrity value too; a browser refuses a script whose digest differs.
AuditPageOptions AuditPageOptions::fromSettings(ulvo::ISettings& settings, bool dark)
{
    AuditPageOptions options;
    options.host = settingText(settings, L"audit/mermaid_host", kDefaultHost);
    options.version = settingText(settings, L"audit/mermaid_version", kDefaultVersion);
    options.integrity = settingText(settings, L"audit/mermaid_sri", kDefaultIntegrity);
    options.dark = dark;
    return options;
}

// Null both for an unknown item and for one whose node has been destroyed; node() then makes a new
// one and overwrites the stale entry.
LoggerSetupAuditNodePtr LoggerSetupAudit::findNode(BL5_Item item) const
{
    const auto found = byItem.find(item);
    return found == byItem.end() ? nullptr : found->second.lock();
}

LoggerSetupAuditNodePtr LoggerSetupAudit::node(BL5_Item item)
{
    if (LoggerSetupAuditNodePtr existing = findNode(item))
        return existing;
    auto created = std::make_shared<LoggerSetupAuditNode>();
    const std::uint16_t type = kps::Item(item).type();
    created->shape = type == kps::TID_LOG_GROUP ? LoggerSetupAuditNode::Hexagon
                     : type == kps::TID_CHANNEL ? LoggerSetupAuditNode::Stadium
                                                : LoggerSetupAuditNode::RoundedBox;
    created->label = ulvo::fromUtf8(kps::Item(item).utf8(kps::VID_NAME).c_str());
    // Numbered by the count before the node is added, so the first is N0 and the third N2. The ids
    // stay unique as long as nodes are not removed from the list.
    created->id = L"N" + ulvo::String::Format(L"%zu", nodes.size());
    created->item = item;
    nodes.push_back(created);
    byItem[item] = created;
    return created;
}

void LoggerSetupAudit::addLogger(const kps::Logger& logger)
{
    addSources(*this, logger.sourcesItem());
    addChannels(*this, logger);
    addLogGroups(*this, logger);
}

// Works byte by byte on UTF-8, which is sound because the replaced characters are ASCII and do not
// occur inside multibyte sequences.
std::string escapeAuditLabel(const std::string& label)
{
    std::string out;
    out.reserve(label.size());
    for (const char c : label)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            // Mermaid's own entity form; a plain quote would end the quoted label.
            out += "#quot;";
            break;
        // A line break would end the node's statement.
        case '\n':
        case '\r':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string LoggerSetupAudit::html(const AuditPageOptions& options) const
{
    const std::string base = "https://" + options.host + "/npm/mermaid@" + options.version + "/dist/";
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n";
    page += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + base +
            "mermaid.css\" crossorigin=\"anonymous\">\n";
    page += "<script src=\"" + base + "mermaid.min.js\" integrity=\"" + options.integrity +
            "\" crossorigin=\"anonymous\"></script>\n";
    page += "<script>mermaid.initialize({\n    startOnLoad:true,\n    maxTextSize: 100000,\n"
            "    maxEdges: 100000,\n    logLevel: 1,\n";
    if (options.dark)
        page += "    theme:\"dark\",\n";
    page += "});</script>\n</head>\n";
    page += options.dark ? "<body bgcolor=\"333\">\n" : "<body>\n";
    page += "<pre class=\"mermaid\">\ngraph LR;\n";
    for (const LoggerSetupAuditNodePtr& node : nodes)
    {
        const std::string id = text(node->id);
        page += "\t" + id + openingMark(node->shape) + escapeAuditLabel(text(node->label)) +
                closingMark(node->shape);
        // The first edge continues the line that declares the node, and each further one starts a
        // new line with the id alone: N0("a") --> N1, then N0 --> N2. A node without edges is just
        // its declaration.
        bool first = true;
        for (const LoggerSetupAuditEdgePtr& edge : node->outgoing)
        {
            const LoggerSetupAuditNodePtr to = edge->to.lock();
            if (!to)
                continue;
            if (!first)
                page += "\n\t" + id;
            page += " --> " + text(to->id);
            first = false;
        }
        page += "\n";
    }
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

void LoggerSetupAudit::writeHtml(ulvo::TStream& stream, const AuditPageOptions& options) const
{
    const std::string page = html(options);
    stream.write(page.data(), static_cast<std::int64_t>(page.size()));
}

// The page is complete before the file is opened, and commit runs only after a successful write,
// so a short write does not replace the target.
bool LoggerSetupAudit::writeHtmlFile(const ulvo::String& path, const AuditPageOptions& options) const
{
    const std::string page = html(options);
    ulvo::fs::AtomicFile file(path);
    return file.write(page.data(), page.size()) && file.commit(true);
}

} // namespace ryn
