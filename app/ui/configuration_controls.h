// The controls of the configuration and the session's model: the binding of
// the parameter, group and teach pages to the model ("controls to model" and
// "model to controls"), the rules that follow from the controls, the rows'
// colours in every table, and the teach operations that write the model.
#pragma once

#include "config/ui/parameter_binding.h"
#include "pages/page_context.h"
#include "teach/teach_row.h"

#include <QObject>
#include <cstdint>
#include <memory>

namespace app {

class CommandBar;
class MainPanel;
class PageRegistry;

class ConfigurationControls : public QObject {
    Q_OBJECT
public:
    // The pages must have been added to the registry.
    ConfigurationControls(pages::PageContext& context, MainPanel& main, PageRegistry& pages,
                          CommandBar& commands);
    ~ConfigurationControls() override;

    config::ParameterBinding& binding() { return *binding_; }

    void ControlsToModel();
    // The panels' configuration against the sensor's: the session's mark of
    // unsent changes follows.
    void ComparePanels();
    // Model to controls, the panel state refresh and the redraws that follow a get.
    void ShowModel();
    // EVALUATION MODE, CALCULATION MODE and POWER MODE as the controls hold them.
    teach::TeachModes TeachModesFromControls() const;
    // PaintRowColour: the row's colour in every table that shows it and in
    // the session's RowColours (the caller redraws the figures).
    void PaintRowColour(int row, std::uint32_t colour);
    // Every row in its colour of the session's RowColours.
    void PaintRowColours();

private:
    void BindDataPanel();
    void BindTeach();
    void BindTableAttributes();
    void BindTeachPanels();
    void SetUpTransfers();

    pages::PageContext& context_;
    PageRegistry& pages_;
    CommandBar& commands_;
    bool meanValueLoop_ = false; // the mean-value panel's GO runs
    std::unique_ptr<config::ParameterBinding> binding_;
};

} // namespace app
