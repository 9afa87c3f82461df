#include "teach/ui/teach_page_controller.h"

#include "config/parameter_model.h"
#include "teach/ui/teach_grid.h"
#include "toolkit/help.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace teach {

TeachPageController::TeachPageController(toolkit::PageContext& context, QWidget& page)
    : PageController(context, page), grid_(new TeachGrid(&page)), row_(new QSpinBox(&page)) {
    row_->setRange(0, config::kTeachRows - 1);
    context.help.Attach(row_, QStringLiteral("Select the current number of a row in the TEACH "
                                             "TABLE for TEACH DATA TO."));
    auto* rowLine = new QHBoxLayout;
    rowLine->addWidget(new QLabel(QStringLiteral("No.:"), &page));
    rowLine->addWidget(row_);
    rowLine->addStretch(1);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(rowLine);
    layout->addWidget(grid_, 1);

    connect(grid_, &TeachGrid::valueEdited, this, [this] { Q_EMIT valuesEdited(); });
    connect(row_, &QSpinBox::valueChanged, this, &TeachPageController::rowNumberChanged);
}

int TeachPageController::TeachRowNumber() const { return row_->value(); }

} // namespace teach
