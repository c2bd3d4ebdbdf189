#pragma once
// Linear and radial gradients of a picture: their stops become a 256-entry colour table and their
// attributes the mapping from gradient space (the square -128..128) into the painted path's space.
#include <agg_color_rgba.h>
#include <agg_gradient_lut.h>
#include <agg_trans_affine.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace agg::svg
{

class gradient
{
public:
    enum kind_e
    {
        linear = 0,
        radial = 1,
    };
    using color_profile = gradient_lut<color_interpolator<rgba8>, 256>;

    virtual ~gradient() = default;

    // The offset is clamped into 0..1.
    virtual void add_stop(double offset, const rgba8& color);
    // Builds the colour table and the gradient's geometry once its element has ended.
    virtual void finish() = 0;
    virtual std::unique_ptr<gradient> clone() const = 0;

    kind_e kind() const { return m_kind; }
    const std::string& id() const { return m_id; }
    void set_id(std::string id) { m_id = std::move(id); }
    int stop_count() const { return m_stopCount; }
    // Only a finished gradient with at least one stop has a colour table.
    bool has_colors() const { return m_finished && m_stopCount > 0; }
    bool finished() const { return m_finished; }
    const color_profile& colors() const { return m_profile; }
    trans_affine& transform() { return m_transform; }
    const trans_affine& transform() const { return m_transform; }
    // Attributes kept by name for finish; a later value replaces an earlier one.
    void set_attribute(const std::string& name, const std::string& value) { m_attributes[name] = value; }
    // The attribute read as a number, `fallback` when absent.
    double number(const char* name, double fallback) const;
    const std::string* attribute(const char* name) const;

protected:
    explicit gradient(kind_e kind) : m_kind(kind) {}
    gradient(const gradient&) = default;

    // Maps gradient space onto the three corners, then applies the gradientTransform read so far,
    // and builds the colour table.
    void finish_with_corners(const double (&corners)[6]);

private:
    void build_table();

    trans_affine m_transform;
    color_profile m_profile;
    int m_stopCount = 0;
    std::set<double> m_offsets;
    // The last stop added: the colour of a gradient whose stops all lie at one offset.
    rgba8 m_lastColor;
    bool m_finished = false;
    std::map<std::string, std::string> m_attributes;
    kind_e m_kind;
    std::string m_id;
};

class linear_gradient : public gradient
{
public:
    linear_gradient() : gradient(linear) {}

    void finish() override;
    std::unique_ptr<gradient> clone() const override;
};

class radial_gradient : public gradient
{
public:
    radial_gradient() : gradient(radial) {}

    void finish() override;
    std::unique_ptr<gradient> clone() const override;
};

} // namespace agg::svg
