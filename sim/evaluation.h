// Colour coordinates and the colour evaluation against the teach table:
// pure functions on plain values.
//
// Coordinates, all 0..4095, from calibrated R, G, B:
//   X Y INT: X = 4095*R/(R+G+B), Y = 4095*G/(R+G+B), INT = (R+G+B)/3
//   s i M:   M = max(R,G,B), s = 4095*(M-min)/M (saturation),
//            i = hue angle 0..360 degrees scaled to 0..4095
//
// Evaluation over the rows checked (0..MAX VEC NO-1; COL5: 0..4):
//   2D: a row matches when sqrt(dX^2+dY^2) <= CTO and |INT-INTn| <= ITO;
//       delta C is the colour distance sqrt(dX^2+dY^2).
//   3D: a row matches when sqrt(dX^2+dY^2+dINT^2) <= TOL; delta C is that distance.
//   FIRST HIT: the first matching row; none: COLOR 255, delta C = distance to
//              the last row checked.
//   BEST HIT, COL5: the matching row with the smallest distance; none: 255, -1.
//   MIN DIST: the nearest row whatever its colour tolerance; in the 2D modes the
//             row's intensity tolerance still applies. None: 255, -1.
//   INT (or M) below INTLIM: COLOR 255, GROUP 255, delta C -1.
//   GROUP is the row's GROUP word with COLOR GROUP on, else the colour number.
// Ties go to the lower row number.
#pragma once

#include "sim/sensor_state.h"

#include <cstdint>

namespace sim {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct Coordinates {
    int first = 0;  // X or s
    int second = 0; // Y or i
    int third = 0;  // INT or M
};

struct Evaluation {
    std::uint16_t colour = sensor::kNoColour;
    std::uint16_t group = sensor::kNoColour;
    std::int16_t deltaC = -1;
    bool operator==(const Evaluation&) const = default;
};

Coordinates ComputeCoordinates(const Rgb& calibrated, std::uint16_t calculationMode);

Evaluation Evaluate(const Coordinates& measured, const ParameterBlock& block,
                    const TeachTable& table);

} // namespace sim
