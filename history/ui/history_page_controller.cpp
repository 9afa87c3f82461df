/*
 * Shows the logged writes of the connected sensor and writes a kept set back into it. Refresh
 * fills shown_ and the list in the same order, and the selected row's index leads back from the
 * list to the entry for the details and the restore. The history setting lives in the session's
 * settings; the controls are copied there whenever they change. Changes elsewhere in the session
 * only request a refresh through refreshWhenShown_, while the button and a finished restore
 * refresh at once.
 */
#include "history/ui/history_page_controller.h"

#include "config/checked_write.h"
#include "config/parameter_file.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/panel_button.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace history {

namespace {

const QString kRestoreTitle = QStringLiteral("RESTORE");

QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

// Gives "EEPROM, SET 1" for the memory "eeprom" and set 1.
QString MemoryText(const ChangeEntry& e) {
    return QStringLiteral("%1, SET %2").arg(e.memory.toUpper()).arg(e.set);
}

} // namespace

// Builds the controls first and connects them last, so setting them up triggers no handler. Qt's
// parents own the widgets; controls_ only points to them.
HistoryPageController::HistoryPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page) {
    Controls& c = controls_;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(4, 4, 4, 4);
    // The page is the narrow left column of the main panel: the setting,
    // the list and the chosen entry's details stacked, the list with the
    // columns that tell entries apart, the details with everything else.
    auto* box = new QGroupBox(QStringLiteral("SET HISTORY"), &page);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    c.keep = new QCheckBox(QStringLiteral("KEEP HISTORY"), box);
    c.folder = new QLineEdit(box);
    // An empty field stands for the default root, so its path shows in the empty field, and in
    // full as the tool tip when the column is too narrow.
    c.folder->setPlaceholderText(DefaultHistoryRoot());
    c.folder->setToolTip(DefaultHistoryRoot());
    c.reason = new QLineEdit(box);
    c.reason->setPlaceholderText(QStringLiteral("logged with the next writes"));
    c.sensor = new QLabel(box);
    c.sensor->setWordWrap(true);
    c.sensor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(c.keep, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("FOLDER"), box), 1, 0);
    grid->addWidget(c.folder, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("REASON"), box), 2, 0);
    grid->addWidget(c.reason, 2, 1);
    grid->addWidget(c.sensor, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);

    auto* split = new QSplitter(Qt::Vertical, &page);
    c.entries = new QTreeWidget(split);
    c.entries->setRootIsDecorated(false);
    c.entries->setHeaderLabels(
        {QStringLiteral("TIME (UTC)"), QStringLiteral("RESULT"), QStringLiteral("WORDS")});
    c.entries->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of every column; the last column then takes
    // the width left over.
    c.entries->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    c.details = new QPlainTextEdit(split);
    c.details->setReadOnly(true);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    c.refresh = toolkit::PanelButton(QStringLiteral("REFRESH"), &page);
    c.restore = toolkit::PanelButton(QStringLiteral("RESTORE"), &page);
    buttons->addWidget(c.refresh);
    buttons->addWidget(c.restore);
    layout->addLayout(buttons);

    context.help.Attach(c.keep, QStringLiteral("Before every write to the sensor, keep the set it "
                                               "replaces and log the write."));
    context.help.Attach(c.folder, QStringLiteral("History folder; empty: the default folder."));
    context.help.Attach(c.reason, QStringLiteral("Logged with every write until it is changed."));
    context.help.Attach(c.restore, QStringLiteral("Write the set kept before the selected "
                                                  "write back into the sensor."));
    context.busy.Register(c.restore, toolkit::BusyState::DimRule::Always);

    session::Session& session = context.session;
    connect(c.keep, &QCheckBox::toggled, this, &HistoryPageController::TakeSetting);
    // The folder is taken only when editing ends, so a half-typed path never becomes the history
    // folder. The reason below is passed on with each keystroke, so a write started meanwhile logs
    // what the field shows.
    connect(c.folder, &QLineEdit::editingFinished, this, &HistoryPageController::TakeSetting);
    connect(c.reason, &QLineEdit::textChanged, &session, &session::Session::SetWriteReason);
    connect(c.refresh, &QPushButton::clicked, this, &HistoryPageController::Refresh);
    connect(c.restore, &QPushButton::clicked, this, &HistoryPageController::CBF_ButtonRestore);
    connect(c.entries, &QTreeWidget::currentItemChanged, this, &HistoryPageController::ShowDetails);
    // The list depends on which sensor is connected and on its log, so a new log entry, another
    // PANEL ID and a change of the link each make it out of date.
    const auto stale = [this] { refreshWhenShown_.Request(); };
    connect(&session, &session::Session::historyAppended, this, stale);
    connect(&session, &session::Session::panelIdChanged, this, stale);
    connect(&session, &session::Session::linkButtonsEnabled, this, stale);
}

void HistoryPageController::LoadSettings(const session::PanelSettings& settings) {
    controls_.keep->setChecked(settings.history.keep);
    controls_.folder->setText(settings.history.folder);
    // Called outright because the controls do not report reliably here: the check box signals only
    // when its state changes, and setText does not count as finished editing.
    TakeSetting();
}

void HistoryPageController::SaveSettings(session::PanelSettings& settings) const {
    settings.history = {controls_.keep->isChecked(), controls_.folder->text().trimmed()};
}

void HistoryPageController::TakeSetting() {
    SaveSettings(context_.session.settings());
    refreshWhenShown_.Request();
}

void HistoryPageController::Refresh() {
    session::Session& session = context_.session;
    // The label shows the connected sensor's firmware, but the list is looked up by name alone and
    // so also holds writes made under other firmware texts.
    const SensorHistory sensor = session.ConnectedSensorHistory();
    controls_.sensor->setText(
        QStringLiteral("%1\n%2").arg(sensor.sensor().name, sensor.sensor().firmware));
    controls_.sensor->setToolTip(sensor.folder());
    std::vector<KeptEntry> entries = EntriesOfSensor(session.HistoryRoot(), sensor.sensor().name);
    // Newest first, the reverse of what EntriesOfSensor returns. The rows below are added in this
    // order and Selected relies on it: letting the list sort itself would make a row show and
    // restore another entry.
    shown_.assign(entries.rbegin(), entries.rend());
    QTreeWidget& list = *controls_.entries;
    list.clear();
    for (const KeptEntry& kept : shown_) {
        const ChangeEntry& e = kept.entry;
        auto* item =
            new QTreeWidgetItem({e.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                 e.result.toUpper(), QString::number(e.changes.size())});
        item->setToolTip(0, e.program + QLatin1Char(' ') + e.reason);
        list.addTopLevelItem(item);
    }
    if (list.topLevelItemCount() > 0)
        list.setCurrentItem(list.topLevelItem(0));
    // Selecting the first row already shows its details through the signal; this call is for the
    // empty list, where nothing gets selected and the old text would stay.
    ShowDetails();
}

// Null when no row is current. The pointer goes into shown_ and is good only until the next
// Refresh, so a caller that refreshes must copy the entry first.
const KeptEntry* HistoryPageController::Selected() const {
    const int row = controls_.entries->indexOfTopLevelItem(controls_.entries->currentItem());
    return row >= 0 && row < static_cast<int>(shown_.size()) ? &shown_[std::size_t(row)] : nullptr;
}

void HistoryPageController::ShowDetails() {
    const KeptEntry* kept = Selected();
    // Set again on each change of selection, so picking a row while an operation runs does not
    // bring the button back to life.
    controls_.restore->setEnabled(kept != nullptr && !context_.busy.busy());
    if (!kept) {
        controls_.details->setPlainText(QStringLiteral("No write of this sensor is logged."));
        return;
    }
    const ChangeEntry& e = kept->entry;
    // A sensor known only by its connection has that as its name; it is then shown once instead of
    // twice.
    const QString sensor =
        e.sensor == e.connection ? e.sensor : QStringLiteral("%1 (%2)").arg(e.sensor, e.connection);
    // The nine texts go in with a single call, which fills the places in one pass. With chained
    // calls a "%2" inside a user name or detail would be taken for a place of its own.
    QString text = QStringLiteral("%1\n%2@%3\n%4\nSENSOR %5\nFIRMWARE %6\n%7: %8\n%9\n")
                       .arg(TimeText(e.time), e.user, e.host, e.program, sensor, e.firmware,
                            MemoryText(e), e.result.toUpper(), e.detail);
    if (!e.reason.isEmpty())
        text += QStringLiteral("REASON: %1\n").arg(e.reason);
    text += QStringLiteral("KEPT SET: %1\n\n").arg(kept->keptPath);
    for (const config::WordDifference& d : e.changes)
        text += QStringLiteral("%1: %2 -> %3\n")
                    .arg(config::DifferencePlace(d))
                    .arg(d.first)
                    .arg(d.second);
    if (e.changes.empty())
        text += QStringLiteral("NO WORD CHANGED\n");
    controls_.details->setPlainText(text);
}

// Reads the kept file completely before asking anything, so the questions come up only for a set
// that can be written. Each refusal or failure before RunExclusive returns with the sensor and the
// session's model unchanged.
void HistoryPageController::CBF_ButtonRestore() {
    const KeptEntry* selected = Selected();
    if (!selected || context_.busy.busy())
        return;
    const KeptEntry kept = *selected; // the list is refilled below
    const ChangeEntry& e = kept.entry;
    toolkit::Dialogs& dialogs = context_.dialogs;
    session::Session& session = context_.session;
    // The spare words go back as the program knows them; the file holds none.
    config::ConfigurationModel set = session.model();
    config::SettingsFile file = config::Ini_New(0);
    // The three steps run in this order and stop at the first failure. An entry that names no kept
    // set has the sensor's folder as its path, which the isFile test turns away. One report from
    // the item reader is enough to refuse the whole set.
    if (!QFileInfo(kept.keptPath).isFile() || config::Ini_ReadFromFile(file, kept.keptPath) != 0 ||
        !config::ReadParameterFileItems(file, set).clean()) {
        dialogs.Message(
            kRestoreTitle,
            QStringLiteral("The kept set %1 cannot be read. Nothing written.").arg(kept.keptPath));
        return;
    }
    const QString question =
        QStringLiteral("Write the set kept at %1 (before the write of %2) back into the "
                       "sensor's %3?")
            .arg(TimeText(e.time), e.program, MemoryText(e));
    if (dialogs.Confirm(kRestoreTitle, question) != 1)
        return;
    // Asked for now rather than taken from the label, which dates from the last refresh. A
    // difference is no obstacle, only a second question, since the list holds entries of other
    // firmware too.
    const QString firmware = session.ConnectedSensorHistory().sensor().firmware;
    if (e.firmware != firmware &&
        dialogs.Confirm(QStringLiteral("ATTENTION!"),
                        QStringLiteral("The set was kept from firmware \"%1\"; the sensor has "
                                       "\"%2\". Restore it all the same?")
                            .arg(e.firmware, firmware)) != 1)
        return;
    // Anything but exactly "eeprom" goes to RAM. The set number, too, is the one of the logged
    // write, not a choice made on the page.
    const int memory =
        e.memory == QLatin1String("eeprom") ? config::Memory::Eeprom : config::Memory::Ram;
    config::WriteOutcome outcome;
    context_.busy.RunExclusive([&] { outcome = session.RestoreSet(set, memory, e.set); });
    dialogs.Message(kRestoreTitle, config::WriteOutcomeText(outcome));
    // Runs after a failed restore as well. It replaces shown_, so the selected pointer is no
    // longer valid from here on; kept and e still are.
    Refresh();
}

} // namespace history

#include "moc_history_page_controller.cpp"
