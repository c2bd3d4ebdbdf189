/*
 * Walks a document tree by keeping a stack of levels, each with a position in one composite's
 * children. Going up leaves the level just left in place below the active one, and entering the
 * same node's children again resumes it with its position and remembered searches. At most one
 * such level is kept, and a fresh descent discards it. A reset must come first: until then there
 * is no level and the moves do nothing.
 */
#include "ulvo_xmlcursor.h"

#include <algorithm>

namespace ulvo
{

bool DomCursorLevel::findNext(const String& name)
{
    return findNext(name.wc_str(), name.length());
}

// The search starts after the last hit for a known name, and at `searched` for a new one. With
// children a, b, a, looking for "a" twice gives the first and the third, and "b" is still found
// afterwards.
bool DomCursorLevel::findNext(const wchar_t* name, std::size_t length)
{
    auto cached =
        std::find_if(nameCache.begin(), nameCache.end(),
                     [name, length](const auto& entry) { return entry.first->hasName(name, length); });
    Position from = searched;
    if (cached != nameCache.end())
    {
        // A name that ran out stays exhausted for as long as the level lives. The check also keeps
        // std::next from being applied to the end.
        if (cached->second == end())
        {
            position = end();
            return false;
        }
        from = std::next(cached->second);
    }
    position = std::find_if(from, end(),
                            [name, length](const DomChild& child)
                            {
                                const DomElement* element = child->asElement();
                                return element != nullptr && element->hasName(name, length);
                            });
    if (cached != nameCache.end())
        cached->second = position;
    else if (position != end())
        nameCache.emplace_back((*position)->asElement(), position);
    if (position == end())
        return false;
    // Nodes that are not elements can be passed freely, but the walk stops at an element no search
    // has found yet, because a first search for its name must still reach it.
    while (searched != position && searched != end() && (*searched)->asElement() == nullptr)
        ++searched;
    if (searched == position)
        ++searched;
    return true;
}

void DomCursor::reset(Dom& document)
{
    // The depth must be 0 before enter, which leaves the active index alone only for the first
    // level.
    dropLevelsFrom(0);
    m_active = 0;
    enter(document.root(), document.root().children().begin());
}

DomComposite* DomCursor::currentComposite() const
{
    DomNode* node = current();
    return node != nullptr ? node->asComposite() : nullptr;
}

void DomCursor::dropLevelsFrom(std::size_t count)
{
    // The caches must go with their levels, as their iterators belong to the children of the
    // composite that was left.
    for (; m_depth > count; --m_depth)
        m_levels[m_depth - 1].nameCache.clear();
}

// Callers drop the cached level first, so that the new level lands directly below the active one.
void DomCursor::enter(DomComposite& composite, DomCursorLevel::Position position)
{
    if (m_depth == m_levels.size())
        m_levels.emplace_back();
    DomCursorLevel& level = m_levels[m_depth];
    level.parent = &composite;
    level.position = position;
    level.searched = composite.children().begin();
    if (m_depth != 0)
        ++m_active;
    ++m_depth;
}

bool DomCursor::descend()
{
    if (m_depth == 0)
        return false;
    dropCachedLevels();
    DomComposite* composite = currentComposite();
    if (composite == nullptr)
        return false;
    // A composite without children is entered as well; the result is true and there is no current
    // node.
    enter(*composite, composite->children().begin());
    return true;
}

bool DomCursor::descendToLast()
{
    if (m_depth == 0)
        return false;
    dropCachedLevels();
    DomComposite* composite = currentComposite();
    if (composite == nullptr || !composite->hasChildren())
        return false;
    enter(*composite, std::prev(composite->children().end()));
    return true;
}

bool DomCursor::findChild(const String& name)
{
    return findChild(name.wc_str(), name.length());
}

// After a search that finds nothing, the cursor stays inside the entered level without a current
// node, so up is still needed. If the node could not be entered, it has not moved.
bool DomCursor::findChild(const wchar_t* name, std::size_t length)
{
    if (hasCachedLevel())
        ++m_active;
    else if (!descend())
        return false;
    dropCachedLevels();
    return m_levels[m_active].findNext(name, length);
}

bool DomCursor::nextChild()
{
    if (!hasCachedLevel())
        return descend() && current() != nullptr;
    ++m_active;
    dropCachedLevels();
    DomCursorLevel& level = m_levels[m_active];
    // At the end the position stays put, so repeated calls keep answering false.
    if (level.position != level.end())
        ++level.position;
    return current() != nullptr;
}

void DomCursor::up()
{
    if (m_active == 0)
        return;
    // Dropping before stepping up keeps just the level being left, and discards one cached below
    // it.
    dropLevelsFrom(m_active + 1);
    --m_active;
}

bool DomCursor::descendAndFind(const String& name)
{
    // descend discards the cached level, so this search begins at the first child each time,
    // unlike findChild.
    return descend() && m_levels[m_active].findNext(name);
}

DomComposite* DomCursor::enteredElement() const
{
    return m_active == 0 ? nullptr : m_levels[m_active].parent;
}

bool DomCursor::samePosition(const DomCursor& other) const
{
    return current() == other.current();
}

DomNode* DomCursor::appendChild(std::unique_ptr<DomNode> node)
{
    DomComposite* composite = currentComposite();
    if (composite == nullptr)
        return nullptr;
    // A cached level for these children would stop the new one from landing directly below the
    // active level.
    dropCachedLevels();
    DomNode* appended = composite->appendChild(std::move(node));
    enter(*composite, std::prev(composite->children().end()));
    return appended;
}

bool DomCursor::hasAttribute(const String& name) const
{
    bool found = false;
    const DomNode* node = current();
    if (node != nullptr)
        node->attribute(name, &found);
    return found;
}

bool DomCursor::hasChildElement(const String& name) const
{
    const DomComposite* composite = currentComposite();
    return composite != nullptr && composite->firstChildElement(name) != nullptr;
}

} // namespace ulvo
