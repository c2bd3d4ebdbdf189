#pragma once
// One place of the program's file namespace: a small virtual tree whose top, "Computer", holds
// the user's home, desktop and documents folders, the file system root and the mounted volumes;
// below each of those lies the real file system. An item remembers which of the top entries it
// was reached through, so the same folder can hang under Documents or under the file system.
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ulvo
{

class ShellNode
{
public:
    enum class Kind
    {
        Empty,
        Computer,
        Item,
    };

    ShellNode() = default;

    // The top of the namespace.
    static ShellNode computer();
    // An existing file or folder named by a path or a "file:" URL (white space trimmed), reached
    // through the mounted volume that holds it, else through the file system root. Empty when
    // the text names nothing that exists.
    static ShellNode fromParsingName(const String& text);
    // The existing child `name` of a folder node; for the computer, the top entry of that name.
    // Names with a separator, "." and ".." are refused: a child never leaves its folder.
    static ShellNode childByName(const ShellNode& parent, const String& name);
    // A child just read from its folder's listing, not looked up again; `name` must be plain.
    static ShellNode listedChild(const ShellNode& parent, const String& name);
    // The same from the child's full path, which the caller built from the folder's path and the
    // plain name: long listings build each path once.
    static ShellNode listedChildAt(const ShellNode& parent, String path);
    // The top entries: Home, Desktop, Documents, the file system root, then the mounted volumes;
    // missing folders and repeats of an earlier folder are left out.
    static std::vector<ShellNode> topEntries();

    bool setDesktop();
    void clear() { *this = ShellNode(); }

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isDesktop() const { return m_kind == Kind::Computer; }
    // Orders the computer before items and items by their file-system path; the route through
    // the top entries does not count, so two routes to one folder compare equal.
    int compare(const ShellNode& other) const;
    bool operator==(const ShellNode& other) const { return compare(other) == 0; }

    // The base name; a top entry its own label.
    String normalName() const;
    String inFolderName() const { return normalName(); }
    String editingName() const;
    String addressBarName() const { return normalName(); }
    // The file-system path; empty for the computer and the empty node.
    String displayPath() const { return m_kind == Kind::Item ? m_path : String(); }

    // The empty node counts as a folder, as the computer does; an item when it is (or links to)
    // a folder.
    bool isFolder() const;
    // An item that exists and is not a folder.
    bool isFile() const;
    // The folder one level up: the computer above a top entry, the empty node above the computer.
    ShellNode parentNode() const;
    bool isTopEntry() const { return m_kind == Kind::Item && m_route && m_path == m_route->path; }
    String anchorPath() const { return m_route ? m_route->path : String(); }

    // The folders directly inside a folder node, by name whatever the case (the computer's top
    // entries in their own order); dot folders only with `includeHidden`.
    std::vector<ShellNode> childFolders(bool includeHidden = false) const;

private:
    // The top entry an item was reached through; shared by every item below it.
    struct Route
    {
        String path;
        String name;
    };

    static ShellNode item(const String& path, std::shared_ptr<const Route> route);

    Kind m_kind = Kind::Empty;
    String m_path;
    std::shared_ptr<const Route> m_route;
};

} // namespace ulvo
