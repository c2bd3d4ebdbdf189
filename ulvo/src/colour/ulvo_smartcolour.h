#pragma once
// A colour value that either holds a fixed colour or follows a source (a system, named or
// preference colour, a tint or another smart colour), and tells its own observers when it
// changes. It is stored as a short reference text such as "System/Window" or "#FF8000".
#include "ulvo_coloursource.h"

class wxColour;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

class SmartColour : public SmartColourBase, public IColourObserver
{
public:
    // Follows the shared invalid source: opaque black.
    SmartColour();
    explicit SmartColour(const Colour& colour);
    // Fixed; defined by the window code, which alone may include the toolkit's colour.
    explicit SmartColour(const wxColour& colour);
    // One of the 31 system colours.
    explicit SmartColour(int systemNumber);
    // Follows the source, which is also the default; null gives the default construction.
    explicit SmartColour(IColourSource* source);
    // A colour text sets a fixed colour; anything else is read as `parse` reads it.
    explicit SmartColour(const String& text);
    explicit SmartColour(const char* text);
    SmartColour(const SmartColour& other);
    ~SmartColour() override;

    SmartColour& operator=(const SmartColour& other);
    // Same source when following one, else both fixed with equal colours.
    bool operator==(const SmartColour& other) const;

    // IColourSource
    void getColour(Colour& colour) const override;
    void getName(String& name) const override;
    void getReferenceText(String& text) const override;
    bool dependsOn(const IColourSource* source) const override;
    IColourSource* getFollowedSource() const override { return m_source; }

    // IColourObserver
    void onColourChanged(IColourSource* source) override;
    void onColourSourceDestroyed(IColourSource* source, IColourSource* replacement) override;

    const Colour& colour() const { return m_colour; }
    IColourSource* source() const { return m_source; }
    const Colour& defaultColour() const { return m_defaultColour; }
    IColourSource* defaultSource() const { return m_defaultSource; }

    // Throws CircularReferenceError when the source follows this colour; nothing changes then.
    void setSource(IColourSource* source);
    void setColour(const Colour& colour);
    void setColour(const wxColour& colour);
    void setDefaultSource(IColourSource* source);
    void makeDefault();
    // Always notifies, even when the colour stays.
    void resetToDefault();
    bool isDefault() const;
    void copyDefaultFrom(const SmartColour& other);

    // A colour text, a tint reference, "Group/Name" or a bare name searched in every group in
    // group order. On failure the target follows the invalid source and the answer is false.
    static bool parse(const String& text, SmartColour& target);
    // The reference text under "value".
    void serialize(Archive& archive);

    // Setters of a preference's value that also make it the default.
    void setNamedOrHexAsDefault(const String& text);
    void setSystemNameAsDefault(const String& name);
    void setRgbAsDefault(unsigned char red, unsigned char green, unsigned char blue);
    void setTintAsDefault(IColourSource* a, IColourSource* b, float t);
    void setPreferenceOrSourceAsDefault(IColourSource* source);

    static SmartColour makeTint(IColourSource* a, IColourSource* b, float t);
    static void assignTint(SmartColour& target, IColourSource* a, IColourSource* b, float t);
    // Between the system colours "Window" and "Highlight".
    static SmartColour highlightTint(float t);
    static SmartColour fromPreferenceName(const String& name);
    // A system colour with its override applied; the window side turns it into a toolkit colour.
    static Colour SystemColour(int number);
    static Colour mixSystemColours(int a, int b, double t);

private:
    // "Group/Name" or a bare name searched in every group; false leaves the target as it was.
    static bool followNamedColour(const String& text, SmartColour& target);
    // The target of a text that reads as no colour: it follows the invalid source; false.
    static bool resetUnparsed(SmartColour& target);
    void attach(IColourSource* source);
    void detach(IColourSource* source);
    void store(const Colour& colour);
    static Colour readFrom(const IColourSource* source);

    Colour m_colour;
    IColourSource* m_source = nullptr;
    Colour m_defaultColour;
    IColourSource* m_defaultSource = nullptr;
};

} // namespace ulvo::gui::wx
