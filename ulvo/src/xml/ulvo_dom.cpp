/*
 * Implements the DOM tree: child lists, attribute storage and the destruction of nodes that live
 * either on the heap or in a DomArena. Parents own their children through an intrusive list, and
 * edits to it go through link and unlink, which keep its links and count in step. Edits call
 * spoilArena, while the reader's startRead and appendRead leave the arena tied to its tree, so
 * that releaseReadChildren can drop an untouched tree in one call. An element's attributes start
 * in a compact form and are unpacked into Strings when a caller needs a String reference or the
 * compact form cannot take a change.
 */
#include "ulvo_dom.h"

#include "ulvo_domarena.h"

#include <cwchar>
#include <limits>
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

// Nodes of an arena go back to it in runs: neighbours in a tree mostly share their arena.
class DomArenaReleases
{
public:
    DomArenaReleases() = default;
    DomArenaReleases(const DomArenaReleases&) = delete;
    DomArenaReleases& operator=(const DomArenaReleases&) = delete;
    ~DomArenaReleases() { flush(); }

    // A change of arena ends the run: nodes of arenas A, A, B, A cause release(2), release(1) and
    // release(1). The last run is handed back by the destructor.
    void add(DomArena* arena)
    {
        if (arena != m_arena)
        {
            flush();
            m_arena = arena;
        }
        ++m_count;
    }

private:
    void flush()
    {
        if (m_count != 0)
            m_arena->release(m_count);
        m_count = 0;
    }

    DomArena* m_arena = nullptr;
    std::uint64_t m_count = 0;
};

} // namespace

// A destroying delete receives the node with its destructor not yet run, so destroy has to run it.
// This makes a plain `delete` or a unique_ptr work for heap and arena nodes alike.
void DomNode::operator delete(DomNode* node, std::destroying_delete_t)
{
    if (DomArena* arena = destroy(node))
        arena->release(1);
}

// Ends the node's life but leaves its arena memory to the caller, who must release one node to the
// returned arena. Null means a heap node, whose memory is already freed.
DomArena* DomNode::destroy(DomNode* node)
{
    if (node->m_pageOffset == 0)
    {
        node->~DomNode();
        ::operator delete(node);
        return nullptr;
    }
    // Found before the destructor runs, while the node can still be read.
    DomArena* arena = DomArena::of(*node);
    // The reader makes nodes of these classes only, so their destructors need no virtual call.
    switch (node->m_kind)
    {
    case Kind::Element:
        // The qualified call skips virtual dispatch, so the kind must name the node's exact class;
        // members of a further derived class would not be destroyed.
        static_cast<DomElement*>(node)->DomElement::~DomElement();
        break;
    case Kind::Text:
        static_cast<DomText*>(node)->DomText::~DomText();
        break;
    case Kind::CData:
        static_cast<DomCDATA*>(node)->DomCDATA::~DomCDATA();
        break;
    case Kind::Comment:
        static_cast<DomComment*>(node)->DomComment::~DomComment();
        break;
    default:
        node->~DomNode();
        break;
    }
    return arena;
}

// Has no test of m_pageOffset, unlike spoilArena, so it is for arena nodes only.
void DomNode::noteHeldMemory() const
{
    m_holdsMemory = true;
    DomArena::of(*this)->holdsMemory(const_cast<DomNode&>(*this));
}

// Goes before a change of the tree's structure, since an arena can be dropped whole only while its
// nodes are still the one tree that was read. Does nothing for heap nodes.
void DomNode::spoilArena() const
{
    if (m_pageOffset != 0)
        DomArena::of(*this)->spoil();
}

// The answer for a node without the attribute; DomElement falls back to it too. The reference is
// to a static empty string, so it outlives the node.
const String& DomNode::attribute(const String& name, bool* found) const
{
    if (found != nullptr)
        *found = false;
    return emptyText();
}

DomComposite::DomComposite(const DomComposite& other) : DomNode(other)
{
    for (DomNode* child = other.m_firstChild; child != nullptr; child = child->m_next)
        appendNode(child->clone());
}

DomComposite::~DomComposite()
{
    destroyChildren();
}

// Needs at least one child. On success the children are gone after a single call to the arena; on
// false nothing has changed and the caller destroys them one by one.
bool DomComposite::releaseReadChildren()
{
    if (m_firstChild->m_pageOffset == 0)
        return false;
    DomArena* arena = DomArena::of(*m_firstChild);
    if (!arena->isTreeOf(*this))
        return false;
    // The links are cleared before the release, so that the composite never points at released
    // nodes.
    m_firstChild = nullptr;
    m_childCount = 0;
    arena->releaseTree();
    return true;
}

void DomComposite::destroyChildren()
{
    if (m_firstChild == nullptr || releaseReadChildren())
        return;
    // Depth first, in document order, the order the reader laid the nodes out in memory. Where to
    // go on after a composite's children is kept here, so that the walk writes to no node but the
    // one it destroys.
    DomNode* node = std::exchange(m_firstChild, nullptr);
    m_childCount = 0;
    std::vector<DomNode*> resume;
    DomArenaReleases releases;
    while (node != nullptr || !resume.empty())
    {
        // A null entry comes from a composite that was the last of its siblings; popping it just
        // leads on to the level above.
        if (node == nullptr)
        {
            node = resume.back();
            resume.pop_back();
            continue;
        }
        // Read now, because the node is gone once destroy has run.
        DomNode* next = node->m_next;
        DomComposite* composite = node->asComposite();
        if (composite != nullptr && composite->m_firstChild != nullptr && !composite->releaseReadChildren())
        {
            resume.push_back(next);
            // The children are detached before their parent is destroyed; otherwise its destructor
            // would destroy them itself, one nested call for each level. For a(b, c), d the order
            // is a, b, c, d, with d waiting in `resume`.
            next = std::exchange(composite->m_firstChild, nullptr);
            composite->m_childCount = 0;
        }
        if (DomArena* arena = destroy(node))
            releases.add(arena);
        node = next;
    }
}

void DomComposite::appendNode(std::unique_ptr<DomNode> node)
{
    // Checked while the unique_ptr still owns the node, so that a throw frees it.
    if (m_childCount == std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("list too long");
    spoilArena();
    node->spoilArena();
    link(node.release(), nullptr);
}

void DomComposite::startRead(DomArena& arena)
{
    spoilArena();
    // Only an empty composite can be followed: with children already there, the arena's nodes
    // would not be all that hangs below it.
    if (m_firstChild == nullptr)
        arena.follow(*this);
}

void DomComposite::appendRead(DomNode* node)
{
    if (m_childCount == std::numeric_limits<std::uint32_t>::max())
    {
        // The raw pointer is owned from the call on, so it has to be deleted before the throw.
        delete node;
        throw std::length_error("list too long");
    }
    link(node, nullptr);
}

// The first child's m_previous points to the last child, while the last child's m_next is null.
// This gives the end of the list without a field for it in the composite. For a, b, c, a's
// m_previous is c; appending d sets c's m_next and a's m_previous to d.
void DomComposite::link(DomNode* node, DomNode* before)
{
    node->m_parent = this;
    node->m_next = before;
    if (m_firstChild == nullptr)
    {
        node->m_previous = node;
        m_firstChild = node;
    }
    else if (before == nullptr)
    {
        DomNode* last = lastChild();
        node->m_previous = last;
        last->m_next = node;
        m_firstChild->m_previous = node;
    }
    else
    {
        node->m_previous = before->m_previous;
        // The m_previous of the first child is the last child, whose m_next must stay null;
        // writing the new node there would close the list into a ring.
        if (before == m_firstChild)
            m_firstChild = node;
        else
            before->m_previous->m_next = node;
        before->m_previous = node;
    }
    ++m_childCount;
}

// Takes the node out without freeing it; the caller owns it afterwards.
void DomComposite::unlink(DomNode* node)
{
    spoilArena();
    node->spoilArena();
    DomNode* next = node->m_next;
    DomNode* previous = node->m_previous;
    if (node == m_firstChild)
        m_firstChild = next;
    else
        previous->m_next = next;
    // When the first of a, b, c goes, b inherits the pointer to c. When the last goes, the first
    // child must point to the new last. An only child leaves m_firstChild null and nothing to
    // mend.
    if (next != nullptr)
        next->m_previous = previous;
    else if (m_firstChild != nullptr)
        m_firstChild->m_previous = previous;
    node->m_previous = nullptr;
    node->m_next = nullptr;
    node->m_parent = nullptr;
    --m_childCount;
}

// The node is taken over only once it is linked: when `existing` is no child, or the list is full,
// it stays with the caller.
DomComposite::ChildIterator DomComposite::insertBefore(const DomNode* existing, DomNode* node)
{
    if (!isChild(existing))
        return children().end();
    if (m_childCount == std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("list too long");
    spoilArena();
    node->spoilArena();
    link(node, const_cast<DomNode*>(existing));
    return children().at(node);
}

void DomComposite::removeChild(const DomNode* node)
{
    if (!isChild(node))
        return;
    DomNode* child = const_cast<DomNode*>(node);
    unlink(child);
    delete child;
}

// A node from an arena stays in its arena's memory after being taken; deleting it through the
// pointer gives it back there.
std::unique_ptr<DomNode> DomComposite::takeChild(const DomNode* node)
{
    if (!isChild(node))
        return nullptr;
    DomNode* child = const_cast<DomNode*>(node);
    unlink(child);
    return std::unique_ptr<DomNode>(child);
}

DomNode* DomComposite::childAt(std::uint64_t index)
{
    if (index >= m_childCount)
        return nullptr;
    DomNode* child = m_firstChild;
    for (; index != 0; --index)
        child = child->m_next;
    return child;
}

const DomNode* DomComposite::childAt(std::uint64_t index) const
{
    return const_cast<DomComposite*>(this)->childAt(index);
}

int DomComposite::indexOf(const DomNode* node) const
{
    if (!isChild(node))
        return -1;
    int index = 0;
    // The loop has no test for null; it ends because isChild has confirmed the node is in this
    // list.
    for (const DomNode* child = m_firstChild; child != node; child = child->m_next)
        ++index;
    return index;
}

DomElement* DomComposite::firstChildElement(const String& name)
{
    for (DomNode* child = m_firstChild; child != nullptr; child = child->m_next)
    {
        DomElement* element = child->asElement();
        if (element != nullptr && element->hasName(name))
            return element;
    }
    return nullptr;
}

const DomElement* DomComposite::firstChildElement(const String& name) const
{
    return const_cast<DomComposite*>(this)->firstChildElement(name);
}

// Takes the first matching child at each step and never goes back: for "a/b", when the first a has
// no b, the answer is null even if a second a has one.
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

// Follows the same first matches as findElement, so a missing b is added under the first a,
// whatever later siblings hold.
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
    spoilArena();
    other.spoilArena();
    // Swapping the first pointers moves whole lists, since the last child is reached through the
    // first. The parent pointers still have to be set child by child.
    std::swap(m_firstChild, other.m_firstChild);
    std::swap(m_childCount, other.m_childCount);
    for (DomNode* child = m_firstChild; child != nullptr; child = child->m_next)
    {
        child->spoilArena();
        child->m_parent = this;
    }
    for (DomNode* child = other.m_firstChild; child != nullptr; child = child->m_next)
    {
        child->spoilArena();
        child->m_parent = &other;
    }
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

DomElement::DomElement(const DomElement& other) : DomComposite(other), m_name(other.m_name)
{
    // Asked in this order because m_attributes replaces the packed form once it exists, though
    // packed() can still answer. The copy gets storage of its own in all cases.
    if (other.m_attributes)
        m_attributes = std::make_unique<Attributes>(*other.m_attributes);
    else if (other.packed() != nullptr)
        m_attributes = unpack(*other.packed());
    else if (DomAttributeView view; other.builtView(view))
        setBuilt(new DomAttributeText(view));
}

DomElement::~DomElement()
{
    setBuilt(nullptr);
}

// Frees the text held before, so `built` must not be that same object. The mark in the pointer's
// low bits tells a built text from the other uses of m_store.
void DomElement::setBuilt(DomAttributeText* built) const
{
    delete this->built();
    m_store = built != nullptr ? reinterpret_cast<std::uintptr_t>(built) | kBuiltMark : 0;
}

std::unique_ptr<DomElement::Attributes> DomElement::unpack(PackedAttributes& packed)
{
    auto attributes = std::make_unique<Attributes>();
    attributes->reserve(packed.count);
    for (const PackedAttribute& attribute : packed)
        attributes->emplace_back(attribute.name->toString(), attribute.value.toString());
    return attributes;
}

std::unique_ptr<DomElement::Attributes> DomElement::unpack(const DomAttributeView& built)
{
    auto attributes = std::make_unique<Attributes>();
    attributes->reserve(built.count);
    std::size_t at = 0;
    DomAttributeText::Entry entry{};
    while (built.next(at, entry))
        attributes->emplace_back(String(entry.name, entry.nameLength),
                                 String(entry.value, entry.valueLength));
    return attributes;
}

// Switches the element to its String form, for good. The order of the attributes is kept, so an
// index found before the switch still fits after it.
DomElement::Attributes& DomElement::unpackedAttributes() const
{
    holdsMemory();
    if (m_attributes)
        return *m_attributes;
    if (packed() != nullptr)
    {
        m_attributes = unpack(*packed());
    }
    else if (DomAttributeView view; builtView(view))
    {
        m_attributes = unpack(view);
        // Freed only after unpacking, as the view reads from the built text.
        setBuilt(nullptr);
    }
    else
        m_attributes = std::make_unique<Attributes>();
    return *m_attributes;
}

std::ptrdiff_t DomElement::findAttribute(const wchar_t* name, std::size_t length) const
{
    if (m_attributes)
    {
        const Attributes& attributes = *m_attributes;
        for (std::size_t index = 0; index < attributes.size(); ++index)
        {
            const String& key = attributes[index].first;
            if (key.length() == length && std::wmemcmp(key.wc_str(), name, length) == 0)
                return static_cast<std::ptrdiff_t>(index);
        }
        return -1;
    }
    if (DomAttributeView view; builtView(view))
        return view.find(name, length);
    PackedAttributes* packed = this->packed();
    const std::size_t count = packed != nullptr ? packed->count : 0;
    for (std::size_t index = 0; index < count; ++index)
    {
        if (packed->begin()[index].name->equals(name, length))
            return static_cast<std::ptrdiff_t>(index);
    }
    return -1;
}

// The hint is just a guess at the position; a wrong or too large one costs only the full search.
std::ptrdiff_t DomElement::findAttribute(const wchar_t* name, std::size_t length, std::size_t hint) const
{
    // The reader keeps one attribute per name, so a match at the hint is the first match.
    const PackedAttributes* packed = m_attributes ? nullptr : this->packed();
    if (packed != nullptr && hint < packed->count &&
        const_cast<PackedAttributes*>(packed)->begin()[hint].name->equals(name, length))
        return static_cast<std::ptrdiff_t>(hint);
    return findAttribute(name, length);
}

// `index` must come from findAttribute on the same element, as it is not checked. Unlike
// `attribute`, this leaves the storage form alone.
void DomElement::attributeValue(std::size_t index, String& out) const
{
    if (m_attributes)
    {
        out = (*m_attributes)[index].second;
        return;
    }
    if (DomAttributeView view; builtView(view))
    {
        const DomAttributeView::Entry entry = view.at(index);
        out.assign(entry.value, entry.valueLength);
        return;
    }
    // appendTo adds to the String, so an earlier value has to go first.
    out.clear();
    packed()->begin()[index].value.appendTo(out);
}

// False says only that the value is not held as single bytes, not that the attribute is missing;
// `out` is then untouched. On success `out` points into the packed storage instead of copying.
bool DomElement::byteAttributeValue(std::size_t index, std::string_view& out) const
{
    PackedAttributes* packed = m_attributes ? nullptr : this->packed();
    if (packed == nullptr)
        return false;
    const DomPackedText& value = packed->begin()[index].value;
    if (value.width() != 1)
        return false;
    out = std::string_view(static_cast<const char*>(value.data), value.length);
    return true;
}

const String& DomElement::attribute(const String& name, bool* found) const
{
    const std::ptrdiff_t index = findAttribute(name.wc_str(), name.length());
    if (index < 0)
        return DomNode::attribute(name, found);
    if (found != nullptr)
        *found = true;
    // A reference to a String needs one to exist, so this lookup unpacks the attributes. Adding an
    // attribute later can move the vector and end the reference.
    return unpackedAttributes()[static_cast<std::size_t>(index)].second;
}

void DomElement::setAttribute(const String& name, const String& value)
{
    setAttribute(name.wc_str(), name.length(), value.wc_str(), value.length());
}

void DomElement::setAttribute(const wchar_t* name, std::size_t nameLength, const wchar_t* value,
                              std::size_t valueLength)
{
    // Short enough attributes go into one built text as long as the element is neither packed nor
    // unpacked; anything else goes to the vector.
    if (m_attributes == nullptr && packed() == nullptr && DomAttributeText::fits(nameLength, valueLength))
    {
        if (built() == nullptr)
        {
            DomAttributeView kept;
            const bool wasKept = builtView(kept);
            holdsMemory();
            // The new text is made from the kept view before setBuilt overwrites m_store.
            setBuilt(wasKept ? new DomAttributeText(kept) : new DomAttributeText());
        }
        built()->set(name, nameLength, value, valueLength);
        return;
    }
    Attributes& attributes = unpackedAttributes();
    for (auto& [key, existing] : attributes)
    {
        if (key.length() == nameLength && std::wmemcmp(key.wc_str(), name, nameLength) == 0)
        {
            // An existing name gets the new value in place, which keeps names unique and their
            // order unchanged.
            existing.assign(value, valueLength);
            return;
        }
    }
    attributes.emplace_back(String(name, nameLength), String(value, valueLength));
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

// Leaves exactly one fresh DomRoot below m_root, which document() relies on when it takes the
// front child. References to the earlier document end here.
void Dom::clear()
{
    m_root.clear();
    m_root.appendChild(new DomRoot);
}

} // namespace ulvo
