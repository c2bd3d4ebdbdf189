#pragma once
// What describes one reachable logger and makes its link. Counted and immutable: a link keeps
// the factory that made it alive, and the progress dialog shows its icon. The icon stays a
// picture name here, so that factories need no window code.
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <memory>

namespace ryn
{

class LoggerComms;

struct LoggerIconName
{
    // A picture compiled into the program, such as "icon_rk3.png".
    ulvo::String picture;
    // Takes the dark theme's variant while that theme runs.
    bool themed = false;
};

class LoggerFactory : public ulvo::RCObject
{
public:
    ~LoggerFactory() override = 0;

    // A new link bound to the logger's port, drive or device; null when that is no longer
    // present. Never throws.
    virtual std::unique_ptr<LoggerComms> createComms() const = 0;
    virtual ulvo::String name() const { return name_; }
    // Two factories with equal identities stand for the same logger.
    virtual const ulvo::String& identity() const { return identity_; }
    // Case counts.
    virtual bool isSame(const LoggerFactory& other) const { return identity() == other.identity(); }
    virtual LoggerIconName icon() const = 0;

    const ulvo::String& binding() const noexcept { return binding_; }

protected:
    LoggerFactory(ulvo::String name, ulvo::String binding, ulvo::String identity);

private:
    ulvo::String name_;
    ulvo::String binding_;
    ulvo::String identity_;
};

// For a search that found no logger: where it looked and how to bring a logger within reach.
// `schemaBased`: the search for loggers that take schema-based setups, on drives and the network.
ulvo::String noLoggerFoundText(bool schemaBased);

} // namespace ryn
