#include "ulvocom_transactionmediator.h"

#include "ulvocom_calibration.h"

namespace ulvocom
{

namespace
{
constexpr EcuError kImagesDiffer = 19;
} // namespace

EcuError ITransactionMediator::compareCalibrations(ICalibration& uploaded, ICalibration& downloaded)
{
    const Calibration* sent = uploaded.calibrationData();
    const Calibration* read = downloaded.calibrationData();
    return sent && read && sent->sameRegionData(*read) ? 0 : kImagesDiffer;
}

} // namespace ulvocom
