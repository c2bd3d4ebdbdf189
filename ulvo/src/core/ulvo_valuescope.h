#pragma once
// Gives a variable a value for a scope and puts the earlier one back on every exit, also when an
// exception passes: the guard of re-entrancy and "updating" flags.
namespace ulvo
{

template<class T>
class ValueScope
{
public:
    ValueScope(T& target, T value) : m_target(target), m_previous(target) { m_target = value; }
    ~ValueScope() { m_target = m_previous; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

    const T& previous() const { return m_previous; }

private:
    T& m_target;
    T m_previous;
};

// A flag set for the scope; a nested scope leaves it set.
class FlagScope : public ValueScope<bool>
{
public:
    explicit FlagScope(bool& flag) : ValueScope<bool>(flag, true) {}
};

} // namespace ulvo
