/*
 * Picks the teach grid's five value-column headings by calculation mode; modes 2 and 3 leave the
 * fifth heading blank.
 */
#include "config/teach_table_view.h"

namespace config {

QStringList TeachColumnLabels(int calculationMode) {
    switch (calculationMode) {
    case 1:
        return {"s", "i", "siTO", "M", "MTO"};
    case 2:
        return {"X", "Y", "INT", "TOL", ""};
    case 3:
        return {"s", "i", "M", "TOL", ""};
    default:
        return {"X", "Y", "CTO", "INT", "ITO"};
    }
}

} // namespace config
