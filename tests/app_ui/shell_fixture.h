// A shell built offscreen in a temporary settings folder, with scripted popups.
#pragma once

#include "app/ui/communication_page.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/typed_text.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class ShellTest : public ::testing::Test {
protected:
    void StartShell(std::optional<com232::ComSettings> com = std::nullopt, bool connect = false) {
        app::StartOptions options;
        options.programDir = dir.path();
        options.settingsDir = dir.path();
        options.com = std::move(com);
        options.connectAtStart = connect;
        shell = std::make_unique<app::Shell>(dialogs, options);
        shell->InitProgram();
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        // A quit queued by a close must not end the next test's event loop.
        QCoreApplication::processEvents();
    }
    QString StatusBoxText() const;
    static void Type(QWidget& field, const QString& text) { testsupport::Type(field, text); }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<app::Shell> shell;
};
