// The table attributes area (on the service page): the row description table,
// the colour mode switch, the row and colour fields with the set button, and
// the save, load and reset of the row attributes. The rows' colours and the
// colour mode are the panels' configuration, which every table follows.
#pragma once

#include "pages/page_controller.h"
#include "teach/table_attributes.h"

#include <cstdint>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace teach {

class RowDescriptionTable;

class TableAttributesController : public pages::PageController {
    Q_OBJECT
public:
    static constexpr int kManual = 0;
    static constexpr int kAutomatic = 1;

    // The attributes file's path and the rows' colours and descriptions are
    // the session's panel settings.
    TableAttributesController(pages::PageContext& context, QWidget& area);

    // The rows' descriptions of the panel settings file.
    void LoadSettings(const session::PanelSettings& settings) override;

    struct Controls {
        RowDescriptionTable* table = nullptr;
        QComboBox* colourMode = nullptr;     // CBF_EditSetColor
        QSpinBox* row = nullptr;             // CBF_EditRow
        QSpinBox* colour = nullptr;          // CBF_EditColorNumericRow
        QPushButton* pickColour = nullptr;   // the colour field's picker
        QPushButton* setRowColour = nullptr; // CBF_ButtonSetRowColor
        QPushButton* save = nullptr;         // CBF_ButtonSaveArray
        QPushButton* load = nullptr;         // CBF_ButtonGetArray
        QPushButton* reset = nullptr;        // CBF_ButtonTableAttrReset
    };
    const Controls& controls() const { return controls_; }
    RowDescriptionTable& table() { return *controls_.table; }
    bool automatic() const;

    // Apply mode: manual enables the row field, the colour field and the
    // set button; automatic dims them. Emits colourModeChanged.
    void CBF_EditSetColor();
    void CBF_ButtonSetRowColor();
    void CBF_ButtonSaveArray();
    void CBF_ButtonGetArray();
    void CBF_ButtonTableAttrReset();

    // The descriptions of the shell's row attributes into the table.
    void ShowDescriptions();
    // The ROW field's colour into the colour field.
    void ShowRowColourInField();

Q_SIGNALS:
    // The colour mode switch: automatic recolours every taught row; the data
    // panel's colour swatch is shown in automatic mode only.
    void colourModeChanged(bool automatic);

private:
    void PickColour();
    void PaintRowColours();
    // A set, a load or a reset: every table and the teach figures follow.
    void RowColoursReplaced();
    void ShowColourButton();

    QString& tableAttributesFile_; // the session's remembered path of the attributes file
    RowAttributes& rows_;          // the session's RowColours and descriptions
    Controls controls_;
};

} // namespace teach
