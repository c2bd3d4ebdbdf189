/*
 * Writes, grows and deletes the model's nodes through plain Object pointers, so the Ptr, List and
 * Array templates share these bodies. The holders own what they point to, and deleting a node
 * hands its memory back to ObjectPool. A null firstToken marks a node that was neither read nor
 * written; the drop methods go by it to remove what a parse that read nothing left behind.
 */
#include "a2l_object.h"

#include "a2l_context.h"

#include <algorithm>
#include <stdexcept>

namespace A2L
{

void Object::setFirstToken(Token* token)
{
    firstToken = token;
}

void Flag::parse(Context& context)
{
    setFirstToken(context.expectKeyword(keywordText(type)));
}

void Flag::write(Context& context)
{
    context.writeKeyword(*this, keywordText(type));
    context.dedent();
}

std::string_view GenericPtr::keyword(std::uint32_t type)
{
    const bool holder = (type & 0xF000) == 0x6000;
    return keywordText(holder ? type >> 16 : type);
}

void GenericPtr::write(Context& context)
{
    if (Object* object = m_held.get())
        object->write(context);
}

void GenericPtr::dropIfUnread()
{
    if (Object* object = m_held.get(); object && !object->firstToken)
        reset();
}

void GenericList::write(Context& context)
{
    for (std::size_t i = 0; i < size(); ++i)
    {
        Object* const* items = m_items->items();
        // Entries lie apart in memory and their tokens further still: the next ones are fetched
        // while this one is written.
        if (i + 2 < size())
            __builtin_prefetch(items[i + 2]);
        // The entry at i + 1 was itself prefetched a round earlier, as i + 2. A null token does no
        // harm here, since a prefetch never faults.
        if (i + 1 < size())
            __builtin_prefetch(items[i + 1]->firstToken.get());
        items[i]->write(context);
    }
}

Object* GenericList::item(std::size_t index) const
{
    if (index >= size())
        throw std::out_of_range("A2L list index out of range");
    return m_items->items()[index];
}

void GenericList::push(Object* item)
{
    Items* items = m_items.get();
    // Capacity runs 1, 2, 4, 8. The allocation precedes any change, so if it throws the list is as
    // before and append still owns the new node.
    if (!items || items->size == items->capacity)
    {
        const std::uint32_t capacity = items ? items->capacity * 2 : 1;
        auto* grown = static_cast<Items*>(ObjectPool::allocate(sizeof(Items) + capacity * sizeof(Object*)));
        grown->size = items ? items->size : 0;
        grown->capacity = capacity;
        if (items)
        {
            std::copy_n(items->items(), items->size, grown->items());
            // The size has to equal the one allocated with: the pool picks its free list by it.
            ObjectPool::release(items, sizeof(Items) + items->capacity * sizeof(Object*));
        }
        m_items = grown;
        items = grown;
    }
    items->items()[items->size++] = item;
}

// Needs a non-empty list, which dropLastIfUnread checks first.
void GenericList::dropLast()
{
    Items* items = m_items.get();
    delete items->items()[--items->size];
}

void GenericList::clear()
{
    Items* items = m_items.get();
    if (!items)
        return;
    for (std::uint32_t i = 0; i < items->size; ++i)
        delete items->items()[i];
    ObjectPool::release(items, sizeof(Items) + items->capacity * sizeof(Object*));
    m_items = nullptr;
}

// Ptr::parse then reads the repeat into a temporary holder, so the first occurrence stays held.
void GenericPtr::reportDuplicate(Context& context)
{
    context.state = 3009;
    context.reportUnexpected(3009);
}

void GenericPtr::throwAlreadyCreated() const
{
    throw ObjectAlreadyCreatedError(std::string(keyword(type)));
}

void GenericArray::writeElements(Context& context, Object* const* elements, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        elements[i]->write(context);
        context.setSeparator(Context::kBlank);
    }
    context.setSeparator(Context::kNewLine);
}

} // namespace A2L
