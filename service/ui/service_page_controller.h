// The controller of the service-information page (SERVICE): cycle time and
// scan frequency read from the sensor and the temperature of every frame.
#pragma once

#include "measure/measurement_frame.h"
#include "pages/page_controller.h"
#include "service/cycle_time.h"
#include "toolkit/refresh_when_shown.h"

class QLabel;
class QPushButton;

namespace service {

class ServicePageController : public pages::PageController {
    Q_OBJECT
public:
    ServicePageController(pages::PageContext& context, QWidget& page);

    struct Controls {
        QPushButton* getCycleTime = nullptr;
        QLabel* cycleTime = nullptr;
        QLabel* scanFrequency = nullptr;
        QLabel* temperature = nullptr;
    };
    const Controls& controls() const { return controls_; }
    // The part of the page below the service reads that holds the table
    // attributes.
    QWidget& attributesArea() { return *attributesArea_; }

    void CBF_ButtonGetCycleTime();
    // The TEMP word of every frame, unconverted.
    void ShowTemperature(const measure::MeasurementFrame& frame);

private:
    void ShowCycleTime(const CycleTime& reading);
    void ShowTemperatureNow();

    Controls controls_;
    QWidget* attributesArea_ = nullptr; // owned by the page
    std::uint16_t temperature_ = 0;
    toolkit::RefreshWhenShown temperatureRefresh_{page_, [this] { ShowTemperatureNow(); }};
};

} // namespace service
