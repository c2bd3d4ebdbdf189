#pragma once
// The beacon options of the RK3-family loggers: which beacon inputs they use and the beacon mask
// time, written into the setup's option block at every change.
#include "setup_page.h"

namespace ulvo::gui::wx
{
class CheckBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupOptionsRK3Page : public SetupPageKvt
{
public:
    explicit SetupOptionsRK3Page(SetupEditor* editor);

    void updateFromSetup() override;
    void loadState() override {}
    void saveState() override {}

    ulvo::gui::wx::CheckBox* aimBeacon() const { return m_aimBeacon; }
    ulvo::gui::wx::CheckBox* gpsCanBeacon() const { return m_gpsCanBeacon; }
    ulvo::gui::wx::TextEdit* maskTime() const { return m_maskTime; }

    void onChanged();

private:
    ulvo::gui::wx::CheckBox* m_aimBeacon = nullptr;
    ulvo::gui::wx::CheckBox* m_gpsCanBeacon = nullptr;
    ulvo::gui::wx::TextEdit* m_maskTime = nullptr;
    bool m_loading = false;
};

} // namespace ryn
