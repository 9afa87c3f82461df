// The calibration, offset and service pages built on a measurement session
// whose link runs on an in-memory line answered by a script: the pages reach
// each other only through the session.
#pragma once

#include "service_rig.h"
#include "support/session_context.h"

#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"
#include "service/ui/service_page_controller.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <chrono>

class ServicePagesTest : public ::testing::Test {
protected:
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    service::CalibrationPageController& calibration() { return calibrationPage; }
    service::OffsetPageController& offset() { return offsetPage; }
    service::ServicePageController& servicePage() { return infoPage; }

    testsupport::SessionContext<> env{std::chrono::milliseconds(200)};
    testsupport::ScriptedDialogs& dialogs = env.dialogs;
    servicetest::SensorScript sensor{env.session.link()};
    servicetest::SensorScript* script = &sensor;
    QWidget calibrationWidget, offsetWidget, infoWidget;
    service::CalibrationPageController calibrationPage{env.context, calibrationWidget};
    service::OffsetPageController offsetPage{env.context, offsetWidget};
    service::ServicePageController infoPage{env.context, infoWidget};
};
