#include "bench/scope/soak_bench.h"

#include "bench/scope/shell_parts.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace bench {
namespace {

// Each step is its own call from the main event loop, as an operator's
// clicks are: what a step leaves for later (a transport given up with
// deleteLater) is cleaned up before the next one.
class SoakDriver : public QObject {
public:
    explicit SoakDriver(app::Shell& shell) : QObject(&shell), shell_(shell) {
        connect(&shell.session(), &session::Session::frameTaken, this, [this] { ++frames_; });
        connect(&tick_, &QTimer::timeout, this, &SoakDriver::Print);
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &SoakDriver::Print);
        tick_.start(1000); // runs inside GO's waits too
    }

    void Go() {
        shell_.commands().CBF_ButtonGo(); // returns when a fault (or the close) ends GO
        if (shell_.quitRequested())
            return;
        ++faults_;
        Print();
        Later(0, &SoakDriver::Connect);
    }

    // Connect again until the sensor answers, a short pause between tries.
    void Connect() {
        Communication(shell_).CBF_ButtonTryToConnect();
        if (shell_.quitRequested())
            return;
        if (!shell_.session().flags().LinkOk) {
            ++failedConnects_;
            Later(100, &SoakDriver::Connect);
            return;
        }
        ++reconnects_;
        Later(0, &SoakDriver::Go);
    }

private:
    void Later(int ms, void (SoakDriver::*step)()) {
        QTimer::singleShot(ms, this, [this, step] { (this->*step)(); });
    }
    void Print() const {
        std::printf("soak frames %lld faults %lld reconnects %lld failed-connects %lld\n", frames_,
                    faults_, reconnects_, failedConnects_);
        std::fflush(stdout);
    }

    app::Shell& shell_;
    QTimer tick_;
    long long frames_ = 0, faults_ = 0, reconnects_ = 0, failedConnects_ = 0;
};

} // namespace

void RunSoakBench(app::Shell& shell) {
    auto* driver = new SoakDriver(shell); // owned by the shell
    driver->Go();
}

} // namespace bench
