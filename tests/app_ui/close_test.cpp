// Closing the main window ends the program: the close box, as a window
// manager sends it, writes the settings once and the event loop ends.
#include "measure/ui/big_display.h"
#include "measure/ui/data_panel_controller.h"
#include "shell_fixture.h"
#include "support/shell_pages.h"
#include "support/window_close.h"

#include <QFileInfo>

TEST_F(ShellTest, CloseBoxEndsTheEventLoop) {
    StartShell();
    // An open big display must not hold the program up either.
    shell->page<measure::DataPanelController>().colourBig().show();
    QTimer::singleShot(0, [this] { testsupport::CloseLikeWindowManager(shell->mainPanel()); });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_FALSE(shell->mainPanel().isVisible());
    EXPECT_TRUE(shell->quitRequested());
    EXPECT_TRUE(QFileInfo::exists(shell->panelSettingsPath()));
}

TEST_F(ShellTest, CloseDuringAnOperationWaitsForItThenEnds) {
    StartShell();
    bool visibleAfterClose = false;
    bool ranToTheEnd = false;
    QTimer::singleShot(0, [&] {
        shell->busy().RunExclusive([&] {
            // The close arrives while the operation runs: the window stays.
            testsupport::CloseLikeWindowManager(shell->mainPanel());
            visibleAfterClose = shell->mainPanel().isVisible();
            QCoreApplication::processEvents();
            ranToTheEnd = true;
        });
    });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_FALSE(shell->mainPanel().isVisible());
}
