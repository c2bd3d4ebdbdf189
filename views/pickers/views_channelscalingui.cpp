/*
 * Builds a row of scaling controls and keeps two ranges behind it, an automatic one and the
 * user's. The Auto box decides which of them is shown and returned by currentRange, and whether
 * the edits are enabled. Typed text passes through onTextChanged into the user range and out as
 * userRangeChanged, while ranges set by the program are shown through showRange, which keeps them
 * off that path. Ranges may be set before createControls runs.
 */
#include "views_channelscalingui.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

#include <cmath>
#include <sstream>

namespace ryn
{

namespace
{

constexpr int kRowSpacing = 5;

// An empty text reads as 0; a text that is no number reads as nothing.
bool scalingValue(const ulvo::String& text, double& value)
{
    if (text.empty())
    {
        value = 0;
        return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

} // namespace

ulvo::String scalingText(double value)
{
    // Default stream formatting keeps six significant digits, so 1234567 becomes 1.23457e+06. The
    // stored ranges keep their full doubles.
    std::ostringstream text;
    text << value;
    return ulvo::String::FromUTF8(text.str());
}

ChannelScalingUI::ChannelScalingUI() = default;
ChannelScalingUI::~ChannelScalingUI() = default;

wxBoxSizer* ChannelScalingUI::createControls(wxWindow* parent, bool withLogarithmic)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto add = [row](wxWindow* item, int proportion, bool last = false)
    {
        row->Add(item, proportion, wxALIGN_CENTER_VERTICAL);
        if (!last)
            row->AddSpacer(kRowSpacing);
    };
    // Without this option m_logarithmic stays as it was, so each later use tests it for null.
    if (withLogarithmic)
    {
        m_logarithmic = new ulvo::gui::wx::CheckBox(parent, ulvo::translate(L"Logarithmic"));
        add(m_logarithmic, 0);
    }
    m_auto = new ulvo::gui::wx::CheckBox(parent, ulvo::translate(L"Auto"));
    add(m_auto, 0);
    m_minLabel = new ulvo::gui::wx::Label(parent, ulvo::translate(L"Min"));
    add(m_minLabel, 0);
    m_minEdit = new ulvo::gui::wx::TextEdit(parent, scalingText(0));
    m_minEdit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
    add(m_minEdit, 1);
    m_maxLabel = new ulvo::gui::wx::Label(parent, ulvo::translate(L"Max"));
    add(m_maxLabel, 0);
    m_maxEdit = new ulvo::gui::wx::TextEdit(parent, scalingText(0));
    m_maxEdit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
    add(m_maxEdit, 1, true);

    m_auto->clicked.connect(this, [this](bool on) { setAuto(on); });
    m_minEdit->textChanged.connect(this, [this](const ulvo::String& text) { onTextChanged(true, text); });
    m_maxEdit->textChanged.connect(this, [this](const ulvo::String& text) { onTextChanged(false, text); });
    // A typed range and a click on either box all end in changed, which carries no value;
    // listeners ask currentRange for the result.
    userRangeChanged.connect(this, [this](const ValueRange&) { changed(); });
    m_auto->clicked.connect(this,
                            [this](bool on)
                            {
                                changed();
                                autoToggled(on);
                            });
    if (m_logarithmic != nullptr)
        m_logarithmic->clicked.connect(this,
                                       [this](bool on)
                                       {
                                           changed();
                                           logarithmicToggled(on);
                                       });
    // Brings the edits in line with the box and shows a range that was stored before the controls
    // existed.
    setAuto(m_auto->GetValue());
    return row;
}

void ChannelScalingUI::showRange(const ValueRange& range)
{
    // Blocks onTextChanged while the edits hold a mix of old and new. Going from 0..10 to 20..30,
    // the state after the first setText is 20 and 10, which would otherwise be stored as the user
    // range 10..20.
    m_loading = true;
    m_minEdit->setText(scalingText(range.minimum));
    m_maxEdit->setText(scalingText(range.maximum));
    m_loading = false;
}

void ChannelScalingUI::setAutoRange(const ValueRange& range)
{
    // Stored even while the user range is showing, so that it appears when Auto is switched on.
    m_autoRange = range;
    if (m_auto != nullptr && m_auto->GetValue())
        showRange(range);
}

void ChannelScalingUI::setUserRange(const ValueRange& range)
{
    m_userRange = range;
    if (m_auto != nullptr && !m_auto->GetValue())
        showRange(range);
}

void ChannelScalingUI::setAuto(bool automatic)
{
    if (m_auto == nullptr)
        return;
    if (m_auto->GetValue() != automatic)
        m_auto->SetValue(automatic);
    for (wxWindow* item : std::initializer_list<wxWindow*>{m_minLabel, m_minEdit, m_maxLabel, m_maxEdit})
        item->Enable(!automatic);
    // The setters show a range only if the box matches, so the box has to be updated first.
    if (automatic)
        setAutoRange(m_autoRange);
    else
        setUserRange(m_userRange);
}

void ChannelScalingUI::setLogarithmic(bool on)
{
    if (m_logarithmic != nullptr && m_logarithmic->GetValue() != on)
        m_logarithmic->SetValue(on);
}

ValueRange ChannelScalingUI::currentRange() const
{
    return m_auto != nullptr && m_auto->GetValue() ? m_autoRange : m_userRange;
}

void ChannelScalingUI::onTextChanged(bool minChanged, const ulvo::String& text)
{
    if (m_loading)
        return;
    double low = 0, high = 0;
    // The edit that changed supplies its text through the signal; the other one is read from its
    // control.
    const bool ok = minChanged ? scalingValue(text, low) && scalingValue(m_maxEdit->text(), high)
                               : scalingValue(m_minEdit->text(), low) && scalingValue(text, high);
    // Unreadable text in either edit keeps the last good range and sends no signal.
    if (!ok)
        return;
    // Reversed bounds are swapped in the stored range only, and the typed text is left alone. With
    // 5 as minimum, typing 10 as maximum first gives 1..5 after the "1", then 5..10.
    m_userRange = low > high ? ValueRange{high, low} : ValueRange{low, high};
    userRangeChanged(m_userRange);
}

} // namespace ryn
