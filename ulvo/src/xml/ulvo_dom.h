#pragma once
// The program's XML document model: a reference-counted document owning a tree of elements, texts,
// CDATA sections and comments. Trees are used by one thread at a time; only the document's count
// is atomic. Nodes the reader makes lie in its arena with their texts packed; like any other node
// they may be taken out, moved to another tree or deleted on their own.
#include "ulvo_domvalue.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace ulvo
{

class DomArena;
class DomComposite;
class DomElement;
class DomText;
class DomCDATA;
class DomComment;
struct DomXmlParseResult;

class DomNode
{
public:
    enum class Kind : std::uint8_t
    {
        Root,
        Element,
        Text,
        CData,
        Comment,
    };

    virtual ~DomNode() = default;
    DomNode& operator=(const DomNode&) = delete;
    // A node the reader made goes back to its arena.
    void operator delete(DomNode* node, std::destroying_delete_t);

    Kind kind() const { return m_kind; }
    // The composite that owns the node; null while it is in no tree.
    DomComposite* parent() const { return m_parent; }

    // A deep copy, outside any tree.
    virtual std::unique_ptr<DomNode> clone() const = 0;
    // Composites delete their children (an element keeps its name and attributes); the other nodes
    // empty their text.
    virtual void clear() = 0;
    // The value of the first attribute with exactly that name; the empty text, with `found` false,
    // when there is none or the node is no element.
    virtual const String& attribute(const String& name, bool* found = nullptr) const;
    virtual bool hasChildren() const { return false; }

    DomComposite* asComposite();
    const DomComposite* asComposite() const;
    DomElement* asElement();
    const DomElement* asElement() const;
    DomText* asText();
    const DomText* asText() const;
    DomCDATA* asCDATA();
    const DomCDATA* asCDATA() const;
    DomComment* asComment();
    const DomComment* asComment() const;

protected:
    explicit DomNode(Kind kind) : m_kind(kind) {}
    // A copy is not part of the original's tree.
    DomNode(const DomNode& other) : m_kind(other.m_kind) {}
    // Before a node of an arena first holds memory of its own (a text or attributes as Strings):
    // its arena then knows to free that with it.
    void holdsMemory() const
    {
        if (m_pageOffset != 0 && !m_holdsMemory)
            noteHeldMemory();
    }

private:
    friend class DomArena;
    friend class DomChildList;
    friend class DomComposite;

    // Destroys the node and frees it, unless it lies in an arena: then that is answered, and the
    // caller releases it there.
    static DomArena* destroy(DomNode* node);
    void noteHeldMemory() const;
    // The node is moved, or its children change: its arena frees it node by node.
    void spoilArena() const;

    DomComposite* m_parent = nullptr;
    // The previous sibling; the first child's is the last child.
    DomNode* m_previous = nullptr;
    DomNode* m_next = nullptr;
    // From the start of its arena page, at most 64 KiB; 0 for a node of its own.
    std::uint16_t m_pageOffset = 0;
    Kind m_kind;
    // Last, so that derived classes may put small members into the padding after it.
    mutable bool m_holdsMemory = false;
};

// A child as its list gives it: the owned node, used like a pointer.
class DomChild
{
public:
    DomChild(DomNode* node = nullptr) : m_node(node) {}

    DomNode* get() const { return m_node; }
    DomNode* operator->() const { return m_node; }
    DomNode& operator*() const { return *m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    friend bool operator==(const DomChild&, const DomChild&) = default;

private:
    DomNode* m_node;
};

// The children of a composite in document order, linked through the nodes themselves.
class DomChildList
{
public:
    class iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = DomChild;
        using difference_type = std::ptrdiff_t;
        using pointer = const DomChild*;
        using reference = const DomChild&;

        iterator() = default;

        reference operator*() const { return m_child; }
        pointer operator->() const { return &m_child; }
        iterator& operator++();
        iterator operator++(int)
        {
            const iterator before = *this;
            ++*this;
            return before;
        }
        // From the end to the last child.
        iterator& operator--();
        iterator operator--(int)
        {
            const iterator before = *this;
            --*this;
            return before;
        }
        friend bool operator==(const iterator&, const iterator&) = default;

    private:
        friend class DomChildList;

        iterator(DomNode* node, const DomComposite* owner) : m_child(node), m_owner(owner) {}

        DomChild m_child;
        const DomComposite* m_owner = nullptr;
    };
    using const_iterator = iterator;

    explicit DomChildList(const DomComposite& owner) : m_owner(&owner) {}

    iterator begin() const;
    iterator end() const { return iterator(nullptr, m_owner); }
    iterator at(DomNode* child) const { return iterator(child, m_owner); }
    DomChild front() const;
    DomChild back() const;
    std::uint64_t size() const;
    bool empty() const { return size() == 0; }

private:
    const DomComposite* m_owner;
};

// A node with an ordered list of owned children.
class DomComposite : public DomNode
{
public:
    using Children = DomChildList;
    using ChildIterator = Children::iterator;

    ~DomComposite() override;

    // Links the node as the last child and takes ownership. Throws std::length_error "list too
    // long" when the list is full.
    template<std::derived_from<DomNode> T>
    T* appendChild(T* node)
    {
        appendNode(std::unique_ptr<DomNode>(node));
        return node;
    }
    template<std::derived_from<DomNode> T>
    T* appendChild(std::unique_ptr<T> node)
    {
        return appendChild(node.release());
    }
    // Links `node` just before `existing` and takes ownership; when `existing` is no child, nothing
    // is inserted, the end is returned and the caller keeps `node`.
    ChildIterator insertBefore(const DomNode* existing, DomNode* node);
    // Deletes the child; nothing happens when `node` is no child.
    void removeChild(const DomNode* node);
    // Unlinks the child without deleting it; null when `node` is no child.
    std::unique_ptr<DomNode> takeChild(const DomNode* node);

    // Null when `index` is not below childCount.
    DomNode* childAt(std::uint64_t index);
    const DomNode* childAt(std::uint64_t index) const;
    // -1 when `node` is no child.
    int indexOf(const DomNode* node) const;
    DomElement* firstChildElement(const String& name);
    const DomElement* firstChildElement(const String& name) const;

    // Follows a "/"-separated path of element names, each step taking the first child element of
    // that name; empty parts are skipped. Null as soon as a step finds nothing; a path without
    // parts gives this node when it is an element.
    DomElement* findElement(const String& path);
    const DomElement* findElement(const String& path) const;
    DomElement* findPath(const String& path) { return findElement(path); }
    // As findElement, but creates every missing element as the last child of its parent.
    DomElement* findOrCreatePath(const String& path);
    DomElement* ensurePath(const String& path) { return findOrCreatePath(path); }

    // Exchanges the complete child lists; every moved child then points at its new parent.
    void swapChildren(DomComposite& other);

    // A view of the children, valid while the composite lives.
    Children children() const { return Children(*this); }
    std::uint64_t childCount() const { return m_childCount; }

    void clear() override;
    bool hasChildren() const override { return m_childCount != 0; }

protected:
    explicit DomComposite(Kind kind) : DomNode(kind) {}
    DomComposite(const DomComposite& other);

private:
    friend class DomArena;
    friend class DomChildList;
    friend class DomXmlReader;

    void appendNode(std::unique_ptr<DomNode> node);
    // The reader builds its tree below this composite in its arena, which follows the tree when the
    // composite has no children yet; the composite's own arena no longer may.
    void startRead(DomArena& arena);
    // As appendNode, for that reader.
    void appendRead(DomNode* node);
    // Frees the children at once when they are all a read tree that is still as its reader left it.
    bool releaseReadChildren();
    // Without recursion, so that a deep tree cannot exhaust the stack.
    void destroyChildren();
    bool isChild(const DomNode* node) const { return node != nullptr && node->parent() == this; }
    DomNode* lastChild() const { return m_firstChild != nullptr ? m_firstChild->m_previous : nullptr; }
    void link(DomNode* node, DomNode* before);
    void unlink(DomNode* node);

    // First, into the padding of the node.
    std::uint32_t m_childCount = 0;
    DomNode* m_firstChild = nullptr;
};

inline DomChildList::iterator& DomChildList::iterator::operator++()
{
    m_child = m_child->m_next;
    return *this;
}

inline DomChildList::iterator& DomChildList::iterator::operator--()
{
    m_child = m_child ? m_child->m_previous : m_owner->lastChild();
    return *this;
}

inline DomChildList::iterator DomChildList::begin() const
{
    return iterator(m_owner->m_firstChild, m_owner);
}

inline DomChild DomChildList::front() const
{
    return m_owner->m_firstChild;
}

inline DomChild DomChildList::back() const
{
    return m_owner->lastChild();
}

inline std::uint64_t DomChildList::size() const
{
    return m_owner->m_childCount;
}

// A composite that is no element: the top of a document and its document node.
class DomRoot : public DomComposite
{
public:
    DomRoot() : DomComposite(Kind::Root) {}
    DomRoot(const DomRoot& other) = default;

    std::unique_ptr<DomNode> clone() const override;
};

class DomElement : public DomComposite
{
public:
    using Attributes = std::vector<std::pair<String, String>>;

    explicit DomElement(const String& name) : DomComposite(Kind::Element), m_name(name) {}
    DomElement(const wchar_t* name, std::size_t length) : DomComposite(Kind::Element), m_name(name, length) {}
    DomElement(const DomElement& other);
    ~DomElement() override;

    std::unique_ptr<DomNode> clone() const override;

    const String& name() const
    {
        holdsMemory();
        return m_name.string();
    }
    // Compares without making a String of a packed name.
    bool hasName(const String& name) const { return m_name.equals(name); }
    bool hasName(const wchar_t* name, std::size_t length) const { return m_name.equals(name, length); }
    const String& attribute(const String& name, bool* found = nullptr) const override;
    // The place of the first attribute with exactly that name, or -1. Packed attributes stay
    // packed, here and in attributeValue.
    std::ptrdiff_t findAttribute(const wchar_t* name, std::size_t length) const;
    // The same, looking at place `hint` first: a reader that knows the order asks there.
    std::ptrdiff_t findAttribute(const wchar_t* name, std::size_t length, std::size_t hint) const;
    // Replaces `out` by the value of the attribute at `index`, a place findAttribute gave.
    void attributeValue(std::size_t index, String& out) const;
    // The same value in place when the reader packed it one byte per character; else false.
    bool byteAttributeValue(std::size_t index, std::string_view& out) const;
    // An existing attribute of that name keeps its place; a new one goes last.
    void setAttribute(const String& name, const String& value);
    void setAttribute(const wchar_t* name, std::size_t nameLength, const wchar_t* value,
                      std::size_t valueLength);
    const Attributes& attributes() const { return unpackedAttributes(); }

private:
    friend class DomArena;
    friend class DomBuilder;
    friend class DomXmlReader;
    friend class DomXmlWriter;

    // Names recur, so the reader packs each once and points at it.
    struct PackedAttribute
    {
        const DomPackedText* name;
        DomPackedText value;
    };
    // An arena block: the count, then that many attributes.
    struct PackedAttributes
    {
        PackedAttribute* begin() { return reinterpret_cast<PackedAttribute*>(this + 1); }
        PackedAttribute* end() { return begin() + count; }

        std::size_t count;
    };

    explicit DomElement(DomValue&& name) : DomComposite(Kind::Element), m_name(std::move(name)) {}
    static std::unique_ptr<Attributes> unpack(PackedAttributes& packed);
    static std::unique_ptr<Attributes> unpack(const DomAttributeView& built);
    // The attributes as Strings from now on.
    Attributes& unpackedAttributes() const;

    DomValue m_name;
    PackedAttributes* packed() const
    {
        return (m_store & kMarks) != 0 ? nullptr : reinterpret_cast<PackedAttributes*>(m_store);
    }
    void setPacked(PackedAttributes* packed) { m_store = reinterpret_cast<std::uintptr_t>(packed); }
    DomAttributeText* built() const
    {
        return (m_store & kBuiltMark) != 0 ? reinterpret_cast<DomAttributeText*>(m_store & ~kMarks) : nullptr;
    }
    // Takes ownership; any attributes set one by one before are deleted.
    void setBuilt(DomAttributeText* built) const;
    // Attributes set one by one and then kept in the arena of the element, which owns them.
    void setKept(const DomAttributeView* kept)
    {
        m_store = reinterpret_cast<std::uintptr_t>(kept) | kKeptMark;
    }
    // The attributes set one by one, as built or as kept; false when they are held otherwise.
    bool builtView(DomAttributeView& view) const
    {
        if ((m_store & kBuiltMark) != 0)
            view = built()->view();
        else if ((m_store & kKeptMark) != 0)
            view = *reinterpret_cast<const DomAttributeView*>(m_store & ~kMarks);
        else
            return false;
        return true;
    }

    static constexpr std::uintptr_t kBuiltMark = 1;
    static constexpr std::uintptr_t kKeptMark = 2;
    static constexpr std::uintptr_t kMarks = kBuiltMark | kKeptMark;

    // Either the attributes as the reader stored them in its arena, until they are asked for by
    // reference or changed; or (marked by the lowest bit, and owned) the attributes as they were
    // set on an element without attributes, until they are asked for by reference; or (marked by
    // the next bit) those attributes moved into the element's arena. One place for all keeps the
    // elements of a document small.
    mutable std::uintptr_t m_store = 0;
    mutable std::unique_ptr<Attributes> m_attributes;
};

class DomText : public DomNode
{
public:
    explicit DomText(const String& text = String()) : DomNode(Kind::Text), m_text(text) {}
    DomText(const wchar_t* text, std::size_t length) : DomNode(Kind::Text), m_text(text, length) {}
    DomText(const DomText& other) = default;

    std::unique_ptr<DomNode> clone() const override;
    void clear() override
    {
        holdsMemory();
        m_text.clear();
    }

    const String& text() const
    {
        holdsMemory();
        return m_text.string();
    }
    // Replaces `out` by the text; a packed text stays packed.
    void copyText(String& out) const
    {
        out.clear();
        m_text.appendTo(out);
    }
    void setText(const String& text)
    {
        holdsMemory();
        m_text.assign(text);
    }
    // Written as stored, white space included, instead of escaped.
    bool verbatim() const { return m_verbatim; }
    void setVerbatim(bool verbatim) { m_verbatim = verbatim; }
    // Escaped when written (unless verbatim); off for text that already is markup.
    bool escaped() const { return m_escaped; }
    void setEscaped(bool escaped) { m_escaped = escaped; }

private:
    friend class DomArena;
    friend class DomXmlWriter;

    explicit DomText(DomValue&& text) : DomNode(Kind::Text), m_text(std::move(text)) {}

    // First, into the padding of the node.
    bool m_verbatim = false;
    bool m_escaped = true;
    DomValue m_text;
};

class DomCDATA : public DomNode
{
public:
    explicit DomCDATA(const String& text = String()) : DomNode(Kind::CData), m_text(text) {}
    DomCDATA(const wchar_t* text, std::size_t length) : DomNode(Kind::CData), m_text(text, length) {}
    DomCDATA(const DomCDATA& other) = default;

    std::unique_ptr<DomNode> clone() const override;
    void clear() override
    {
        holdsMemory();
        m_text.clear();
    }

    const String& text() const
    {
        holdsMemory();
        return m_text.string();
    }
    // Replaces `out` by the text; a packed text stays packed.
    void copyText(String& out) const
    {
        out.clear();
        m_text.appendTo(out);
    }
    void setText(const String& text)
    {
        holdsMemory();
        m_text.assign(text);
    }
    void appendText(const String& text)
    {
        holdsMemory();
        m_text.append(text);
    }

private:
    friend class DomArena;
    friend class DomXmlWriter;

    explicit DomCDATA(DomValue&& text) : DomNode(Kind::CData), m_text(std::move(text)) {}

    DomValue m_text;
};

class DomComment : public DomNode
{
public:
    explicit DomComment(const String& text = String()) : DomNode(Kind::Comment), m_text(text) {}
    DomComment(const wchar_t* text, std::size_t length) : DomNode(Kind::Comment), m_text(text, length) {}
    DomComment(const DomComment& other) = default;

    std::unique_ptr<DomNode> clone() const override;
    void clear() override
    {
        holdsMemory();
        m_text.clear();
    }

    const String& text() const
    {
        holdsMemory();
        return m_text.string();
    }
    void setText(const String& text)
    {
        holdsMemory();
        m_text.assign(text);
    }

private:
    friend class DomArena;

    explicit DomComment(DomValue&& text) : DomNode(Kind::Comment), m_text(std::move(text)) {}

    DomValue m_text;
};

// A document: its root holds exactly one child, the document node, whose children are the
// document's top-level nodes.
class Dom : public RCObject
{
public:
    Dom();
    Dom(const Dom&) = delete;
    Dom& operator=(const Dom&) = delete;
    ~Dom() override;

    DomRoot& root() { return m_root; }
    const DomRoot& root() const { return m_root; }
    DomComposite& document();
    const DomComposite& document() const;

    // Deletes everything and leaves one empty document node.
    void clear();
    void reset() { clear(); }

    // Replaces the document by the XML text, read with the default format; a failure is reported
    // in the result.
    DomXmlParseResult parse(const String& text);
    // The document as XML text in the default format, declaration included.
    String toString() const;

    // Reads the text into the document (which is not cleared first) with the default format.
    static DomXmlParseResult parseText(Dom& document, const String& text);
    // Replaces `out` by the node and its subtree as XML text in the default format.
    static void toText(const DomNode& node, String& out);

private:
    DomRoot m_root;
};

using DomPtr = RCPtr<Dom>;

inline DomComposite* DomNode::asComposite()
{
    return m_kind == Kind::Root || m_kind == Kind::Element ? static_cast<DomComposite*>(this) : nullptr;
}

inline const DomComposite* DomNode::asComposite() const
{
    return const_cast<DomNode*>(this)->asComposite();
}

inline DomElement* DomNode::asElement()
{
    return m_kind == Kind::Element ? static_cast<DomElement*>(this) : nullptr;
}

inline const DomElement* DomNode::asElement() const
{
    return const_cast<DomNode*>(this)->asElement();
}

inline DomText* DomNode::asText()
{
    return m_kind == Kind::Text ? static_cast<DomText*>(this) : nullptr;
}

inline const DomText* DomNode::asText() const
{
    return const_cast<DomNode*>(this)->asText();
}

inline DomCDATA* DomNode::asCDATA()
{
    return m_kind == Kind::CData ? static_cast<DomCDATA*>(this) : nullptr;
}

inline const DomCDATA* DomNode::asCDATA() const
{
    return const_cast<DomNode*>(this)->asCDATA();
}

inline DomComment* DomNode::asComment()
{
    return m_kind == Kind::Comment ? static_cast<DomComment*>(this) : nullptr;
}

inline const DomComment* DomNode::asComment() const
{
    return const_cast<DomNode*>(this)->asComment();
}

} // namespace ulvo
