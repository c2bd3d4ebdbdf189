#pragma once
// The nodes of the A2L model: the root class with its fields and virtual operations, the kinds
// of keyword nodes, and the holders of optional, repeatable and fixed-count members.
#include "a2l_errors.h"
#include "a2l_keyword.h"
#include "a2l_near_ptr.h"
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

    // Millions of nodes, most of them empty holders: links take 32 bits, and the four bytes
    // after the type are left to the derived classes.
    NearPtr<Token> firstToken;
    NearPtr<Object> parent;
    std::uint32_t type;

protected:
    Object(Object* parent, std::uint32_t type) : parent(parent), type(type) {}
};

class Block : public Object
{
public:
    // The "/end" the block was read with; writing ends the block there.
    NearPtr<Token> endToken;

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

    // Separator mode a terminal passes on after inserting its own token: 0 new line, 1 blank, 2 none.
    std::int32_t separatorAfter = 0;

protected:
    using Object::Object;
};

class GenericPtr : public Object
{
public:
    ~GenericPtr() override { reset(); }

    // The keyword a type field names: the element's for holders, else the node's own; empty
    // outside the keyword table.
    static std::string_view keyword(std::uint32_t type);

    Object* member(std::uint32_t index) override { return index == 0 ? m_held.get() : nullptr; }
    void write(Context& context) override;

    Object* held() const { return m_held.get(); }
    explicit operator bool() const { return m_held.get() != nullptr; }
    // Forgets a held object that was never read or written, as after a parse that read nothing.
    void dropIfUnread();
    // Deletes the held object, if any.
    void reset()
    {
        Object* held = m_held.get();
        m_held = nullptr;
        delete held;
    }

protected:
    GenericPtr(Object* parent, std::uint32_t type) : Object(parent, type) {}
    GenericPtr(GenericPtr&& other) noexcept : Object(other.parent, other.type), m_held(other.m_held.get())
    {
        other.m_held = nullptr;
    }

    // Takes the new object over.
    void hold(Object* held) { m_held = held; }

    // Reports a second occurrence with 3009 at the cursor.
    static void reportDuplicate(Context& context);
    [[noreturn]] void throwAlreadyCreated() const;

private:
    // Owned.
    NearPtr<Object> m_held;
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
        if (!held())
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
        if (held())
            throwAlreadyCreated();
        std::unique_ptr<T> created(new T(parent));
        hold(created.get());
        return *created.release();
    }

    T* get() const { return static_cast<T*>(held()); }
    // NullOptionalError when empty.
    T& operator*() const
    {
        T* object = get();
        if (!object)
            throw NullOptionalError();
        return *object;
    }
    T* operator->() const { return &**this; }
};

class GenericList : public Object
{
public:
    ~GenericList() override { clear(); }

    std::size_t size() const { return m_items ? m_items->size : 0; }
    bool empty() const { return size() == 0; }
    Object* member(std::uint32_t index) override
    {
        return index < size() ? m_items->items()[index] : nullptr;
    }
    void write(Context& context) override;

protected:
    using Object::Object;

    // Out of line and only once filled: most lists of a file stay empty.
    struct Items
    {
        std::uint32_t size;
        std::uint32_t capacity;

        Object** items() { return reinterpret_cast<Object**>(this + 1); }
    };

    Object* item(std::size_t index) const;
    // Takes the new object over.
    void push(Object* item);
    void dropLast();
    void clear();

private:
    NearPtr<Items> m_items;
};

template<class T>
class List : public GenericList
{
public:
    static constexpr std::uint32_t kType = typeField(Code::ListHolder, T::kTypeCode);

    explicit List(Object* parent) : GenericList(parent, kType) {}

    void parse(Context& context) override { append().parse(context); }

    // A new T at the end, under the list's parent.
    virtual T& append()
    {
        std::unique_ptr<T> created(new T(parent));
        push(created.get());
        return *created.release();
    }

    // std::out_of_range past the end.
    T& operator[](std::size_t index) const { return *static_cast<T*>(item(index)); }
    // Removes the last entry when it was never read or written, as after a parse that read nothing.
    void dropLastIfUnread()
    {
        if (!empty() && !item(size() - 1)->firstToken)
            dropLast();
    }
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
