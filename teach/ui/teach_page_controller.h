// The controller of the main panel's teach page (TEACH): the teach grid, the
// master copy of the teach rows while the program runs, and the No. field,
// the target row of every teach operation.
#pragma once

#include "toolkit/page_controller.h"

class QSpinBox;

namespace teach {

class TeachGrid;

class TeachPageController : public toolkit::PageController {
    Q_OBJECT
public:
    TeachPageController(toolkit::PageContext& context, QWidget& page);

    TeachGrid& grid() { return *grid_; }
    QSpinBox& rowField() { return *row_; }
    int TeachRowNumber() const;

Q_SIGNALS:
    // CBF_GridCtt: the operator changed a cell.
    void valuesEdited();
    // CBF_EditNo.
    void rowNumberChanged(int row);

private:
    TeachGrid* grid_; // owned by the page
    QSpinBox* row_;
};

} // namespace teach
