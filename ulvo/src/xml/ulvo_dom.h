#pragma once
// The program's XML document model: a reference-counted document owning a tree of elements, texts,
// CDATA sections and comments. Trees are used by one thread at a time; only the document's count
// is atomic.
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <concepts>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace ulvo
{

class DomComposite;
class DomElement;
class DomText;
class DomCDATA;
class DomComment;
struct DomXmlParseResult;

class DomNode
{
public:
    enum class Kind
    {
        Root,
        Element,
        Text,
        CData,
        Comment,
    };

    virtual ~DomNode() = default;
    DomNode& operator=(const DomNode&) = delete;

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

private:
    friend class DomComposite;

    Kind m_kind;
    DomComposite* m_parent = nullptr;
};

// A node with an ordered list of owned children.
class DomComposite : public DomNode
{
public:
    using Children = std::list<std::unique_ptr<DomNode>>;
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

    Children& children() { return m_children; }
    const Children& children() const { return m_children; }
    std::uint64_t childCount() const { return m_children.size(); }

    void clear() override;
    bool hasChildren() const override { return !m_children.empty(); }

protected:
    explicit DomComposite(Kind kind) : DomNode(kind) {}
    DomComposite(const DomComposite& other);

private:
    void appendNode(std::unique_ptr<DomNode> node);
    // Without recursion, so that a deep tree cannot exhaust the stack.
    void destroyChildren();
    Children::const_iterator find(const DomNode* node) const;

    Children m_children;
};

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
    DomElement(const DomElement& other) = default;

    std::unique_ptr<DomNode> clone() const override;

    const String& name() const { return m_name; }
    const String& attribute(const String& name, bool* found = nullptr) const override;
    // An existing attribute of that name keeps its place; a new one goes last.
    void setAttribute(const String& name, const String& value);
    const Attributes& attributes() const { return m_attributes; }

private:
    // The reader stores each attribute in place.
    friend class DomXmlReader;

    String m_name;
    Attributes m_attributes;
};

class DomText : public DomNode
{
public:
    explicit DomText(const String& text = String()) : DomNode(Kind::Text), m_text(text) {}
    DomText(const wchar_t* text, std::size_t length) : DomNode(Kind::Text), m_text(text, length) {}
    DomText(const DomText& other) = default;

    std::unique_ptr<DomNode> clone() const override;
    void clear() override { m_text.clear(); }

    const String& text() const { return m_text; }
    void setText(const String& text) { m_text = text; }
    // Written as stored, white space included, instead of escaped.
    bool verbatim() const { return m_verbatim; }
    void setVerbatim(bool verbatim) { m_verbatim = verbatim; }
    // Escaped when written (unless verbatim); off for text that already is markup.
    bool escaped() const { return m_escaped; }
    void setEscaped(bool escaped) { m_escaped = escaped; }

private:
    String m_text;
    bool m_verbatim = false;
    bool m_escaped = true;
};

class DomCDATA : public DomNode
{
public:
    explicit DomCDATA(const String& text = String()) : DomNode(Kind::CData), m_text(text) {}
    DomCDATA(const wchar_t* text, std::size_t length) : DomNode(Kind::CData), m_text(text, length) {}
    DomCDATA(const DomCDATA& other) = default;

    std::unique_ptr<DomNode> clone() const override;
    void clear() override { m_text.clear(); }

    const String& text() const { return m_text; }
    void setText(const String& text) { m_text = text; }
    void appendText(const String& text) { m_text += text; }

private:
    String m_text;
};

class DomComment : public DomNode
{
public:
    explicit DomComment(const String& text = String()) : DomNode(Kind::Comment), m_text(text) {}
    DomComment(const wchar_t* text, std::size_t length) : DomNode(Kind::Comment), m_text(text, length) {}
    DomComment(const DomComment& other) = default;

    std::unique_ptr<DomNode> clone() const override;
    void clear() override { m_text.clear(); }

    const String& text() const { return m_text; }
    void setText(const String& text) { m_text = text; }

private:
    String m_text;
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

} // namespace ulvo
