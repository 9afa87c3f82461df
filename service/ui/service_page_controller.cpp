/*
 * Builds the service page's labels and button and fills them on two separate paths. A click on the
 * button reads the sensor's cycle counters through the session, inside the busy state's exclusive
 * run, and shows them as texts. A frame taken by the session leaves its temperature in a member,
 * and a refresh request brings that member to the label.
 */
#include "service/ui/service_page_controller.h"

#include "service/cycle_time.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/help.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace service {

ServicePageController::ServicePageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page) {
    connect(&context.session, &session::Session::frameTaken, this,
            &ServicePageController::ShowTemperature);
    Controls& c = controls_;
    auto* layout = new QVBoxLayout(&page);
    auto* box = new QGroupBox(QStringLiteral("SERVICE INFORMATION"), &page);
    layout->addWidget(box);
    // Stays empty here; its stretch of 1 gives it the height the information box does not need.
    attributesArea_ = new QWidget(&page);
    layout->addWidget(attributesArea_, 1);
    auto* grid = new QGridLayout(box);
    c.getCycleTime = new QPushButton(QStringLiteral("GET CYCLE TIME"), box);
    // Both labels start with the texts of a failed read, so "not read yet" and "no answer" look
    // the same.
    c.cycleTime = new QLabel(NoCycleTime().cycleTimeText(), box);
    c.scanFrequency = new QLabel(NoCycleTime().scanFrequencyText(), box);
    c.temperature = new QLabel(QStringLiteral("0"), box);
    grid->addWidget(c.getCycleTime, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("CYCLE TIME [ms]"), box), 1, 0);
    grid->addWidget(c.cycleTime, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("SCAN FREQUENCY [Hz]"), box), 2, 0);
    grid->addWidget(c.scanFrequency, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("TEMPERATURE"), box), 3, 0);
    grid->addWidget(c.temperature, 3, 1);

    const QString quiet = QStringLiteral("\nDon't interrupt the sensor for 8 seconds \nthen press "
                                         "the button.");
    context.help.Attach(c.getCycleTime, QStringLiteral("Get cycle time from sensor. ") + quiet);
    context.help.Attach(c.scanFrequency, QStringLiteral("Sensor scanfrequency. ") + quiet);
    context.help.Attach(c.temperature,
                        QStringLiteral("Displays actual temperature in the sensor."));
    context.busy.Register(c.getCycleTime, toolkit::BusyState::DimRule::Always);
    connect(c.getCycleTime, &QPushButton::clicked, this,
            &ServicePageController::CBF_ButtonGetCycleTime);
}

void ServicePageController::ShowCycleTime(const CycleTime& reading) {
    controls_.cycleTime->setText(reading.cycleTimeText());
    controls_.scanFrequency->setText(reading.scanFrequencyText());
}

// A result other than 1 counts as a failed read and shows NoCycleTime, so an older reading does
// not stay on the page as if it were new.
void ServicePageController::CBF_ButtonGetCycleTime() {
    context_.busy.RunExclusive([this] {
        CycleCounters counters;
        // B of 0 or negative counts show 0, as a failed read does.
        ShowCycleTime(context_.session.ReadCycleCounters(counters) == 1
                          ? CycleTimeFromCounts(counters)
                          : NoCycleTime());
    });
}

// The value is stored before the refresh is requested, so a refresh that runs at once shows this
// frame. Frames between two refreshes overwrite each other: after 40, 41 and 42 the label goes
// straight to 42.
void ServicePageController::ShowTemperature(const measure::MeasurementFrame& frame) {
    temperature_ = frame.temp;
    temperatureRefresh_.Request(); // behind its tab the page is filled when shown
}

void ServicePageController::ShowTemperatureNow() {
    controls_.temperature->setText(QString::number(temperature_));
}

} // namespace service

#include "moc_service_page_controller.cpp"
