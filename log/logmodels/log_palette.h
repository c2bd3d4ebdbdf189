#pragma once
// The project's trace colours: one row per channel position, one colour per layer in each row.
// Lookups wrap around the counts; rows and colours beyond the counts stay stored, so lowering a
// count and raising it again brings them back. The palette is an item model for the grids that
// edit it and observes every colour it holds, so a theme change repaints its users.
//
// Other code knows some of these operations by other names:
//   getColour -> colour        numChannels -> channelColourCount
#include "ulvo_coloursource.h"
#include "ulvo_model.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ulvo
{
class Archive;
class DomBuilder;
} // namespace ulvo

namespace ryn
{

class Layers;

// The extension of palette files, without the dot; the application sets "rynpal" at start-up.
extern ulvo::String paletteFileExtension;

// The base colours a reset falls back to when the theme names no "Palette" colours. The themes
// live above the log models, so start-up code installs their lists here; without one a reset
// builds unset colours.
using PaletteDefaults = std::function<std::vector<ulvo::gui::wx::Colour>()>;
void setPaletteDefaults(PaletteDefaults defaults);

class Palette : public ulvo::Model, public ulvo::gui::wx::IColourObserver
{
public:
    using SmartColour = ulvo::gui::wx::SmartColour;
    using Row = std::vector<SmartColour>;

    // Counts beyond these come only from hostile files.
    static constexpr std::uint64_t kMaxChannels = 1024;
    static constexpr std::uint64_t kMaxLayers = 64;
    static constexpr int kColourRole = ulvo::RoleBackgroundColour;
    // A palette of the largest counts is about 2 MB of text; anything much larger is no palette.
    static constexpr std::size_t kMaxTextLength = 16u << 20;

    Palette();
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
    ~Palette() override;

    // The colour of a channel position and a layer, wrapping; undefinedColour while empty.
    SmartColour& getColour(std::uint64_t channel, std::uint64_t layer);
    SmartColour& colour(std::uint64_t channel, std::uint64_t layer) { return getColour(channel, layer); }
    SmartColour& colourAt(const ulvo::ModelIndex& index);
    void setColour(const ulvo::ModelIndex& index, const SmartColour& colour);
    void setColour(std::uint64_t channel, std::uint64_t layer, const SmartColour& colour);

    std::uint64_t numChannels() const { return m_numChannels; }
    std::uint64_t numLayers() const { return m_numLayers; }
    unsigned channelColourCount() const { return static_cast<unsigned>(m_numChannels); }
    // Neither emits a model signal: the caller rebinds or repaints its views.
    void setNumChannels(std::uint64_t count);
    void setNumLayers(std::uint64_t count);
    // Every stored row shorter than the layer count grows by random colours.
    void ensureLayerColours();
    static SmartColour randomColour();

    void resetToDefaults();
    void reset();
    // A reset followed by reading the stored palette at `archive` (none when not `present`),
    // announced once at the end; a complete stored palette builds no defaults.
    void readOverDefaults(ulvo::Archive& archive, bool present);
    void serialize(ulvo::Archive& archive);
    // Empty when writing fails.
    ulvo::String toXmlText();
    // Reads what it can; every cell is announced changed either way.
    void fromXmlText(const ulvo::String& text);
    // Takes the counts and colours of a palette read elsewhere, so that a read which fails part
    // way leaves this one untouched; announces every cell changed.
    void takeColoursFrom(Palette& read);

    void setLayers(Layers* layers) { m_layers = layers; }
    Layers* layers() const { return m_layers; }
    void notifyAllColoursChanged();
    void attachColourObservers();
    void detachColourObservers();
    const std::vector<Row>& storedRows() const { return m_rows; }
    const SmartColour& undefinedColour() const { return m_undefined; }

    // ulvo::Model
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String rowHeaderText(int row,
                               const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;
    bool roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const override;
    bool isValid(const ulvo::ModelIndex& index) const override;

    // IColourObserver
    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

    // Windows that edit the palette close when it goes.
    ulvo::Signal0 aboutToBeDestroyed;

private:
    struct StoredPalette
    {
        std::optional<std::uint64_t> channels;
        std::optional<std::uint64_t> layers;
        std::optional<std::vector<Row>> rows;
        // The rows name the colours the palette holds: they are kept.
        bool held = false;
    };

    // The defaults, unannounced.
    void loadDefaults();
    void readArchive(ulvo::Archive& archive);
    void readStored(ulvo::Archive& archive, StoredPalette& stored);
    void applyOverDefaults(StoredPalette& stored);
    // False when the archive holds no rows.
    bool readRows(ulvo::Archive& archive, std::vector<Row>& rows);
    // True when the stored rows would follow the theme colours the palette's rows follow.
    bool holdsStoredRows(ulvo::Archive& archive) const;
    void completeAfterReading(std::uint64_t channels, std::uint64_t layers);
    void writeArchive(ulvo::Archive& archive);
    void writeDocument(ulvo::DomBuilder& out) const;
    const SmartColour& cell(const ulvo::ModelIndex& index) const;

    Layers* m_layers = nullptr;
    std::vector<Row> m_rows;
    std::uint64_t m_numChannels = 0;
    std::uint64_t m_numLayers = 0;
    SmartColour m_undefined;
};

// The palette's text of a colour: "#RRGGBB", "#RRGGBBAA" when not opaque, or the reference text
// of a followed colour; and back, false (the colour unset) for a text it cannot read.
ulvo::String paletteColourText(const ulvo::gui::wx::SmartColour& colour);
bool parsePaletteColour(const ulvo::String& text, ulvo::gui::wx::SmartColour& colour);

} // namespace ryn
