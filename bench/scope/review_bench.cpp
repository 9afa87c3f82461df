/*
 * Writes a synthetic record file and times how the review panel opens it and moves through it.
 * RunReviewBench opens the file through the shell's session, then runs zoom, pan, cursor and
 * colour plane steps through TimeSteps, and PrintSteps reduces their times to median and maximum.
 * The sections share one panel, so each starts from the view the one before left, unless it resets
 * it. The order matters for the memory figures too: the resident size is read before the file is
 * opened and the peak after the last step.
 */
#include "bench/scope/review_bench.h"

#include "app/ui/shell.h"
#include "measure/measurement_frame.h"
#include "record/record_file.h"
#include "record/ui/review_colour_view.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_panel_controller.h"
#include "record/ui/review_traces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Takes the number right after the field name, so the name must include its colon. The kernel
// gives kB: "VmHWM: 204800 kB" yields 204800 / 1024 = 200.
double StatusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void Print(const char* name, double value) {
    std::printf("%s %.2f\n", name, value);
    std::fflush(stdout);
}

namespace {

// Median and max of the steps' times.
void PrintSteps(const char* name, std::vector<double> ms) {
    // The list must not be empty. With 40 steps the median is element 20, the upper of the two
    // middle ones.
    std::sort(ms.begin(), ms.end());
    std::printf("%s %.2f %.2f\n", name, ms[ms.size() / 2], ms.back());
    std::fflush(stdout);
}

std::vector<double> TimeSteps(int count, QWidget& painted, const std::function<void(int)>& step) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        step(i);
        painted.repaint(); // painted now, not when the event loop gets to it
        ms.push_back(clock.nsecsElapsed() / 1e6);
        // Run after the time is taken, so that work queued by a step counts neither for it nor for
        // the next one.
        QCoreApplication::processEvents();
    }
    return ms;
}

} // namespace

bool WriteBenchRecordFile(const QString& path, long long lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Four lines a second (the recorder's shortest interval), five taught
    // colours with scatter around their centres, one line in twenty with no
    // colour; a second recording appended halfway.
    const QDateTime start(QDate(2026, 12, 1), QTime(6, 0, 0));
    // The fixed seed makes every run write the same values; an added or dropped noise call changes
    // those that follow.
    std::uint32_t seed = 12345;
    const auto noise = [&seed](int spread) {
        // The low bits of such a generator have short periods, so 8 of them are shifted out. For a
        // spread of 40 the remainder 0 to 80 becomes -40 to 40.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(2 * spread + 1)) - spread;
    };
    const auto& centres = kBenchCentres;
    QByteArray chunk;
    for (long long i = 0; i < lines; ++i) {
        if (i == 0 || i == lines / 2)
            chunk += record::HeaderBlock(i == 0 ? QString() : QStringLiteral("BENCH LINE"));
        const int colour = int((i / 37) % 5);
        measure::MeasurementFrame f;
        const bool hit = noise(10) != 10 || i % 20 != 0;
        f.x = std::uint16_t(centres[colour][0] + noise(40));
        f.y = std::uint16_t(centres[colour][1] + noise(40));
        f.intensity = std::uint16_t(centres[colour][2] + noise(30));
        f.red = std::uint16_t(f.x / 2 + noise(20));
        f.green = std::uint16_t(f.y / 2 + noise(20));
        f.blue = std::uint16_t(f.intensity + noise(20));
        f.deltaC = std::int16_t(hit ? std::abs(noise(30)) : -1);
        f.color = std::uint16_t(hit ? colour : 255);
        f.group = std::uint16_t(hit ? colour % 3 : 255);
        f.temp = std::uint16_t(30 + (i / 100000) % 5);
        chunk += record::DataLine(f, start.addSecs(i / 4));
        if (chunk.size() > (1 << 20)) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    // The flush pushes out what QFile still buffers, so a full disk shows in the result and not
    // unseen at the close.
    return file.write(chunk) == chunk.size() && file.flush();
}

void RunReviewBench(app::Shell& shell, const QString& path) {
    record::ReviewPanelController& controller = shell.page<record::ReviewPanelController>();
    record::ReviewPanel& panel = controller.view();
    const double rssBefore = StatusMb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    if (!shell.session().OpenReview(path))
        return;
    record::ReviewTraces& traces = *panel.traces();
    traces.replot(QCustomPlot::rpImmediateRefresh);
    panel.repaint();
    const double loadMs = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    Print("review_lines", double(shell.session().review()->summary.dataLines));
    Print("review_file_mb", QFileInfo(path).size() / 1048576.0);
    Print("review_load_ms", loadMs);

    // Zoom in step by step from the whole file to a few minutes, and out.
    const double centre = traces.view().center();
    PrintSteps("review_zoom_ms", TimeSteps(40, traces, [&](int i) {
                   traces.ZoomBy(i < 20 ? 0.7 : 1 / 0.7, centre);
                   traces.replot(QCustomPlot::rpImmediateRefresh);
               }));
    // Pan across a view of about a tenth of the file.
    traces.ShowWhole();
    traces.ZoomBy(0.1, traces.view().lower);
    PrintSteps("review_pan_ms", TimeSteps(40, traces, [&](int) {
                   traces.PanBy(0.1);
                   traces.replot(QCustomPlot::rpImmediateRefresh);
               }));
    traces.ShowWhole();
    traces.replot(QCustomPlot::rpImmediateRefresh);
    // Cursor steps: one line on, as the Right key does, and jumps across the
    // whole file with the table following.
    PrintSteps("review_cursor_ms", TimeSteps(60, panel, [&](int i) {
                   const std::size_t size = shell.session().series().size();
                   // size / 61 rounds down, so the last jump, 59 * (size / 61), stays inside the
                   // series; with 6100 lines the jumps go from 100 to 5900.
                   panel.SetCursorLine(i % 2 == 0 ? traces.cursorLine() + 1
                                                  : std::size_t(i) * (size / 61));
               }));
    // The colour plane: zoom steps with its points placed anew.
    panel.tabs()->setCurrentWidget(panel.colourView());
    record::ReviewColourView& plane = *panel.colourView();
    PrintSteps("review_2d_ms", TimeSteps(20, plane, [&](int i) {
                   plane.xAxis->scaleRange(i < 10 ? 0.8 : 1.25);
                   plane.replot(QCustomPlot::rpImmediateRefresh);
               }));
    Print("review_rss_before_mb", rssBefore);
    Print("review_hwm_mb", StatusMb("VmHWM:"));
}

} // namespace bench
