// Every page controller of the shell, for tests that find pages by type.
#pragma once

#include "app/ui/command_bar.h"
#include "app/ui/communication_controller.h"
#include "app/ui/configuration_controls.h"
#include "app/ui/shell.h"
#include "config/ui/page_controllers.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/signal_graph_controller.h"
#include "record/ui/recorder_page_controller.h"
#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"
#include "service/ui/service_page_controller.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_page_controller.h"
