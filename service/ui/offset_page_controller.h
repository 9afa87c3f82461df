// The controller of the offset page (OFFSET), shown only after the service
// password was entered: offsets detected by the sensor, read, edited and
// sent back.
#pragma once

#include "pages/page_controller.h"
#include "service/calibration.h"

#include <array>

class QLabel;
class QPushButton;
class QSpinBox;

namespace service {

class OffsetPageController : public pages::PageController {
    Q_OBJECT
public:
    OffsetPageController(pages::PageContext& context, QWidget& page);

    // Red, green, blue in this order.
    struct Controls {
        std::array<QSpinBox*, 3> edits{};
        std::array<QLabel*, 3> displays{};
        QPushButton* detect = nullptr;
        QPushButton* send = nullptr;
        QPushButton* get = nullptr;
    };
    const Controls& controls() const { return controls_; }
    QPushButton& closeButton() { return *close_; }

    Triple offsets() const; // the edit boxes
    void SetOffsets(const Triple& offsets);
    Triple detectedOffsets() const; // the displays

    // Order 101 argument 1 with the edit boxes' offsets.
    int SendOffsets();

    void CBF_ButtonCalcOffset();
    void CBF_ButtonSendOffset();
    void CBF_ButtonGetOffset();

Q_SIGNALS:
    // CBF_ButtonCloseOffsetCompensation: the page is hidden again.
    void closeRequested();

private:
    Controls controls_;
    QPushButton* close_; // owned by the page
};

} // namespace service
