#pragma once
// The nodes of the A2L model: the root class with its fields and virtual operations, the kinds
// of keyword nodes, and the holders of optional, repeatable and fixed-count members.
#include "a2l_errors.h"
#include "a2l_keyword.h"
#include "a2l_object_pool.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace A2L
{

class Context;
class Token;

// Member indexes from this value address the holders of optional members.
inline constexpr std::uint32_t kOptionalMember = 0x80000000;

class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Fixed parameters from 0, holders of optional members from kOptionalMember; null otherwise.
    virtual Object* member(std::uint32_t index) = 0;
    virtual void parse(Context& context) = 0;
    virtual void write(Context& context) = 0;
    virtual ~Object() = default;

    static void* operator new(std::size_t size) { return ObjectPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { ObjectPool::release(block, size); }

    // Records the token the node was read from or written as.
    void setFirstToken(Token* token);

    std::uint32_t type;
    // Separator mode a terminal passes on after inserting its own token: 0 new line, 1 blank, 2 none.
    std::int32_t separatorAfter = 0;
    Token* firstToken = nullptr;
    Object* parent;

protected:
    Object(Object* parent, std::uint32_t type) : type(type), parent(parent) {}
};

class Block : public Object
{
public:
    // The "/end" the block was read with; writing ends the block there.
    Token* endToken = nullptr;

protected:
    using Object::Object;
};

class Tagged : public Object
{
protected:
    using Object::Object;
};

// A keyword without parameters: read and written as the keyword alone.
class Flag : public Tagged
{
public:
    Object* member(std::uint32_t) override { return nullptr; }
    void parse(Context& context) override;
    void write(Context& context) override;

protected:
    using Tagged::Tagged;
};

class Struct : public Object
{
protected:
    using Object::Object;
};

class Terminal : public Object
{
public:
    Object* member(std::uint32_t) override { return nullptr; }

protected:
    using Object::Object;
};

class GenericPtr : public Object
{
public:
    // The keyword a type field names: the element's for holders, else the node's own; empty
    // outside the keyword table.
    static std::string_view keyword(std::uint32_t type);

    Object* member(std::uint32_t index) override { return index == 0 ? m_held.get() : nullptr; }
    void write(Context& context) override;

    Object* held() const { return m_held.get(); }
    explicit operator bool() const { return m_held != nullptr; }
    // Forgets a held object that was never read or written, as after a parse that read nothing.
    void dropIfUnread();
    // Deletes the held object, if any.
    void reset() { m_held.reset(); }

protected:
    GenericPtr(Object* parent, std::uint32_t type) : Object(parent, type) {}
    GenericPtr(GenericPtr&& other) noexcept
        : Object(other.parent, other.type), m_held(std::move(other.m_held))
    {
    }

    // Reports a second occurrence with 3009 at the cursor.
    static void reportDuplicate(Context& context);
    [[noreturn]] void throwAlreadyCreated() const;

    std::unique_ptr<Object> m_held;
};

template<class T>
class Ptr : public GenericPtr
{
public:
    static constexpr std::uint32_t kType = typeField(Code::PtrHolder, T::kTypeCode);

    explicit Ptr(Object* parent) : GenericPtr(parent, kType) {}
    Ptr(Ptr&&) noexcept = default;

    void parse(Context& context) override
    {
        if (!m_held)
        {
            create().parse(context);
            return;
        }
        reportDuplicate(context);
        Ptr<T> duplicate(parent);
        duplicate.create().parse(context);
    }

    // A new T under the holder's parent; ObjectAlreadyCreatedError when one is held.
    virtual T& create()
    {
        if (m_held)
            throwAlreadyCreated();
        auto created = std::make_unique<T>(parent);
        T& result = *created;
        m_held = std::move(created);
        return result;
    }

    T* get() const { return static_cast<T*>(m_held.get()); }
    // NullOptionalError when empty.
    T& operator*() const
    {
        if (!m_held)
            throw NullOptionalError();
        return *get();
    }
    T* operator->() const { return &**this; }
};

class GenericList : public Object
{
protected:
    using Object::Object;
};

template<class T>
class List : public GenericList
{
public:
    static constexpr std::uint32_t kType = typeField(Code::ListHolder, T::kTypeCode);

    explicit List(Object* parent) : GenericList(parent, kType) {}

    Object* member(std::uint32_t index) override
    {
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }
    void parse(Context& context) override { append().parse(context); }
    void write(Context& context) override
    {
        for (auto& item : m_items)
        {
            if (!item)
                throw NullOptionalError();
            item.get()->write(context);
        }
    }

    // A new T at the end, under the list's parent.
    virtual T& append()
    {
        Ptr<T> item(parent);
        T& created = item.create();
        m_items.push_back(std::move(item));
        return created;
    }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // NullOptionalError for an empty entry.
    T& operator[](std::size_t index) const { return *m_items.at(index); }
    // Removes the last entry when it was never read or written, as after a parse that read nothing.
    void dropLastIfUnread()
    {
        if (!m_items.empty() && (!m_items.back() || !m_items.back().get()->firstToken))
            m_items.pop_back();
    }

private:
    std::vector<Ptr<T>, PoolAllocator<Ptr<T>>> m_items;
};

class GenericArray : public Object
{
protected:
    using Object::Object;
    // After each element a blank, after the last a new line.
    static void writeElements(Context& context, Object* const* elements, std::size_t count);
};

template<class T, std::size_t N>
class Array : public GenericArray
{
public:
    static constexpr std::uint32_t kType = typeField(Code::ArrayHolder, T::kTypeCode);

    explicit Array(Object* parent) : Array(parent, std::make_index_sequence<N>()) {}

    Object* member(std::uint32_t index) override { return index < N ? &m_items[index] : nullptr; }
    void parse(Context& context) override
    {
        for (auto& item : m_items)
            item.parse(context);
    }
    void write(Context& context) override
    {
        Object* elements[N];
        for (std::size_t i = 0; i < N; ++i)
            elements[i] = &m_items[i];
        writeElements(context, elements, N);
    }

    T& operator[](std::size_t index) { return m_items[index]; }
    const T& operator[](std::size_t index) const { return m_items[index]; }

private:
    template<std::size_t... I>
    Array(Object* parent, std::index_sequence<I...>)
        : GenericArray(parent, kType), m_items{((void)I, T(parent))...}
    {
    }

    T m_items[N];
};

} // namespace A2L
