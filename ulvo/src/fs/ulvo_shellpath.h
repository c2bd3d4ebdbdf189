#pragma once
// A cheap, shareable name of one place of the file namespace (ulvo_shellnode.h): copies share
// one node, whose count is atomic so that paths may be handed to worker threads.
#include "ulvo_exception.h"
#include "ulvo_refcount.h"
#include "ulvo_shellnode.h"

#include <vector>

namespace ulvo
{

// A walk up the parents that did not reach the computer; the text names the walk.
class ShellException : public Exception
{
public:
    using Exception::Exception;
};

class ShellPathPrivate : public RCObject
{
public:
    explicit ShellPathPrivate(ShellNode node = {}) : node(std::move(node)) {}
    ShellNode node;
};

class ShellPath
{
public:
    // Walks up the parents give up after this many steps.
    static constexpr int kWalkLimit = 256;

    // The empty path.
    ShellPath();

    static ShellPath fromNode(const ShellNode& node);
    static ShellPath fromNode(ShellNode&& node);
    static ShellPath fromParsingName(const String& text);
    // As fromParsingName, except that a path inside the user's documents folder hangs under the
    // Documents entry.
    static ShellPath fromPath(const String& text);
    static ShellPath desktop();
    // There is no network neighbourhood here: always the empty path.
    static ShellPath network() { return {}; }
    static ShellPath getNetwork() { return network(); }

    // The empty path above the computer and above the empty path.
    ShellPath parent() const;
    bool isDesktop() const { return node().isDesktop(); }
    bool isValid() const { return !node().isEmpty(); }
    bool isFolder() const { return node().isFolder(); }
    bool isFile() const { return node().isFile(); }
    String displayPath() const { return node().displayPath(); }
    String normalName() const { return node().normalName(); }
    String inFolderName() const { return node().inFolderName(); }
    String addressBarName() const { return node().addressBarName(); }
    String editingName() const { return node().editingName(); }
    const ShellNode& node() const { return m_data->node; }
    const ShellNode& getNode() const { return node(); }

    // Steps up to the computer, which has depth 0. Throws ShellException beyond the walk limit.
    int getDepth() const;
    // This path and its parents, nearest first, without the computer; the computer itself gives
    // only itself. Throws ShellException beyond the walk limit.
    void getBreadCrumbsReversed(std::vector<ShellPath>& out) const;
    std::vector<ShellPath> getBreadCrumbs() const;
    // The in-folder names from the top entry down, joined by "/". Throws beyond the walk limit.
    String getDisplayPathAddressBar() const;

    // The existing child of that name; the empty path for a name with a separator, ".", ".." or
    // a missing child.
    ShellPath getChild(const String& name) const;
    ShellPath childByName(const String& name) const { return getChild(name); }
    // This place reached through `base` instead: the empty path when no crumb of this path has
    // the base's file-system path or a step below it is missing.
    ShellPath reroot(const ShellPath& base) const;

    friend bool operator==(const ShellPath& a, const ShellPath& b)
    {
        return a.m_data == b.m_data || a.node() == b.node();
    }

private:
    explicit ShellPath(ShellNode node);

    RCPtr<ShellPathPrivate> m_data;
};

} // namespace ulvo
