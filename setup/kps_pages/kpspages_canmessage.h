#pragma once
// The editor of one CAN message of a schema-based setup: its multiplexors, groups and signals in a
// grid, a property form for the message or the selected signals, the bit layout of the message and
// the multiplexor value the layout shows; hosted in its own "Edit CAN Message" frame.
#include "setup_collectioneditor.h"
#include "setup_itemtreemodels.h"
#include "setup_page.h"

#include "ulvo_gui_wx_frame.h"

#include <memory>

class wxChoice;

namespace ulvo::gui::wx
{
class Label;
class SplitterLayout;
} // namespace ulvo::gui::wx

namespace ryn
{

class CanMessageView;

namespace kps
{
class LoggingConfig;
class PropertyForm;
} // namespace kps

class SetupPageKpsCanMessage : public SetupPageKps
{
public:
    // The page holds the logging configuration it is given for its life.
    SetupPageKpsCanMessage(SetupEditor* editor, BL5_Item message,
                           std::shared_ptr<kps::LoggingConfig> logging);
    ~SetupPageKpsCanMessage() override;

    void updateFromSetup() override;
    void onSettingsChanged() override;
    ulvo::SettingsProperties stateSettings() override;

    void updatePropertyForm();
    void updateMultiplexorSelector();
    void updateMessageView();

    BL5_Item message() const { return m_message; }
    kps::CollectionEditor& collection() { return *m_collection; }
    kps::PropertyForm* form() const { return m_form; }
    CanMessageView* view() const { return m_view; }
    ulvo::gui::wx::Label* multiplexorLabel() const { return m_muxLabel; }
    wxChoice* multiplexorSelector() const { return m_mux; }

private:
    wxSizer* buildFormPane();
    wxSizer* buildViewPane();
    void onSignalSelectionChanged();
    void onItemAdded(BL5_Item item);

    BL5_Item m_message;
    std::shared_ptr<kps::LoggingConfig> m_logging;
    kps::CanSignalsModel m_model;
    std::unique_ptr<kps::CollectionEditor> m_collection;
    kps::PropertyForm* m_form = nullptr;
    CanMessageView* m_view = nullptr;
    ulvo::gui::wx::Label* m_muxLabel = nullptr;
    wxChoice* m_mux = nullptr;
    ulvo::gui::wx::SplitterLayout* m_upper = nullptr;
    ulvo::gui::wx::SplitterLayout* m_outer = nullptr;
    bool m_updating = false;
};

class KpsCanMessageDialog : public ulvo::gui::wx::Frame
{
public:
    KpsCanMessageDialog(SetupEditor* editor, BL5_Item message, std::shared_ptr<kps::LoggingConfig> logging);
    ~KpsCanMessageDialog() override;

    SetupPageKpsCanMessage* page() const { return m_page; }

private:
    SetupPageKpsCanMessage* m_page = nullptr;
};

} // namespace ryn
