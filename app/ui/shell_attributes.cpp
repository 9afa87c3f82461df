// The shell's part of the table attributes: the area's colours reach every
// table and the figures through PaintRowColour, the binding's row marking
// and colours reach the area, and the colour mode shows the data panel's
// colour swatch.
#include "app/ui/shell.h"

#include "config/ui/parameter_binding.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_page_controller.h"

namespace app {

void Shell::BindTableAttributes() {
    teach::TableAttributesController& area = *attributes_;
    using config::ParameterBinding;
    using teach::TableAttributesController;
    connect(binding_.get(), &ParameterBinding::attributesRowColourPainted, &area,
            &TableAttributesController::PaintRowColour);
    connect(binding_.get(), &ParameterBinding::attributesRowLabelColourChanged, &area,
            &TableAttributesController::SetRowLabelColour);
    connect(&area, &TableAttributesController::rowColourSet, this,
            [this](int row, std::uint32_t colour) {
                PaintRowColour(row, colour);
                session_.ModelChanged();
            });
    // A load or a reset: every row takes its entry of RowColours.
    connect(&area, &TableAttributesController::rowColoursReplaced, this, [this] {
        for (int row = 0; row < teach::kTeachRowCount; ++row)
            PaintRowColour(row, session_.settings().rows.RowColours[static_cast<std::size_t>(row)]);
        session_.ModelChanged();
    });
    QWidget* swatch = data_->view().swatch;
    connect(&area, &TableAttributesController::colourModeChanged, swatch, &QWidget::setVisible);
    swatch->setVisible(area.automatic());
    // In automatic mode every row taught through TeachValuesToRow takes the
    // colour of the current measurement.
    connect(&area, &TableAttributesController::colourModeChanged, teachPage_,
            &teach::TeachPageController::SetRowColourAutomatic);
    teachPage_->SetRowColourAutomatic(area.automatic());
}

} // namespace app
