/*
 * Turns clicks on the command buttons into calls on the session and registers which buttons are
 * dimmed while work is running. A transfer or a GO loop started here runs inside
 * BusyState::RunExclusive. Since a GO loop occupies that state until it ends, SEND and GET only
 * leave a request with the session while one is running and do the transfer themselves otherwise.
 * GET first asks about panel changes that were not sent, because it replaces them. The constructor
 * does all the wiring, and the object keeps no state beyond the page context.
 */
#include "app/ui/command_bar.h"

#include "app/ui/main_panel.h"
#include "config/ui/parameter_page_controller.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/help.h"
#include "toolkit/unsent_question.h"

#include <QButtonGroup>
#include <QLabel>
#include <QTabBar>

namespace app {

// The main panel becomes the QObject parent, so the bar is deleted with it. Both arguments are
// kept or captured by reference and must outlive the bar.
CommandBar::CommandBar(pages::PageContext& context, MainPanel& main)
    : QObject(&main), context_(context) {
    using Rule = toolkit::BusyState::DimRule;
    // GO cannot be started twice, so it is dimmed in both cases. The other five stay usable during
    // GO because their handlers cope with a running loop. STOP is not registered at all, as it has
    // to work while the loop runs.
    context.busy.Register(main.go, Rule::Always);
    for (QPushButton* b : {main.send, main.get, main.ram, main.eeprom, main.file})
        context.busy.Register(b, Rule::NotDuringGo);
    AttachHelp(main);

    session::Session& session = context.session;
    connect(main.go, &QPushButton::clicked, this, &CommandBar::CBF_ButtonGo);
    connect(main.send, &QPushButton::clicked, this, &CommandBar::CBF_ButtonSend);
    connect(main.get, &QPushButton::clicked, this, &CommandBar::CBF_ButtonGet);
    connect(main.stop, &QPushButton::clicked, this, &CommandBar::CBF_ButtonStop);
    connect(main.memoryGroup, &QButtonGroup::idClicked, this, &CommandBar::CBF_SelectMem);
    connect(main.setGroup, &QButtonGroup::idClicked, &session, &session::Session::SetParameterSet);
    // R4: SET 0 and SET 1 only with TRIGGER PARA, set 0 in force otherwise.
    connect(&session.panels(), &session::PanelConfiguration::rulesApplied, this,
            [&main](const config::RuleEffects& effects) {
                config::ApplyParameterSetRule(effects, main.set0, main.set1);
            });
    // A SEND that failed after its first write asks whether to put the
    // earlier set back (during GO too, between the same two frames).
    session.AskRollbackThrough(&context.dialogs);
    // The mark beside SEND: the panels hold changes the sensor has not.
    main.unsentMark->setVisible(session.unsentChanges());
    // The signal brings only later changes, which is why the mark's starting state is set by hand
    // just above.
    connect(&session, &session::Session::unsentChangesChanged, main.unsentMark,
            &QWidget::setVisible);
}

void CommandBar::AttachHelp(MainPanel& main) {
    toolkit::Help& help = context_.help;
    help.Attach(main.tabs->tabBar(), QStringLiteral("Select TAB-window."));
    help.Attach(main.send,
                QStringLiteral("All the parameters of the PC-User-Interface are transferred to "
                               "the sensor or to a selectable file. \nThe target of the "
                               "parameter transfer is determined by the select button (RAM, "
                               "EEPROM, FILE). \n\nShortcut Key: F9. "));
    help.Attach(main.get,
                QStringLiteral("Sensor or file parameters are transferred to the "
                               "PC-User-Interface. \nThe source of the parameter transfer is "
                               "determined by the select button (RAM, EEPROM, FILE). "
                               "\n\nShortcut Key: F10. "));
    help.Attach(main.go, QStringLiteral("Starts data transfer from sensor to PC. \n\nShortcut "
                                        "Key: F11. "));
    help.Attach(main.stop, QStringLiteral("Stops data transfer from sensor to PC. \n\nShortcut "
                                          "Key: F12. "));
    for (QPushButton* b : {main.ram, main.eeprom, main.file})
        help.Attach(b, QStringLiteral("Select source respectively the target for the "
                                      "parameter transfer."));
    for (QPushButton* b : {main.set0, main.set1})
        help.Attach(b, QStringLiteral("Select parameter set which should be transfered."));
    help.Attach(main.unsentMark,
                QStringLiteral("The panels hold changes that were not sent to the sensor. \n\n"
                               "SEND to RAM or EEPROM transfers them. \nGET, CONNECT and "
                               "closing the program ask before they discard them."));
}

// The controls are read into the model as the before step, so this happens once the buttons are
// dimmed and ahead of the first frame.
void CommandBar::CBF_ButtonGo() {
    RunGoLoop(true, [this] { context_.session.ControlsToModel(); });
}

// The order is before, ModelChanged, then the loop, so that the loop starts from what before has
// put into the model. The lambda holds before by reference and therefore has to run before this
// method returns.
void CommandBar::RunGoLoop(bool go, const std::function<void()>& before) {
    context_.busy.RunExclusive(
        [this, &before] {
            // The default argument is an empty function, and calling one throws
            // std::bad_function_call.
            if (before)
                before();
            context_.session.ModelChanged(); // the teach figures as the loop starts
            context_.session.RunGoLoop();
        },
        go);
}

// During GO the request is served between two frames.
void CommandBar::CBF_ButtonSend() {
    session::Session& session = context_.session;
    if (session.goRunning())
        session.RequestSend();
    else
        context_.busy.RunExclusive([&session] { session.Send(); });
}

void CommandBar::CBF_ButtonGet() {
    session::Session& session = context_.session;
    // Chooses only the wording of the question: with FILE as the target it speaks of loading a
    // file, with RAM or EEPROM of a GET.
    const auto what = session.memoryTarget() == config::Memory::File ? toolkit::Discarding::FileLoad
                                                                     : toolkit::Discarding::Get;
    // Without unsent changes no question appears. If the operator declines, nothing has been
    // requested yet and the panels stay as they are.
    if (session.unsentChanges() && !toolkit::ConfirmDiscardUnsentChanges(context_.dialogs, what))
        return;
    // Looked up after the question, so a GO loop that ended while it was open leads to a direct
    // GET, not to a request.
    if (session.goRunning())
        session.RequestGet();
    else
        context_.busy.RunExclusive([&session] { session.Get(); });
}

// Goes straight to the session without RunExclusive, since the GO loop it is to end is itself
// running in there.
void CommandBar::CBF_ButtonStop() {
    context_.session.Stop();
}

// target is the button's id in memoryGroup and is passed on unchecked, so those ids must be the
// values SetMemoryTarget expects.
void CommandBar::CBF_SelectMem(int target) {
    // The group keeps exactly one button on; clicking the one that is on leaves it on.
    context_.session.SetMemoryTarget(target);
}

} // namespace app

#include "moc_command_bar.cpp"
