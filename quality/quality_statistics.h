// The statistics of every taught colour of a recording or a live run: the
// lines of COLOR n against row n of the teach table; lines without a colour
// (COLOR 255) and those with a COLOR the table has no row for are counted
// apart. See colour_statistics.h for the figures and how the same code runs
// over a whole file (window 0) and over the last W lines of each colour.
#pragma once

#include "config/parameter_model.h"
#include "quality/colour_statistics.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quality {

struct QualityOptions {
    std::size_t baselineLines = kDefaultBaselineLines;
    std::size_t window = 0; // 0: every line; W: the last W lines of each colour
};

struct QualityFigures {
    bool threeD = false;
    std::int64_t dataLines = 0;
    std::int64_t uncolouredLines = 0;    // COLOR 255
    std::int64_t unknownColourLines = 0; // a COLOR without a teach row
    std::vector<ColourFigures> colours;  // ascending, those with lines
};

class QualityStatistics {
public:
    QualityStatistics(const config::TeachTable& table, std::uint16_t calculationMode,
                      QualityOptions options = {});
    // A baseline chosen by hand for one colour; before its first line.
    void SetBaseline(int colour, const Baseline& baseline);
    void Add(int colour, const Point& p);
    // The statistics of a colour, none before its first line (or a baseline).
    const ColourStatistics* Colour(int colour) const;
    QualityFigures Figures() const;

private:
    ColourStatistics& Get(int colour);
    config::TeachTable table_;
    std::uint16_t calculationMode_;
    QualityOptions options_;
    std::array<std::unique_ptr<ColourStatistics>, config::kTeachRows> colours_;
    std::int64_t dataLines_ = 0, uncoloured_ = 0, unknown_ = 0;
};

// One object per colour with a "colour" field, in the figures' order; keys
// camelCase, figures without a value (an index with sigma 0, an infinite
// fraction) null.
QJsonObject QualityToJson(const QualityFigures& figures);
// The table kalvoro3ctl review --spc prints.
QString QualityText(const QualityFigures& figures);

} // namespace quality
