#pragma once
// The kinds of colour source: named constants, system colours, user preferences, tints between
// two colours, and the invalid source that stands for no colour.
#include "ulvo_smartcolour.h"

namespace ulvo::gui::wx
{

class ColourSourceStatic : public SmartColourBase
{
public:
    ColourSourceStatic(const Colour& colour, const String& name);
    ~ColourSourceStatic() override;

    void getColour(Colour& colour) const override { colour = m_colour; }
    void getName(String& name) const override { name = m_name; }
    void getReferenceText(String& text) const override;
    bool dependsOn(const IColourSource* source) const override { return source == this; }
    IColourSource* getFollowedSource() const override { return nullptr; }

private:
    Colour m_colour;
    String m_name;
};

// The operating system's colour of one number, unless an override with non-zero alpha is set.
class ColourSourceSystem : public SmartColourBase
{
public:
    ColourSourceSystem(int number, const String& name);
    ~ColourSourceSystem() override;

    void getColour(Colour& colour) const override;
    void getName(String& name) const override { name = m_name; }
    void getReferenceText(String& text) const override;
    bool dependsOn(const IColourSource* source) const override { return source == this; }
    IColourSource* getFollowedSource() const override { return nullptr; }

    int number() const { return m_number; }
    // Does not notify: the caller announces a theme change once for all.
    void setOverride(const Colour& colour) { m_override = colour; }
    void announceChange() { notifyChanged(); }

private:
    int m_number;
    String m_name;
    Colour m_override{0, 0, 0, 0};
};

// A named entry wrapping a smart colour; it passes the wrapped colour's changes on as its own.
class ColourSourceCustomBase : public SmartColourBase, public IColourObserver
{
public:
    ColourSourceCustomBase(IColourSource* source, String name);
    ~ColourSourceCustomBase() override;

    void getColour(Colour& colour) const override { m_colour.getColour(colour); }
    void getName(String& name) const override { name = m_name; }
    bool dependsOn(const IColourSource* source) const override;
    IColourSource* getFollowedSource() const override { return m_colour.source(); }

    void onColourChanged(IColourSource* source) override;

    // What the theme tree edits.
    SmartColour& colour() { return m_colour; }
    const String& name() const { return m_name; }

private:
    SmartColour m_colour;
    String m_name;
};

class ColourSourcePreference : public ColourSourceCustomBase
{
public:
    using ColourSourceCustomBase::ColourSourceCustomBase;
    // "Preferences/" and the name.
    void getReferenceText(String& text) const override;
};

// A + (B - A) x t per channel. It lives while something observes it: the last observer to
// leave deletes it, so make it with new and have something follow it.
class ColourSourceTint : public SmartColourBase, public IColourObserver
{
public:
    // The inputs follow a and b (a missing one reads as opaque black).
    ColourSourceTint(IColourSource* a, IColourSource* b, float t);
    // The inputs take the colours' sources, or their fixed colours.
    ColourSourceTint(const SmartColour& a, const SmartColour& b, float t);
    ~ColourSourceTint() override;

    void addObserver(IColourObserver* observer) override;
    void removeObserver(IColourObserver* observer) override;
    void getColour(Colour& colour) const override { colour = m_colour; }
    void getName(String& name) const override;
    void getReferenceText(String& text) const override;
    bool dependsOn(const IColourSource* source) const override;
    IColourSource* getFollowedSource() const override { return nullptr; }

    void onColourChanged(IColourSource* source) override;

    const SmartColour& inputA() const { return m_a; }
    const SmartColour& inputB() const { return m_b; }
    float factor() const { return m_t; }
    // Reads "tint(A, B, t)"; null when the text is not one.
    static ColourSourceTint* parse(const String& text);

private:
    void start();
    Colour compute() const;

    SmartColour m_a;
    SmartColour m_b;
    float m_t;
    Colour m_colour;
    std::size_t m_count = 0;
};

// No colour: opaque black, no name, no reference.
class InvalidColourSource : public SmartColourBase
{
public:
    // It never changes, so its followers are not listed: every unset colour follows it, and
    // leaving a list of them all cost a walk over it per colour.
    void addObserver(IColourObserver*) override {}
    void removeObserver(IColourObserver*) override {}
    void getColour(Colour& colour) const override { colour = Colour(); }
    void getName(String& name) const override { name.clear(); }
    void getReferenceText(String& text) const override { text.clear(); }
    bool dependsOn(const IColourSource* source) const override { return source == this; }
    IColourSource* getFollowedSource() const override { return nullptr; }
};

// The one shared invalid source, made on first use and never destroyed.
InvalidColourSource* invalidColourSource();

} // namespace ulvo::gui::wx
