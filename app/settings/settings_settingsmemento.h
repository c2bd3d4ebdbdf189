#pragma once
// A snapshot of the whole user settings document, taken before the preferences are edited so that
// Cancel can put them back.
#include "ulvo_refcount.h"
#include "ulvo_string.h"

class SettingsMemento : public ulvo::RCObject
{
public:
    explicit SettingsMemento(ulvo::String document) : m_document(std::move(document)) {}

    // The document as XML text.
    const ulvo::String& document() const { return m_document; }

private:
    ulvo::String m_document;
};
