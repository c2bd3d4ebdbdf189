#pragma once
// A gradient value that either holds a fixed gradient or follows a named gradient source, and
// tells its own observers when it changes. Stored as "Group/Name" or as the gradient in full.
#include "ulvo_gradientsource.h"

namespace ulvo::gui::wx
{

class SmartGradient : public SmartGradientBase, public IGradientObserver
{
public:
    // Follows the invalid source, which is also the default.
    SmartGradient();
    explicit SmartGradient(IGradientSource* source);
    explicit SmartGradient(const Gradient& gradient);
    SmartGradient(const SmartGradient& other);
    ~SmartGradient() override;

    SmartGradient& operator=(const SmartGradient& other);
    bool operator==(const SmartGradient& other) const;

    const Gradient& gradient() const override { return m_gradient; }
    // The source's name, or "{Gradient}" without one.
    void sourceName(String& name) const override;
    void referenceText(String& text) const override;
    bool refersTo(const IGradientSource* other) const override;

    void gradientChanged(IGradientSource* source) override;
    void sourceDestroyed(IGradientSource* source, IGradientSource* replacement) override;

    IGradientSource* source() const { return m_source; }
    IGradientSource* defaultSource() const { return m_defaultSource; }

    // Throws CircularReferenceError when the source follows this gradient.
    void setSource(IGradientSource* source);
    void setDefaultSource(IGradientSource* source);
    void setGradient(const Gradient& gradient);
    void resetToDefault();
    void makeCurrentDefault();
    // Takes over the other's default source and default gradient.
    void copyDefaultFrom(const SmartGradient& other);
    bool isDefault() const;
    // "Group/Name"; an unknown one leaves this following the invalid source and answers false.
    bool parse(const String& text);
    void serialize(Archive& archive);

private:
    void attach(IGradientSource* source);
    void detach(IGradientSource* source);
    void take(const Gradient& gradient);

    Gradient m_gradient;
    IGradientSource* m_source = nullptr;
    Gradient m_defaultGradient;
    IGradientSource* m_defaultSource = nullptr;
};

} // namespace ulvo::gui::wx
