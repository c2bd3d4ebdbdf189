#include "ulvo_dom.h"

#include <algorithm>
#include <stdexcept>

namespace ulvo
{
namespace
{

const String& emptyText()
{
    static const String empty;
    return empty;
}

std::vector<String> pathParts(const String& path)
{
    std::vector<String> parts;
    String::split(parts, path, L'/');
    return parts;
}

} // namespace

const String& DomNode::attribute(const String& name, bool* found) const
{
    if (found != nullptr)
        *found = false;
    return emptyText();
}

DomComposite* DomNode::asComposite()
{
    return m_kind == Kind::Root || m_kind == Kind::Element ? static_cast<DomComposite*>(this) : nullptr;
}

const DomComposite* DomNode::asComposite() const
{
    return const_cast<DomNode*>(this)->asComposite();
}

DomElement* DomNode::asElement()
{
    return m_kind == Kind::Element ? static_cast<DomElement*>(this) : nullptr;
}

const DomElement* DomNode::asElement() const
{
    return const_cast<DomNode*>(this)->asElement();
}

DomText* DomNode::asText()
{
    return m_kind == Kind::Text ? static_cast<DomText*>(this) : nullptr;
}

const DomText* DomNode::asText() const
{
    return const_cast<DomNode*>(this)->asText();
}

DomCDATA* DomNode::asCDATA()
{
    return m_kind == Kind::CData ? static_cast<DomCDATA*>(this) : nullptr;
}

const DomCDATA* DomNode::asCDATA() const
{
    return const_cast<DomNode*>(this)->asCDATA();
}

DomComment* DomNode::asComment()
{
    return m_kind == Kind::Comment ? static_cast<DomComment*>(this) : nullptr;
}

const DomComment* DomNode::asComment() const
{
    return const_cast<DomNode*>(this)->asComment();
}

DomComposite::DomComposite(const DomComposite& other) : DomNode(other)
{
    for (const auto& child : other.m_children)
        appendNode(child->clone());
}

DomComposite::~DomComposite()
{
    destroyChildren();
}

void DomComposite::destroyChildren()
{
    Children pending;
    pending.splice(pending.end(), m_children);
    while (!pending.empty())
    {
        const std::unique_ptr<DomNode> node = std::move(pending.front());
        pending.pop_front();
        if (DomComposite* composite = node->asComposite())
            pending.splice(pending.end(), composite->m_children);
    }
}

void DomComposite::appendNode(std::unique_ptr<DomNode> node)
{
    if (m_children.size() >= m_children.max_size())
        throw std::length_error("list too long");
    DomNode* raw = node.get();
    m_children.push_back(std::move(node));
    raw->m_parent = this;
}

DomComposite::Children::const_iterator DomComposite::find(const DomNode* node) const
{
    return std::find_if(m_children.begin(), m_children.end(),
                        [node](const std::unique_ptr<DomNode>& child) { return child.get() == node; });
}

DomComposite::ChildIterator DomComposite::insertBefore(const DomNode* existing, DomNode* node)
{
    const auto position = find(existing);
    if (position == m_children.end())
        return m_children.end();
    std::unique_ptr<DomNode> owned(node);
    const auto inserted = m_children.insert(position, std::move(owned));
    node->m_parent = this;
    return inserted;
}

void DomComposite::removeChild(const DomNode* node)
{
    const auto position = find(node);
    if (position != m_children.end())
        m_children.erase(position);
}

std::unique_ptr<DomNode> DomComposite::takeChild(const DomNode* node)
{
    const auto position = find(node);
    if (position == m_children.end())
        return nullptr;
    const ChildIterator mutablePosition = m_children.erase(position, position);
    std::unique_ptr<DomNode> taken = std::move(*mutablePosition);
    m_children.erase(mutablePosition);
    taken->m_parent = nullptr;
    return taken;
}

DomNode* DomComposite::childAt(std::uint64_t index)
{
    if (index >= m_children.size())
        return nullptr;
    return std::next(m_children.begin(), static_cast<std::ptrdiff_t>(index))->get();
}

const DomNode* DomComposite::childAt(std::uint64_t index) const
{
    return const_cast<DomComposite*>(this)->childAt(index);
}

int DomComposite::indexOf(const DomNode* node) const
{
    const auto position = find(node);
    return position == m_children.end() ? -1 : static_cast<int>(std::distance(m_children.begin(), position));
}

DomElement* DomComposite::firstChildElement(const String& name)
{
    for (const auto& child : m_children)
    {
        DomElement* element = child->asElement();
        if (element != nullptr && element->name() == name)
            return element;
    }
    return nullptr;
}

const DomElement* DomComposite::firstChildElement(const String& name) const
{
    return const_cast<DomComposite*>(this)->firstChildElement(name);
}

DomElement* DomComposite::findElement(const String& path)
{
    DomComposite* current = this;
    for (const String& part : pathParts(path))
    {
        current = current->firstChildElement(part);
        if (current == nullptr)
            return nullptr;
    }
    return current->asElement();
}

const DomElement* DomComposite::findElement(const String& path) const
{
    return const_cast<DomComposite*>(this)->findElement(path);
}

DomElement* DomComposite::findOrCreatePath(const String& path)
{
    DomComposite* current = this;
    for (const String& part : pathParts(path))
    {
        DomElement* next = current->firstChildElement(part);
        current = next != nullptr ? next : current->appendChild(new DomElement(part));
    }
    return current->asElement();
}

void DomComposite::swapChildren(DomComposite& other)
{
    m_children.swap(other.m_children);
    for (const auto& child : m_children)
        child->m_parent = this;
    for (const auto& child : other.m_children)
        child->m_parent = &other;
}

void DomComposite::clear()
{
    destroyChildren();
}

std::unique_ptr<DomNode> DomRoot::clone() const
{
    return std::make_unique<DomRoot>(*this);
}

std::unique_ptr<DomNode> DomElement::clone() const
{
    return std::make_unique<DomElement>(*this);
}

const String& DomElement::attribute(const String& name, bool* found) const
{
    for (const auto& [key, value] : m_attributes)
    {
        if (key == name)
        {
            if (found != nullptr)
                *found = true;
            return value;
        }
    }
    return DomNode::attribute(name, found);
}

void DomElement::setAttribute(const String& name, const String& value)
{
    for (auto& [key, existing] : m_attributes)
    {
        if (key == name)
        {
            existing = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

std::unique_ptr<DomNode> DomText::clone() const
{
    return std::make_unique<DomText>(*this);
}

std::unique_ptr<DomNode> DomCDATA::clone() const
{
    return std::make_unique<DomCDATA>(*this);
}

std::unique_ptr<DomNode> DomComment::clone() const
{
    return std::make_unique<DomComment>(*this);
}

Dom::Dom()
{
    clear();
}

Dom::~Dom() = default;

DomComposite& Dom::document()
{
    return *m_root.children().front()->asComposite();
}

const DomComposite& Dom::document() const
{
    return *m_root.children().front()->asComposite();
}

void Dom::clear()
{
    m_root.clear();
    m_root.appendChild(new DomRoot);
}

} // namespace ulvo
