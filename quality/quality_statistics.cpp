/*
 * Sorts incoming points by colour into one statistics object per teach row and gathers their
 * figures on request. An object comes into being on the first line or baseline of its colour, so
 * an unused row costs a null pointer. Lines with no usable colour raise a counter and go no
 * further.
 */
#include "quality/quality_statistics.h"

#include "sensor/frame_columns.h"
#include "sensor/parameter_codes.h"

namespace quality {

QualityStatistics::QualityStatistics(const config::TeachTable& table, std::uint16_t calculationMode,
                                     QualityOptions options)
    : table_(table), calculationMode_(calculationMode), options_(options) {}

// The index is not checked here; callers test it against kTeachRows first.
ColourStatistics& QualityStatistics::Get(int colour) {
    auto& slot = colours_[static_cast<std::size_t>(colour)];
    if (!slot)
        slot = std::make_unique<ColourStatistics>(
            colour, RegionOfRow(table_[static_cast<std::size_t>(colour)], calculationMode_),
            options_.baselineLines, options_.window);
    return *slot;
}

void QualityStatistics::SetBaseline(int colour, const Baseline& baseline) {
    if (colour >= 0 && colour < config::kTeachRows)
        Get(colour).SetBaseline(baseline);
}

void QualityStatistics::Add(int colour, const Point& p) {
    ++dataLines_;
    if (colour >= 0 && colour < config::kTeachRows)
        Get(colour).Add(p);
    else if (colour == sensor::kNoColour)
        ++uncoloured_;
    else
        ++unknown_;
}

const ColourStatistics* QualityStatistics::Colour(int colour) const {
    if (colour < 0 || colour >= config::kTeachRows)
        return nullptr;
    return colours_[static_cast<std::size_t>(colour)].get();
}

QualityFigures QualityStatistics::Figures() const {
    QualityFigures f;
    f.threeD = config::CalculationMode::Is3D(calculationMode_);
    f.dataLines = dataLines_;
    f.uncolouredLines = uncoloured_;
    f.unknownColourLines = unknown_;
    // A colour that was given a baseline but no line yet has an object and is still left out.
    for (const auto& c : colours_)
        if (c && c->count() > 0)
            f.colours.push_back(c->Figures());
    return f;
}

} // namespace quality
