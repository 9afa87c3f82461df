// Word layout of the parameter block and teach vectors, and the value codes of
// the mode words. The sensor firmware fixes these codes; the program and the
// simulator both take them from here. The names keep the namespace of the
// configuration model, which uses them throughout.
#pragma once

#include <cstdint>

namespace config {

inline constexpr int kParameterWords = 17;
inline constexpr int kTeachRows = 31;
inline constexpr int kTeachWordsPerRow = 8;
inline constexpr int kTeachWords = kTeachRows * kTeachWordsPerRow; // 248

// Index of each word in the parameter block.
namespace Word {
inline constexpr int Power = 0;
inline constexpr int PowerMode = 1;
inline constexpr int Average = 2;
inline constexpr int EvaluationMode = 3;
inline constexpr int HoldFail = 4;
inline constexpr int IntLim = 5;
inline constexpr int MaxVecNo = 6;
inline constexpr int DigitalOutmode = 7;
inline constexpr int Trigger = 8;
inline constexpr int ExternTeach = 9;
inline constexpr int CalculationMode = 10;
inline constexpr int DynWinLo = 11;
inline constexpr int DynWinHi = 12;
inline constexpr int ColorGroup = 13;
inline constexpr int LedMode = 14;
inline constexpr int Gain = 15;
inline constexpr int Integral = 16;
} // namespace Word

// Index of each word in a teach vector. Words 2 to 4 change meaning with the
// calculation mode (2D: CTO, INT, ITO; 3D: INT, TOL, unused).
namespace TeachWord {
inline constexpr int X = 0;
inline constexpr int Y = 1;
inline constexpr int Cto2D = 2;
inline constexpr int Int2D = 3;
inline constexpr int Ito2D = 4;
inline constexpr int Int3D = 2;
inline constexpr int Tol3D = 3;
inline constexpr int Group = 5;
inline constexpr int Hold = 6;
inline constexpr int Spare = 7;
} // namespace TeachWord

namespace PowerMode {
inline constexpr std::uint16_t Stat = 0;
inline constexpr std::uint16_t Dyn = 1;
} // namespace PowerMode

namespace EvaluationMode {
inline constexpr std::uint16_t FirstHit = 0;
inline constexpr std::uint16_t BestHit = 1;
inline constexpr std::uint16_t MinDist = 2;
inline constexpr std::uint16_t Col5 = 3;
} // namespace EvaluationMode

namespace DigitalOutmode {
inline constexpr std::uint16_t DirectLo = 0;
inline constexpr std::uint16_t Binary = 1;
inline constexpr std::uint16_t DirectHi = 2;
} // namespace DigitalOutmode

namespace Trigger {
inline constexpr std::uint16_t Cont = 0;
inline constexpr std::uint16_t Self = 1;
inline constexpr std::uint16_t Ext1 = 2;
inline constexpr std::uint16_t Ext2 = 3;
inline constexpr std::uint16_t Ext3 = 4;
inline constexpr std::uint16_t Trans = 5;
inline constexpr std::uint16_t Para = 6;
} // namespace Trigger

namespace ExternTeach {
inline constexpr std::uint16_t Off = 0;
inline constexpr std::uint16_t On = 1;
inline constexpr std::uint16_t Stat1 = 2;
inline constexpr std::uint16_t Dyn1 = 3;
} // namespace ExternTeach

namespace CalculationMode {
inline constexpr std::uint16_t XyInt2D = 0;
inline constexpr std::uint16_t SiM2D = 1;
inline constexpr std::uint16_t XyInt3D = 2;
inline constexpr std::uint16_t SiM3D = 3;
inline constexpr bool Is3D(std::uint16_t mode) {
    return mode == XyInt3D || mode == SiM3D;
}
} // namespace CalculationMode

namespace LedMode {
inline constexpr std::uint16_t Dc = 0;
inline constexpr std::uint16_t Ac = 1;
inline constexpr std::uint16_t Pulse = 2;
inline constexpr std::uint16_t Off = 3;
} // namespace LedMode

// GAIN: AMP1 (lowest) .. AMP8 (highest) are the codes 0 .. 7.
namespace Gain {
inline constexpr std::uint16_t Amp1 = 0;
inline constexpr std::uint16_t Amp8 = 7;
} // namespace Gain

} // namespace config
