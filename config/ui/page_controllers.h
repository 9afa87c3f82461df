// The controllers of the parameter page (PARA) and the group page (GROUP).
// Both show and edit the session's panel configuration.
#pragma once

#include "config/ui/group_page_controller.h"
#include "config/ui/parameter_page_controller.h"
