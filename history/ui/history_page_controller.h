// The HISTORY page: the history setting (keep it, its folder), the reason
// logged with the next writes, and the connected sensor's change log, each
// entry with its differences and RESTORE, which writes the set kept before
// that write back through the checked write after a confirmation (and a
// second one when the set came from another firmware).
#pragma once

#include "history/history_store.h"
#include "pages/page_controller.h"
#include "toolkit/refresh_when_shown.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace history {

class HistoryPageController : public pages::PageController {
    Q_OBJECT
public:
    HistoryPageController(pages::PageContext& context, QWidget& page);

    struct Controls {
        QCheckBox* keep = nullptr;
        QLineEdit* folder = nullptr;
        QLineEdit* reason = nullptr;
        QLabel* sensor = nullptr;
        QTreeWidget* entries = nullptr; // newest first
        QPlainTextEdit* details = nullptr;
        QPushButton* refresh = nullptr;
        QPushButton* restore = nullptr;
    };
    const Controls& controls() const { return controls_; }

    void LoadSettings(const session::PanelSettings& settings) override;
    void SaveSettings(session::PanelSettings& settings) const override;

    // Reads the connected sensor's entries again.
    void Refresh();
    // RESTORE of the selected entry.
    void CBF_ButtonRestore();

private:
    void TakeSetting();
    void ShowDetails();
    const KeptEntry* Selected() const;

    Controls controls_;
    std::vector<KeptEntry> shown_; // in the list's order
    toolkit::RefreshWhenShown refreshWhenShown_{page_, [this] { Refresh(); }};
};

} // namespace history
