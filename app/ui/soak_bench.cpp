#include "app/ui/soak_bench.h"

#include "app/ui/communication_controller.h"
#include "app/ui/shell.h"
#include "measure/ui/data_panel_controller.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace app {

void RunSoakBench(Shell& shell) {
    long long frames = 0, faults = 0, reconnects = 0, failedConnects = 0;
    QObject::connect(&shell.data(), &measure::DataPanelController::frameTaken, &shell,
                     [&frames] { ++frames; });
    const auto print = [&] {
        std::printf("soak frames %lld faults %lld reconnects %lld failed-connects %lld\n", frames,
                    faults, reconnects, failedConnects);
        std::fflush(stdout);
    };
    // Runs inside GO's waits too.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &shell, print);
    tick.start(1000);
    while (!shell.quitRequested()) {
        shell.CBF_ButtonGo(); // returns when a fault (or the close) ends GO
        if (shell.quitRequested())
            break;
        ++faults;
        print();
        // Connect again until the sensor answers, a short pause between tries.
        for (;;) {
            shell.communication().CBF_ButtonTryToConnect();
            if (shell.flags.LinkOk || shell.quitRequested())
                break;
            ++failedConnects;
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
        }
        ++reconnects;
    }
    print();
}

} // namespace app
