/*
 * Times the loading of a record file into the review panel and then the first showing of its
 * quality tab, and prints each figure by name. The teach table is put into the session before the
 * file is opened. Drawing is forced at once in both steps, so that it falls inside the measured
 * times. A second function writes a five-row teach file that such a run can read.
 */
#include "bench/scope/quality_bench.h"

#include "app/ui/shell.h"
#include "bench/scope/review_bench.h"
#include "config/parameter_file.h"
#include "quality/teach_table_file.h"
#include "quality/ui/quality_view.h"
#include "quality/ui/review_quality_controller.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_panel_controller.h"
#include "record/ui/review_traces.h"
#include "sensor/parameter_codes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <cstdio>

namespace bench {

bool WriteBenchTeachFile(const QString& path) {
    config::ConfigurationModel model;
    model.block = config::kParameterFileDefaults;
    model.word(config::Word::CalculationMode) = config::CalculationMode::XyInt2D;
    model.word(config::Word::MaxVecNo) = 5;
    // The three numbers of a centre go to cells 0, 1 and 3; the other cells are the same in each
    // row.
    for (std::size_t row = 0; row < 5; ++row)
        model.table[row] = {std::uint16_t(kBenchCentres[row][0]),
                            std::uint16_t(kBenchCentres[row][1]),
                            60,
                            std::uint16_t(kBenchCentres[row][2]),
                            50,
                            0,
                            10,
                            0};
    return config::SaveParameterFile(path, model);
}

void RunQualityBench(app::Shell& shell, const QString& path, const QString& teachPath) {
    QString problem;
    const auto model = quality::ReadTeachTableFile(teachPath, &problem);
    if (!model) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return;
    }
    // The teach table as the grid holds it, taken into the model as an edit
    // of the grid is, and held as the sensor's: nothing is left unsent, so
    // that closing the window asks nothing.
    session::Session& session = shell.session();
    session.panels().ShowModel(*model);
    session.panels().EditCells({});
    session.SetSensorConfiguration(session.model());
    session.ComparePanels();

    record::ReviewPanel& panel = shell.page<record::ReviewPanelController>().view();
    QElapsedTimer clock;
    clock.start();
    // The clock already runs, so opening counts towards the load time; a file that does not open
    // ends the run without a figure.
    if (!session.OpenReview(path))
        return;
    panel.traces()->replot(QCustomPlot::rpImmediateRefresh);
    panel.repaint();
    Print("quality_load_ms", clock.nsecsElapsed() / 1e6);
    // Events still queued are handled between the two timings, so they count in neither.
    QCoreApplication::processEvents();
    Print("quality_lines", double(session.review()->summary.dataLines));

    quality::QualityView& view = shell.page<quality::ReviewQualityController>().view();
    clock.restart();
    panel.tabs()->setCurrentWidget(panel.qualityArea());
    view.repaint();
    for (QCustomPlot* plot : {view.individuals(), view.movingRange(), view.t2(), view.histogram()})
        plot->replot(QCustomPlot::rpImmediateRefresh);
    Print("quality_tab_ms", clock.nsecsElapsed() / 1e6);
    Print("quality_colours", double(view.table()->rowCount()));
    // VmHWM is the peak resident memory of the whole process so far, loading included.
    Print("quality_hwm_mb", StatusMb("VmHWM:"));
}

} // namespace bench
