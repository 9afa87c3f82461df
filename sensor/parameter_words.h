// The 17 words of the parameter block in one table: for each its index, the
// tag the parameter file writes, the label the parameter and group pages
// show, the JSON name, the default of a parameter file's missing item, the
// range the page's control takes and, for a coded word, the text of each
// code as the page's ring shows it. Everything that names, defaults or
// limits a parameter word reads it from here.
#pragma once

#include "sensor/parameter_codes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sensor {

// The control a word has on the pages.
enum class WordKind {
    Slider, // a slider with its value beside it (POWER)
    Number, // a number box
    Ring,   // a drop-down list of the word's codes
    Switch, // a check box: 0 or 1 (COLOR GROUP, on the group page)
    Hold,   // a cell of the group page's hold table (HOLD FAIL)
};

// One code of a coded word and its text.
struct RingText {
    std::uint16_t code;
    std::string_view text;
};

struct ParameterWord {
    int index;              // in the parameter block
    std::string_view tag;   // the parameter file's tag, e.g. "POWER MODE"
    std::string_view label; // the pages' label, e.g. "EVALMODE"
    std::string_view json;  // camelCase, e.g. "powerMode"
    std::uint16_t fileDefault;
    // The values the page's control takes. A parameter file's item is read
    // as any integer and kept to its low 16 bits, unchecked.
    std::uint16_t min;
    std::uint16_t max;
    WordKind kind;
    std::span<const RingText> rings; // in code order; empty unless kind is Ring
};

namespace rings {
inline constexpr RingText kPowerMode[] = {{config::PowerMode::Stat, "STAT"},
                                          {config::PowerMode::Dyn, "DYN"}};
inline constexpr RingText kEvaluationMode[] = {{config::EvaluationMode::FirstHit, "FIRST HIT"},
                                               {config::EvaluationMode::BestHit, "BEST HIT"},
                                               {config::EvaluationMode::MinDist, "MIN DIST"},
                                               {config::EvaluationMode::Col5, "COL5"}};
inline constexpr RingText kDigitalOutmode[] = {{config::DigitalOutmode::DirectLo, "DIRECT LO"},
                                               {config::DigitalOutmode::Binary, "BINARY"},
                                               {config::DigitalOutmode::DirectHi, "DIRECT HI"}};
inline constexpr RingText kTrigger[] = {
    {config::Trigger::Cont, "CONT"}, {config::Trigger::Self, "SELF"},
    {config::Trigger::Ext1, "EXT1"}, {config::Trigger::Ext2, "EXT2"},
    {config::Trigger::Ext3, "EXT3"}, {config::Trigger::Trans, "TRANS"},
    {config::Trigger::Para, "PARA"}};
inline constexpr RingText kExternTeach[] = {{config::ExternTeach::Off, "OFF"},
                                            {config::ExternTeach::On, "ON"},
                                            {config::ExternTeach::Stat1, "STAT1"},
                                            {config::ExternTeach::Dyn1, "DYN1"}};
inline constexpr RingText kCalculationMode[] = {{config::CalculationMode::XyInt2D, "X Y INT - 2D"},
                                                {config::CalculationMode::SiM2D, "s i M - 2D"},
                                                {config::CalculationMode::XyInt3D, "X Y INT - 3D"},
                                                {config::CalculationMode::SiM3D, "s i M - 3D"}};
inline constexpr RingText kLedMode[] = {{config::LedMode::Dc, "DC"},
                                        {config::LedMode::Ac, "AC"},
                                        {config::LedMode::Pulse, "PULSE"},
                                        {config::LedMode::Off, "OFF"}};
// AMP1 (lowest) .. AMP8 (highest).
inline constexpr RingText kGain[] = {{0, "AMP1"}, {1, "AMP2"}, {2, "AMP3"}, {3, "AMP4"},
                                     {4, "AMP5"}, {5, "AMP6"}, {6, "AMP7"}, {7, "AMP8"}};
} // namespace rings

inline constexpr std::uint16_t kMaxWordValue = 65535;

// clang-format off
inline constexpr std::array<ParameterWord, config::kParameterWords> kParameterWordTable{{
//   index                          tag                 label         json               default min max                  kind              rings
    {config::Word::Power,           "POWER",            "POWER",      "power",           500,  0, 1000,                   WordKind::Slider, {}},
    {config::Word::PowerMode,       "POWER MODE",       "POWER MODE", "powerMode",       0,    0, 1,                      WordKind::Ring,   rings::kPowerMode},
    {config::Word::Average,         "AVERAGE",          "AVERAGE",    "average",         1,    1, kMaxWordValue,          WordKind::Number, {}},
    {config::Word::EvaluationMode,  "EVALUATION MODE",  "EVALMODE",   "evaluationMode",  1,    0, 3,                      WordKind::Ring,   rings::kEvaluationMode},
    {config::Word::HoldFail,        "HOLD FAIL",        "HOLD FAIL",  "holdFail",        10,   0, kMaxWordValue,          WordKind::Hold,   {}},
    {config::Word::IntLim,          "INTLIM",           "INTLIM",     "intLim",          0,    0, kMaxWordValue,          WordKind::Number, {}},
    {config::Word::MaxVecNo,        "MAX VEC NO",       "MAXCOL-No.", "maxVecNo",        1,    0, config::kTeachRows,     WordKind::Number, {}},
    {config::Word::DigitalOutmode,  "DIGITAL OUTMODE",  "OUTMODE",    "digitalOutmode",  0,    0, 2,                      WordKind::Ring,   rings::kDigitalOutmode},
    {config::Word::Trigger,         "TRIGGER",          "TRIGGER",    "trigger",         0,    0, 6,                      WordKind::Ring,   rings::kTrigger},
    {config::Word::ExternTeach,     "EXTERN TEACH",     "EXT. TEACH", "externTeach",     0,    0, 3,                      WordKind::Ring,   rings::kExternTeach},
    {config::Word::CalculationMode, "CALCULATION MODE", "CALCMODE",   "calculationMode", 0,    0, 3,                      WordKind::Ring,   rings::kCalculationMode},
    {config::Word::DynWinLo,        "DYNWIN LO",        "DYN WIN LO", "dynWinLo",        3200, 0, kMaxWordValue,          WordKind::Number, {}},
    {config::Word::DynWinHi,        "DYNWIN HI",        "DYN WIN HI", "dynWinHi",        3300, 0, kMaxWordValue,          WordKind::Number, {}},
    {config::Word::ColorGroup,      "COLOR GROUP",      "COLOR GROUP","colorGroup",      0,    0, 1,                      WordKind::Switch, {}},
    {config::Word::LedMode,         "LED MODE",         "LED MODE",   "ledMode",         0,    0, 3,                      WordKind::Ring,   rings::kLedMode},
    {config::Word::Gain,            "GAIN",             "GAIN",       "gain",            5,    0, 7,                      WordKind::Ring,   rings::kGain},
    {config::Word::Integral,        "INTEGRAL",         "INTEGRAL",   "integral",        1,    0, 250,                    WordKind::Number, {}},
}};
// clang-format on

// The row of word 0 to 16.
constexpr const ParameterWord& ParameterWordAt(int index) {
    return kParameterWordTable[static_cast<std::size_t>(index)];
}

// The text of a code of a coded word; empty for a code without one and for
// the words that are not coded.
constexpr std::string_view RingTextOf(int index, std::uint16_t code) {
    for (const RingText& ring : ParameterWordAt(index).rings)
        if (ring.code == code)
            return ring.text;
    return {};
}

// The table's rows stand at their own index, and a ring's codes run from
// the word's minimum to its maximum without a gap.
constexpr bool WordTableIsConsistent() {
    for (std::size_t i = 0; i < kParameterWordTable.size(); ++i) {
        const ParameterWord& w = kParameterWordTable[i];
        if (w.index != static_cast<int>(i) || w.min > w.max || w.fileDefault < w.min ||
            w.fileDefault > w.max || (w.kind == WordKind::Ring) == w.rings.empty())
            return false;
        for (std::size_t r = 0; r < w.rings.size(); ++r)
            if (std::size_t{w.rings[r].code} != std::size_t{w.min} + r)
                return false;
        if (!w.rings.empty() && w.rings.back().code != w.max)
            return false;
    }
    return true;
}
static_assert(WordTableIsConsistent());

} // namespace sensor

namespace config {
// The highest POWER and INTEGRAL, which the simulator also holds to.
inline constexpr std::uint16_t kMaxPower = sensor::ParameterWordAt(Word::Power).max;
inline constexpr std::uint16_t kMaxIntegral = sensor::ParameterWordAt(Word::Integral).max;
} // namespace config
