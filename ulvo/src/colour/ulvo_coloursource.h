#pragma once
// What every colour source and every colour observer offers: a source tells its observers when
// its colour changes and when it goes away, naming a replacement to follow instead.
#include "ulvo_colourtext.h"
#include "ulvo_exception.h"

#include <boost/container/small_vector.hpp>

#include <cstddef>

namespace ulvo::gui::wx
{

using Colour = ColourRgba<unsigned char>;

class IColourSource;

class IColourObserver
{
public:
    virtual ~IColourObserver() = default;
    virtual void onColourChanged(IColourSource* source) = 0;
    virtual void onColourSourceDestroyed(IColourSource* source, IColourSource* replacement) {}
};

class IColourSource
{
public:
    virtual ~IColourSource() = default;
    virtual void addObserver(IColourObserver* observer) = 0;
    // Removes every attachment of the observer.
    virtual void removeObserver(IColourObserver* observer) = 0;
    virtual void getColour(Colour& colour) const = 0;
    virtual void getName(String& name) const = 0;
    virtual void getReferenceText(String& text) const = 0;
    // True for this source and for anything it follows.
    virtual bool dependsOn(const IColourSource* source) const = 0;
    virtual IColourSource* getFollowedSource() const = 0;
};

// Refused: a colour or gradient that would end up following itself.
class CircularReferenceError : public NonFatalException
{
public:
    using NonFatalException::NonFatalException;
};

// The observer list of every source. The newest attachment hears first; observers may detach
// (and the source may even be destroyed) while a notification runs.
class SmartColourBase : public IColourSource
{
public:
    SmartColourBase() = default;
    SmartColourBase(const SmartColourBase&) = delete;
    SmartColourBase& operator=(const SmartColourBase&) = delete;
    ~SmartColourBase() override;

    void addObserver(IColourObserver* observer) override;
    void removeObserver(IColourObserver* observer) override;

    std::size_t observerCount() const;

protected:
    // How many attachments were removed.
    std::size_t detachObserver(IColourObserver* observer);
    void notifyChanged();
    // Tells every observer this source is going and forgets them all.
    void releaseObservers(IColourSource* replacement);

private:
    void compact();

    // Oldest first; walked from the back. Detached entries stay as null while a walk runs. Most
    // colours have one observer, kept without an allocation of its own.
    boost::container::small_vector<IColourObserver*, 1> m_observers;
    int m_walking = 0;
    bool m_holes = false;
    // Set by the destructor, so that a walk stops touching a source destroyed under it.
    bool* m_destroyed = nullptr;
};

} // namespace ulvo::gui::wx
