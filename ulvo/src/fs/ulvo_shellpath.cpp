/*
 * Wraps nodes in counted, shared objects and builds the longer walks from two single steps, parent
 * and getChild. Both return a new path and leave the old one alone. Walks upwards end at the
 * computer or throw at the limit; walks downwards look up each name and stop at the first that is
 * missing.
 */
#include "ulvo_shellpath.h"

#include "ulvo_fs_path.h"

#include "os/xdg.h"

#include <algorithm>

namespace ulvo
{

// Even the empty path gets a node object, so node() has something to read.
ShellPath::ShellPath() : m_data(new ShellPathPrivate) {}

ShellPath::ShellPath(ShellNode node) : m_data(new ShellPathPrivate(std::move(node))) {}

ShellPath ShellPath::fromNode(const ShellNode& node)
{
    return ShellPath(node);
}

ShellPath ShellPath::fromNode(ShellNode&& node)
{
    return ShellPath(std::move(node));
}

ShellPath ShellPath::fromParsingName(const String& text)
{
    return ShellPath(ShellNode::fromParsingName(text));
}

ShellPath ShellPath::fromPath(const String& text)
{
    const ShellPath parsed = fromParsingName(text);
    const String path = parsed.displayPath();
    const String documents = fromUtf8(platform::userDir("XDG_DOCUMENTS_DIR").c_str());
    // Found by the folder's own last name, the label topEntryList gives it. If there is no such
    // entry, `folder` is empty and the parsed path is returned.
    const ShellPath documentsItem = desktop().getChild(fs::fileName(fs::absolutePath(documents)));
    const String folder = documentsItem.displayPath();
    // The added "/" keeps a sibling such as "Documents2" out.
    if (path.empty() || folder.empty() || !(path == folder || path.StartsWith(folder + L"/")))
        return parsed;
    // Down from the Documents entry, one name at a time.
    ShellPath step = documentsItem;
    // Starts with the separator, as in "/a/b", hence the test for empty names below. For the
    // Documents folder itself nothing is left, and its entry is returned.
    const String rest = path.Mid(folder.length());
    std::vector<String> names;
    String::split(names, rest, L'/', false);
    for (const String& name : names)
    {
        if (name.empty())
            continue;
        step = step.getChild(name);
        if (!step.isValid())
            return parsed;
    }
    return step;
}

ShellPath ShellPath::desktop()
{
    return ShellPath(ShellNode::computer());
}

ShellPath ShellPath::parent() const
{
    return ShellPath(node().parentNode());
}

// Depth follows the route: "/home/u" is 1 as the Home entry but 3 through the root, by way of
// "/home" and "/". The empty path throws, since its parent is empty again and the computer is
// never reached.
int ShellPath::getDepth() const
{
    ShellPath step = *this;
    for (int depth = 0; depth < kWalkLimit; ++depth)
    {
        if (step.isDesktop())
            return depth;
        step = step.parent();
    }
    throw ShellException(L"ShellPath::getDepth");
}

// Appends to `out` without clearing it. The empty path adds nothing.
void ShellPath::getBreadCrumbsReversed(std::vector<ShellPath>& out) const
{
    if (isDesktop())
    {
        out.push_back(*this);
        return;
    }
    ShellPath step = *this;
    for (int steps = 0; steps < kWalkLimit; ++steps)
    {
        if (step.isDesktop() || !step.isValid())
            return;
        out.push_back(step);
        step = step.parent();
    }
    throw ShellException(L"ShellPath::getBreadCrumbsReversed");
}

std::vector<ShellPath> ShellPath::getBreadCrumbs() const
{
    std::vector<ShellPath> crumbs;
    getBreadCrumbsReversed(crumbs);
    std::reverse(crumbs.begin(), crumbs.end());
    return crumbs;
}

String ShellPath::getDisplayPathAddressBar() const
{
    String text = inFolderName();
    ShellPath step = parent();
    for (int steps = 0; steps < kWalkLimit; ++steps)
    {
        if (step.isDesktop() || !step.isValid())
            return text;
        // Built from the right: "b", then "a/b", then "Documents/a/b".
        text = step.inFolderName() + L"/" + text;
        step = step.parent();
    }
    throw ShellException(L"ShellPath::getDisplayPathAddressBar");
}

ShellPath ShellPath::getChild(const String& name) const
{
    return ShellPath(ShellNode::childByName(node(), name));
}

ShellPath ShellPath::reroot(const ShellPath& base) const
{
    const String basePath = base.displayPath();
    if (basePath.empty())
        return {};
    std::vector<ShellPath> crumbs;
    getBreadCrumbsReversed(crumbs);
    const auto match = std::find_if(crumbs.begin(), crumbs.end(),
                                    [&](const ShellPath& crumb) { return crumb.displayPath() == basePath; });
    if (match == crumbs.end())
        return {};
    ShellPath step = base;
    // The crumbs run from the item upwards: walk back down from just below the match.
    for (auto it = std::make_reverse_iterator(match); it != crumbs.rend(); ++it)
    {
        // Only the last crumb can be a top entry with a label, and it is never among these, so the
        // names are real file names.
        step = step.getChild(it->normalName());
        if (!step.isValid())
            return {};
    }
    return step;
}

} // namespace ulvo
