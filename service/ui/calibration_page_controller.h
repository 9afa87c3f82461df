// The controller of the main panel's calibration page (CALIB): live raw and
// calibrated values, the calibration factors with SEND CF and GET CF, the
// factors calculated on the PC and the sensor's self-calibration. Its frame
// is also the way to the service password: a right double click on it.
#pragma once

#include "measure/measurement_frame.h"
#include "pages/page_controller.h"
#include "service/calibration.h"
#include "toolkit/refresh_when_shown.h"

#include <array>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace service {

class CalibrationPageController : public pages::PageController {
    Q_OBJECT
public:
    // GET CF also fills the offset page's edit boxes, and the offset page
    // asks this page for that read.
    CalibrationPageController(pages::PageContext& context, QWidget& page);

    // The page's controls, red, green, blue in this order where there are three.
    struct Controls {
        std::array<QLabel*, 3> raw{};
        std::array<QProgressBar*, 3> rawBars{};
        QLabel* rawDelta = nullptr;
        std::array<QLabel*, 3> calibrated{};
        std::array<QProgressBar*, 3> calibratedBars{};
        std::array<QSpinBox*, 3> factors{};
        QSpinBox* setValue = nullptr;
        QSpinBox* maxDelta = nullptr;
        QPushButton* sendCf = nullptr;
        QPushButton* getCf = nullptr;
        QPushButton* calcCf = nullptr;
        QPushButton* selfCalibration = nullptr;
    };
    const Controls& controls() const { return controls_; }
    QFrame& decoration() { return *decoration_; }

    Triple factors() const;
    void SetFactors(const Triple& factors);

    // Raw display refresh, and the calibrated values of frame words 0 to 2.
    void ShowFrame(const measure::MeasurementFrame& frame);

    // Order 101 argument 0 with the boxes' factors; order 102 into the CF
    // boxes and the offset page's edit boxes. Both run inside an operation
    // that owns the link.
    int SendCF();
    int GetCF();

    void CBF_ButtonSendCF();
    void CBF_ButtonGetCF();
    void CBF_ButtonCalcCF();
    void CBF_ButtonStartSelfCalibration();

Q_SIGNALS:
    // CBF_DecoCalibrate1: the operator asks for the service password.
    void serviceAccessRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void AttachHelp();
    void SetCalculateColour(std::uint32_t colour);

    void ShowRawDisplays();

    QFrame* decoration_; // owned by the page
    Controls controls_;
    measure::MeasurementFrame shown_{};
    toolkit::RefreshWhenShown rawRefresh_{page_, [this] { ShowRawDisplays(); }};
};

} // namespace service
