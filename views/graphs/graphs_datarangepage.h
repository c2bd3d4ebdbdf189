#pragma once
// The "Selection" page of the histogram and FFT dialogs: the data range the plot reads, in the
// "Data Range" section.
#include "tools_viewconfigdialog.h"

namespace ryn
{

class DataRangeEditor;

template<class Target>
class DataRangePage : public ConfigPage<Target>
{
public:
    DataRangePage(wxWindow* parent, Target& panel);
    void reload() override;
    DataRangeEditor& rangeEditor() { return *m_range; }

private:
    DataRangeEditor* m_range = nullptr;
};

} // namespace ryn
