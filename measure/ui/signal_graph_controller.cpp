#include "measure/ui/signal_graph_controller.h"

#include "measure/ui/graph_export.h"
#include "measure/ui/live_plot.h"
#include "measure/ui/signal_graph_panel.h"
#include "session/session.h"

#include <QVBoxLayout>

namespace measure {

SignalGraphController::SignalGraphController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel),
      view_(new SignalGraphPanel(context.session.series(), &context.throttle, &panel)) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->AttachHelp(context.help);
    // Every signal graph can be saved as a picture or as data.
    for (int s = 0; s < kSignalCount; ++s)
        AttachGraphExport(*view_->graph(s), context.dialogs,
                          QStringLiteral("signal-") + view_->displayLabel(s).toLower(),
                          [view = view_, s] { return view->table(s); });
    // CBF_ButtonGpClose: back to the data panel.
    connect(view_, &SignalGraphPanel::closeRequested, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::Data); });
    // The graphs show the recorded series: each recording starts one, and a
    // record file read for review fills it whole.
    session::Session& session = context.session;
    connect(&session, &session::Session::recordSeriesStarted, view_,
            &SignalGraphPanel::ResetSignalGraphs);
    connect(&session, &session::Session::frameRecorded, view_,
            [view = view_](const MeasurementFrame& frame) { view->UpdateSignalGraphs(frame); });
    connect(&session, &session::Session::reviewLoaded, view_,
            [view = view_, &session] { view->ShowSeries(session.frame()); });
}

} // namespace measure

#include "moc_signal_graph_controller.cpp"
