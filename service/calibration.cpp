/*
 * Turns a series of raw frames into three fixed-point correction factors and runs the operator's
 * dialogue around it. Frames are summed as they arrive, averaged once at the end, then checked and
 * converted to factors. The factors reach the sensor only through the page: ShowFactors has to run
 * before SendFactors, which sends whatever the boxes hold. A failed exchange leaves the flow
 * early, before anything is shown or sent.
 */
#include "service/calibration.h"

#include "link/com232.h"
#include "measure/measure_once.h"
#include "service/service_texts.h"
#include "toolkit/dialogs.h"

#include <algorithm>

namespace service {

std::uint16_t RawDelta(const measure::MeasurementFrame& frame) {
    const auto [low, high] = std::minmax({frame.rawRed, frame.rawGreen, frame.rawBlue});
    return static_cast<std::uint16_t>(high - low);
}

void RawSums::Add(const measure::MeasurementFrame& frame) {
    red_ += frame.rawRed;
    green_ += frame.rawGreen;
    blue_ += frame.rawBlue;
    // Sums each frame's own spread, not the spread of the averages: frames (100,110,100) and
    // (110,100,100) average a delta of 10, though their averaged colours differ by only 5.
    delta_ += RawDelta(frame);
}

RawAverages RawSums::Averages(int frameCount) const {
    // A count of zero or less divides by 1.
    const auto n = static_cast<std::uint32_t>(std::max(frameCount, 1));
    return {static_cast<std::uint16_t>(red_ / n), static_cast<std::uint16_t>(green_ / n),
            static_cast<std::uint16_t>(blue_ / n), static_cast<std::uint16_t>(delta_ / n)};
}

FactorResult ComputeFactors(const RawAverages& averages, std::uint16_t setValue,
                            std::uint16_t maxDelta) {
    if (averages.delta > maxDelta)
        return {CalibrationCheck::DeltaTooHigh, {}};
    FactorResult result;
    const std::uint16_t raws[] = {averages.red, averages.green, averages.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint32_t raw = std::max<std::uint32_t>(raws[i], 1); // dark: no division by 0
        // Widened to 32 bits before multiplying, as 65535 x 1024 still fits. Set value 3000 and
        // raw 2400 give 1280; raw 750 gives 4096, which just passes, and raw 700 gives 4388, which
        // fails.
        const std::uint32_t quotient = std::uint32_t{setValue} * sensor::kFactorScale / raw;
        // One channel out of range rejects all three, and factors already computed are dropped.
        if (quotient > sensor::kMaxFactor)
            return {CalibrationCheck::FactorOutOfRange, {}};
        result.factors[i] = static_cast<std::uint16_t>(quotient);
    }
    return result;
}

CalibrationMessage MessageFor(CalibrationCheck check) {
    switch (check) {
    case CalibrationCheck::DeltaTooHigh:
        return {Text::Attention, Text::DeltaTooHigh};
    case CalibrationCheck::FactorOutOfRange:
        return {Text::Attention, Text::FactorOutOfRange};
    case CalibrationCheck::Passed:
        break;
    }
    return {Text::PassedTitle, Text::Passed};
}

int MeasureRawAverages(com232::Com232& link, const MeasureHooks& hooks, RawAverages& averages) {
    RawSums sums;
    int toggles = 0;
    for (int cycle = 0; cycle < kCalibrationFrames; ++cycle) {
        // Frame 0 shows red, frame 5 grey, and frame 95 makes the last change, to grey.
        if (cycle % kBlinkEvery == 0 && hooks.Blink)
            hooks.Blink(toggles++ % 2 == 0 ? kBlinkRed : kBlinkGrey);
        const auto taken = measure::MeasureOnce(link);
        // The caller's averages stay untouched here.
        if (!taken)
            return -1;
        const measure::MeasurementFrame& frame = *taken;
        if (hooks.FrameTaken)
            hooks.FrameTaken(frame);
        sums.Add(frame);
    }
    averages = sums.Averages();
    return 1;
}

CalculationEnd CalculateFactors(com232::Com232& link, toolkit::Dialogs& dialogs,
                                const CalculationHooks& hooks) {
    link.flags().GoRunning = false;
    const auto latin1 = [](const char* text) { return QString::fromLatin1(text); };
    if (dialogs.Confirm(latin1(Text::ConfirmCalculationTitle), latin1(Text::ConfirmCalculation)) ==
        0) {
        dialogs.Message(latin1(Text::Info), latin1(Text::CalculateAgain));
    } else {
        RawAverages averages;
        if (MeasureRawAverages(link, hooks.measure, averages) != 1)
            return CalculationEnd::Abandoned;
        // Both limits are read only after the measurement, so the values at that moment count.
        const FactorResult result = ComputeFactors(averages, hooks.SetValue(), hooks.MaxDelta());
        if (result.check == CalibrationCheck::Passed)
            hooks.ShowFactors(result.factors);
        const CalibrationMessage message = MessageFor(result.check);
        dialogs.Message(latin1(message.title), latin1(message.text));
    }
    // A failed check or a declined question sends the unchanged factors again.
    hooks.SendFactors();
    return CalculationEnd::Sent;
}

} // namespace service
