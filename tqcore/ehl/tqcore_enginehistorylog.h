#pragma once
// An engine history log decoded from its ECU image: settings the user edits and writes back into
// the image, recorded values, blank images for writing to an ECU, and the saved container.
#include "tqcore_ehlcolours.h"
#include "tqcore_ehlvalues.h"

#include "ulvocom_enginehistorylog.h"

#include "ulvo_propertymodel.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tqcore
{

class EngineHistoryLog
{
public:
    static constexpr std::size_t kVersion1Size = 227;
    static constexpr std::size_t kVersion2Size = 1098;
    static constexpr std::size_t kMaxImageSize = 131072;
    static constexpr std::size_t kMinImageSize = 20;

    EngineHistoryLog();
    EngineHistoryLog(const EngineHistoryLog&) = delete;
    EngineHistoryLog& operator=(const EngineHistoryLog&) = delete;

    // Each of these changes the model and the image only when it succeeds.
    void loadFile(const ulvo::String& path);
    void parse(const ulvocom::EngineHistoryLogPtr& container);
    void newLog(EHLVersionId version, const ulvocom::CalibrationPtr& calibration);
    void writeCalibration();
    void clearValues();
    void saveFile(const ulvo::String& path) const;

    ulvo::String htmlReport(const IEhlColours& colours = themeEhlColours()) const;

    // Whether a channel's settings differ from those last read or written.
    bool isCalibrationModified() const;

    EHLVersionId version() const { return version_; }
    const ulvocom::EngineHistoryLogPtr& container() const { return container_; }
    EHLCalibration& calibration() { return current_; }
    const EHLCalibration& calibration() const { return current_; }
    const EHLCalibration& savedCalibration() const { return saved_; }
    const EHLValues& values() const { return values_; }
    const EHLHistogram& histogram(int channel) const { return values_.histograms[std::size_t(channel)]; }
    // Bound to the current settings; rebuilt by every decode.
    ulvo::PropertyModel& properties() { return properties_; }

private:
    struct Decoded;
    void adopt(const ulvocom::EngineHistoryLogPtr& container, Decoded&& decoded);
    void writeBins(std::vector<std::uint8_t>& image, const EHLValues& values) const;

    ulvocom::EngineHistoryLogPtr container_;
    EHLVersionId version_ = 2;
    EHLCalibration current_;
    EHLCalibration saved_;
    EHLValues values_;
    std::size_t expectedSize_ = 0;
    std::size_t valuesStart_ = 0;
    std::size_t binsStart_ = 0;
    ulvo::PropertyModel properties_;
};

} // namespace tqcore
