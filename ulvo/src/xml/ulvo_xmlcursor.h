#pragma once
// A position in a document tree for walking it by element names. Each level remembers where the
// last search for each name stopped, so entering the same name again (after leaving it) visits
// the next element of that name.
#include "ulvo_dom.h"

#include <utility>
#include <vector>

namespace ulvo
{

struct DomCursorLevel
{
    using Position = DomComposite::ChildIterator;

    // Moves on to the first child element named `name` after where the last search for that
    // name stopped; at the end of the children when there is none.
    bool findNext(const String& name);
    bool findNext(const wchar_t* name, std::size_t length);
    Position end() const { return parent->children().end(); }

    DomComposite* parent = nullptr;
    // For each name searched: the first element found by it, which carries the name without a
    // copy of it, and where the last search stopped.
    std::vector<std::pair<const DomElement*, Position>> nameCache;
    Position position;
    // Every element before it was found by a search, so its name is in the cache: a name that is
    // not has no element there, and one read in document order is found at once.
    Position searched;
};

class DomCursor
{
public:
    // One level over the document's root, positioned on the document node.
    void reset(Dom& document);

    // The node at the active level's position; null when there is none.
    DomNode* current() const
    {
        if (m_depth == 0)
            return nullptr;
        const DomCursorLevel& level = m_levels[m_active];
        return level.position == level.end() ? nullptr : level.position->get();
    }

    // Drops the cached deeper level and, when the current node is a composite, enters its
    // children at the first one. True when a level was entered.
    bool descend();
    // As descend, positioned on the last child; only when there are children.
    bool descendToLast();
    // Enters the current node's children (again, with the remembered searches, when they were
    // left last) and moves to the next element named `name`.
    bool findChild(const String& name);
    bool findChild(const wchar_t* name, std::size_t length);
    // Enters the current node's children at the first one, or, when they were left last, moves
    // on to the node after the one left. True when positioned on a node.
    bool nextChild();
    // Back to the parent's level; the level left stays cached. Nothing happens at the top.
    void up();
    // descend, then the first element named `name`.
    bool descendAndFind(const String& name);

    // The composite whose children the active level walks; null at the top level.
    DomComposite* enteredElement() const;
    // Both without a current node, or both on the same node.
    bool samePosition(const DomCursor& other) const;
    void assign(const DomCursor& other) { *this = other; }

    // Appends the node as the last child of the current composite and moves onto it. The node is
    // destroyed, and null returned, when there is no current composite.
    DomNode* appendChild(std::unique_ptr<DomNode> node);

    bool hasAttribute(const String& name) const;
    bool hasChildElement(const String& name) const;

private:
    bool hasCachedLevel() const { return m_depth > m_active + 1; }
    void dropCachedLevels() { dropLevelsFrom(m_active + 1); }
    void dropLevelsFrom(std::size_t count);
    DomComposite* currentComposite() const;
    void enter(DomComposite& composite, DomCursorLevel::Position position);

    // The first m_depth are the levels; dropped ones stay behind with their emptied name caches,
    // since a walk enters and leaves levels all the time and a new cache each cost an allocation.
    std::vector<DomCursorLevel> m_levels;
    std::size_t m_depth = 0;
    std::size_t m_active = 0;
};

} // namespace ulvo
