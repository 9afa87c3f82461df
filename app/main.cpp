// kalvoro3-scope: the desktop program.
#include "app/ui/start_up.h"
#include "kalvoro3/version.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // --version prints "kalvoro3-scope (KALVORO3-Scope V4.0)" like the other two programs.
    app::NameApplication(QStringLiteral("kalvoro3-scope"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QLatin1String(kalvoro3::kSuiteVersion));
    parser.addHelpOption();
    parser.addVersionOption();
    app::AddStartUpOptions(parser);
    parser.process(application);

    const std::optional<app::StartUp> startUp = app::ReadStartUpOptions(parser);
    if (!startUp)
        return 2;
    return app::RunShell(*startUp);
}
