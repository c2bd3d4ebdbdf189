#pragma once
// Values read from IF_DATA text: the typed item holders of the generic form, the nested blocks
// of that form, and the instances of the interpreted form, each read against one declaration.
#include "a2l_object.h"
#include "a2l_terminal.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace A2L
{

class AmlClass;
enum class AmlKind : std::uint32_t;

namespace Dynamic
{

// One item of generic content or the value of an instance.
class Impl
{
public:
    virtual ~Impl() = default;
    // Items are as many as the tokens of the content; they share the model's node memory.
    static void* operator new(std::size_t size) { return ObjectPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { ObjectPool::release(block, size); }
    virtual Object& object() = 0;
    virtual void write(Context& context) = 0;
};

template<class T>
class TImpl : public Impl
{
public:
    template<class... Args>
    explicit TImpl(Object* parent, Args&&... args) : value(parent, std::forward<Args>(args)...)
    {
    }

    Object& object() override { return value; }
    void write(Context& context) override { value.write(context); }

    const std::type_index type{typeid(T)};
    T value;
};

} // namespace Dynamic

class DynamicBlock : public Object
{
public:
    static constexpr std::uint16_t kTypeCode = Code::DynamicBlock;

    explicit DynamicBlock(Object* parent) : Object(parent, typeField(kTypeCode)) {}

    // 0 the name, then the items' values; null past the end.
    Object* member(std::uint32_t index) override;
    // "/begin", the name, the items, "/end" and the name.
    void parse(Context& context) override;
    void write(Context& context) override;
    // The items alone, as an IF_DATA's content.
    void writeItems(Context& context);

    template<class T>
    T* itemAs(std::size_t index) const
    {
        auto* item = index < items.size() ? dynamic_cast<Dynamic::TImpl<T>*>(items[index].get()) : nullptr;
        return item ? &item->value : nullptr;
    }

    Identifier name{this};
    std::vector<std::unique_ptr<Dynamic::Impl>> items;
    Token* endToken = nullptr;
};

// Generic content up to the end of the tokens or an "/end": one item per significant token.
void readItems(DynamicBlock& block, Context& context);
// The first nested block item with exactly this name.
DynamicBlock* findBlock(const DynamicBlock& block, std::string_view name);

class AmlInstance : public Object
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AmlInstance;

    AmlInstance(Object* parent, AmlKind kind, const AmlClass* declaration);

    // With children: child `index`; without: 0 gives the value.
    Object* member(std::uint32_t index) override;
    // Instances are read only through their declarations.
    void parse(Context& context) override;
    void write(Context& context) override;

    // The tag of the declaration; empty without one.
    std::string_view name() const;

    AmlKind kind;
    const AmlClass* declaration;
    std::unique_ptr<Dynamic::Impl> value;
    std::vector<std::unique_ptr<AmlInstance>> children;
    // The "/end" of a block instance.
    Token* endToken = nullptr;
};

// A new child of `parent` read against `declaration`.
AmlInstance& newInstance(AmlInstance& parent, const AmlClass& declaration);

} // namespace A2L
