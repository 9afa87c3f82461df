// A shell whose link runs on an in-memory line answered by a script, for the
// tests of the calibration, offset and service pages.
#pragma once

#include "service_rig.h"
#include "shell_fixture.h"

#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"
#include "service/ui/service_page_controller.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

// Starts the shell and attaches the script to the link of its session, so that orders sent by the
// pages get scripted replies.
class ServiceShellTest : public ShellTest {
protected:
    // The shell has to be started first, because the script is built on the link of its session.
    void SetUp() override {
        StartShell();
        script = std::make_unique<servicetest::SensorScript>(shell->session().link());
    }
    // The script refers to the shell's link and is therefore released before the base class tears
    // down.
    void TearDown() override {
        script.reset();
        ShellTest::TearDown();
    }

    service::CalibrationPageController& calibration() {
        return shell->page<service::CalibrationPageController>();
    }
    service::OffsetPageController& offset() { return shell->page<service::OffsetPageController>(); }
    service::ServicePageController& servicePage() {
        return shell->page<service::ServicePageController>();
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Keeps the order of the boxes. The cast wraps a value outside 0..65535, so the boxes must
    // stay within 16 bits.
    static service::Triple BoxValues(const std::array<QSpinBox*, 3>& boxes) {
        return {static_cast<std::uint16_t>(boxes[0]->value()),
                static_cast<std::uint16_t>(boxes[1]->value()),
                static_cast<std::uint16_t>(boxes[2]->value())};
    }
    QString StatusBox() const {
        return shell->page<app::CommunicationController>().view().statusBox->toPlainText();
    }
    // Counts entries equal to the whole text of order, argument and length, such as "102 0 0"; a
    // bare order number matches nothing.
    int Count(const char* order) const {
        return static_cast<int>(script->Orders().count(QString::fromLatin1(order)));
    }

    // Held by pointer because the link does not exist yet when the fixture is constructed.
    std::unique_ptr<servicetest::SensorScript> script;
};
