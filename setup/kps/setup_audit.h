#pragma once
// The data flow of a setup as a graph: which inputs feed which channels and which log groups log
// them, written as an HTML page whose body is a Mermaid flowchart.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ulvo
{
class ISettings;
class TStream;
} // namespace ulvo

namespace ryn
{

namespace kps
{
class Logger;
}

class LoggerSetupAuditNode;

struct LoggerSetupAuditEdge
{
    ulvo::String label;
    std::weak_ptr<LoggerSetupAuditNode> from;
    std::weak_ptr<LoggerSetupAuditNode> to;
};
using LoggerSetupAuditEdgePtr = std::shared_ptr<LoggerSetupAuditEdge>;

class LoggerSetupAuditNode : public std::enable_shared_from_this<LoggerSetupAuditNode>
{
public:
    enum Shape : std::int32_t
    {
        RoundedBox = 1,
        Stadium = 2,
        Hexagon = 3,
    };

    // Nothing when an edge to the target is there already.
    void connectTo(const std::shared_ptr<LoggerSetupAuditNode>& target);

    std::int32_t shape = RoundedBox;
    ulvo::String label;
    ulvo::String id;
    std::vector<LoggerSetupAuditEdgePtr> outgoing;
    std::vector<LoggerSetupAuditEdgePtr> incoming;
    BL5_Item item = nullptr;
};
using LoggerSetupAuditNodePtr = std::shared_ptr<LoggerSetupAuditNode>;

// Where the page loads the flowchart library from. The version and its integrity value belong
// together: a new version needs the digest of its script.
struct AuditPageOptions
{
    static constexpr const char* kDefaultHost = "cdn.jsdelivr.net";
    static constexpr const char* kDefaultVersion = "11.9.0";
    static constexpr const char* kDefaultIntegrity =
        "sha384-UzWEhMP22MxNnr2bzqAdmtf1FDy5iKDUq6hLXJFLqC7dfGkc6W/hshbx9m71zyt5";

    // "audit/mermaid_host", "audit/mermaid_version" and "audit/mermaid_sri".
    static AuditPageOptions fromSettings(ulvo::ISettings& settings, bool dark);

    std::string host = kDefaultHost;
    std::string version = kDefaultVersion;
    std::string integrity = kDefaultIntegrity;
    bool dark = false;
};

class LoggerSetupAudit
{
public:
    // The item's node, made when missing.
    LoggerSetupAuditNodePtr node(BL5_Item item);
    LoggerSetupAuditNodePtr findNode(BL5_Item item) const;

    // Sources by the class tree, then channels with their inputs, then log groups.
    void addLogger(const kps::Logger& logger);

    void writeHtml(ulvo::TStream& stream, const AuditPageOptions& options) const;
    std::string html(const AuditPageOptions& options) const;
    // Through a temporary file renamed over the target; false when it cannot be written.
    bool writeHtmlFile(const ulvo::String& path, const AuditPageOptions& options) const;

    std::vector<LoggerSetupAuditNodePtr> nodes;
    std::unordered_map<BL5_Item, std::weak_ptr<LoggerSetupAuditNode>> byItem;
};

// Item names come from setup files: the page must show them, never run them.
std::string escapeAuditLabel(const std::string& label);

} // namespace ryn
