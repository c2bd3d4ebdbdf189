#pragma once
// Visitors that handle some classes of a tree: a visitor implements VTarget<T> for each class T it
// handles, and an object's accept tries its own class first, then its bases'.
namespace ulvo
{

class Visitor
{
public:
    virtual ~Visitor() = default;
};

template<class T>
class VTarget
{
public:
    virtual void visit(T& object) = 0;

protected:
    ~VTarget() = default;
};

// Calls the visitor's target for T and answers true, or answers false when it has none.
template<class T>
bool visitAs(Visitor& visitor, T& object)
{
    if (auto* target = dynamic_cast<VTarget<T>*>(&visitor))
    {
        target->visit(object);
        return true;
    }
    return false;
}

} // namespace ulvo
