#pragma once
// The declarations of an A2ML block: one node class per kind of the meta-language, each able to
// write itself back and to read IF_DATA text into an instance.
#include "a2l_enum_table.h"
#include "a2l_object.h"
#include "a2l_terminal.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace A2L
{

class AmlInstance;

enum class AmlKind : std::uint32_t
{
    Root,
    Block,
    Struct,
    TaggedStruct,
    TaggedUnion,
    Enum,
    Value,
    String,
    Tag,
    List,
    Array,
};

// "root", "block", ... and "undefined" outside the table.
const char* amlKindName(AmlKind kind);

class AmlClass : public Object
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AmlClass;

    AmlClass(Object* parent, AmlKind kind);

    // 0 the tag, 1 the type name, then the children.
    Object* member(std::uint32_t index) override;
    // InternalError: declarations are read only by the A2ML reader.
    void parse(Context& context) override;
    void write(Context& context) override;
    // Reads IF_DATA text for this declaration; a resolved reference hands over to its definition.
    virtual bool parseInstance(AmlInstance& instance, Context& context);
    virtual bool hasBody() const { return !children.empty(); }

    AmlClass* findChildByTag(std::string_view text) const;
    // Takes the node as the last child, declared in this node.
    AmlClass& append(std::unique_ptr<AmlClass> node);
    // Whether the node is a reference: a named type without a body.
    bool isReference() const { return !hasBody() && !typeName.text().empty(); }

    AmlKind kind;
    String tag{this};
    Identifier typeName{this};
    std::vector<std::unique_ptr<AmlClass>> children;
    AmlClass* definition = nullptr;
    AmlClass* scope = nullptr;

protected:
    virtual bool readInstance(AmlInstance& instance, Context& context) = 0;
    virtual void writeNode(Context& context) = 0;
    Object* childMember(std::uint32_t index, std::uint32_t first);
    void writeChildren(Context& context);
    // ";" when the nearest enclosing node past blocks and tags is the root or a struct kind.
    void writeTerminator(Context& context);
};

// The first declaration of that kind and name with a body, from `start` up through its scopes.
AmlClass* findDefinition(AmlClass& start, AmlKind kind, std::string_view name);

class AmlRoot : public AmlClass
{
public:
    explicit AmlRoot(Object* parent) : AmlClass(parent, AmlKind::Root) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlBlock : public AmlClass
{
public:
    explicit AmlBlock(Object* parent) : AmlClass(parent, AmlKind::Block) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlStruct : public AmlClass
{
public:
    explicit AmlStruct(Object* parent) : AmlClass(parent, AmlKind::Struct) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlTaggedBase : public AmlClass
{
protected:
    using AmlClass::AmlClass;
    // One member chosen by the tag that follows; false when none fits.
    bool readTaggedMember(AmlInstance& instance, Context& context);
    void writeNode(Context& context) override;
};

class AmlTaggedStruct : public AmlTaggedBase
{
public:
    explicit AmlTaggedStruct(Object* parent) : AmlTaggedBase(parent, AmlKind::TaggedStruct) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
};

class AmlTaggedUnion : public AmlTaggedBase
{
public:
    explicit AmlTaggedUnion(Object* parent) : AmlTaggedBase(parent, AmlKind::TaggedUnion) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
};

class AmlEnumerator : public AmlClass
{
public:
    struct Entry
    {
        explicit Entry(Object* parent) : name(parent), value(parent) {}

        String name;
        Integer<std::int32_t> value;
        bool hasValue = false;
    };

    explicit AmlEnumerator(Object* parent) : AmlClass(parent, AmlKind::Enum) {}

    // Two per enumerator (name, value), then tag, type name and children.
    Object* member(std::uint32_t index) override;
    bool hasBody() const override { return !enumerators.empty(); }
    // Numbers the enumerators into enumDefinition: a value of its own, else the previous plus one.
    void buildDefinition();

    std::vector<std::unique_ptr<Entry>> enumerators;
    std::unique_ptr<EnumTable> enumDefinition;

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlValueBase : public AmlClass
{
public:
    explicit AmlValueBase(Object* parent) : AmlClass(parent, AmlKind::Value) {}

    // A value node for one of the ten predefined type keywords; null for other text.
    static std::unique_ptr<AmlValueBase> create(Object* parent, std::string_view keyword);

protected:
    void writeNode(Context& context) override;
};

template<class T>
class AmlValue : public AmlValueBase
{
public:
    explicit AmlValue(Object* parent) : AmlValueBase(parent) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
};

class AmlString : public AmlClass
{
public:
    explicit AmlString(Object* parent) : AmlClass(parent, AmlKind::String) {}

    std::uint64_t maxLength = 0;

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlTagged : public AmlClass
{
public:
    explicit AmlTagged(Object* parent) : AmlClass(parent, AmlKind::Tag) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlList : public AmlClass
{
public:
    explicit AmlList(Object* parent) : AmlClass(parent, AmlKind::List) {}

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

class AmlArray : public AmlClass
{
public:
    explicit AmlArray(Object* parent) : AmlClass(parent, AmlKind::Array) {}

    // 0 the count, 1 the tag, 2 the type name, then the element.
    Object* member(std::uint32_t index) override;

    Integer<std::uint32_t> count{this};

protected:
    bool readInstance(AmlInstance& instance, Context& context) override;
    void writeNode(Context& context) override;
};

} // namespace A2L
