/*
 * Defines who supplies a gradient and who hears of its changes, with a base class that does the
 * bookkeeping between them. Observers are held as plain pointers and not owned, so each must
 * detach before it dies unless the source has released it first. Concrete sources call
 * notifyChanged() after a change and releaseObservers() from their destructors.
 */
#pragma once
// Gradient sources and their observers: the gradient counterpart of the colour sources.
#include "ulvo_gradient.h"

#include <vector>

namespace ulvo::gui::wx
{

class IGradientSource;

class IGradientObserver
{
public:
    virtual ~IGradientObserver() = default;
    virtual void gradientChanged(IGradientSource* source) = 0;
    // The replacement is what to follow instead, null when there is nothing. The default ignores
    // the event.
    virtual void sourceDestroyed(IGradientSource* source, IGradientSource* replacement) {}
};

class IGradientSource
{
public:
    virtual ~IGradientSource() = default;
    virtual void addObserver(IGradientObserver* observer) = 0;
    virtual void removeObserver(IGradientObserver* observer) = 0;
    virtual const Gradient& gradient() const = 0;
    virtual void sourceName(String& name) const = 0;
    virtual void referenceText(String& text) const = 0;
    // Lets a caller detect a cycle before following a source.
    virtual bool refersTo(const IGradientSource* other) const = 0;
};

// The observer list: newest first, safe against detaching during a notification.
class SmartGradientBase : public IGradientSource
{
public:
    SmartGradientBase() = default;
    // Observers register with one particular object, so a copied list would be wrong.
    SmartGradientBase(const SmartGradientBase&) = delete;
    SmartGradientBase& operator=(const SmartGradientBase&) = delete;
    ~SmartGradientBase() override;

    void addObserver(IGradientObserver* observer) override;
    void removeObserver(IGradientObserver* observer) override;

protected:
    void notifyChanged();
    void releaseObservers(IGradientSource* replacement);

private:
    std::vector<IGradientObserver*> m_observers;
    // Depth of nested walks; above zero, slots are emptied instead of erased.
    int m_walking = 0;
    // Points to a flag on the stack of the innermost running notification, null outside one.
    bool* m_destroyed = nullptr;
};

// No gradient: two default stops, no name, no reference.
class InvalidGradientSource : public SmartGradientBase
{
public:
    ~InvalidGradientSource() override;

    const Gradient& gradient() const override { return m_gradient; }
    void sourceName(String& name) const override { name.clear(); }
    void referenceText(String& text) const override { text.clear(); }
    bool refersTo(const IGradientSource* other) const override { return other == this; }

private:
    Gradient m_gradient;
};

InvalidGradientSource* invalidGradientSource();

} // namespace ulvo::gui::wx
