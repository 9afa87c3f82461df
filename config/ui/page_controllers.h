// The controllers of the parameter page (PARA) and the group page (GROUP).
// Their controls are bound to the model by ParameterBinding, which spans
// both pages and the teach grid.
#pragma once

#include "config/ui/group_page.h"
#include "config/ui/parameter_page.h"
#include "pages/view_page.h"

namespace config {

using ParameterPageController = pages::ViewPage<ParameterPage>;
using GroupPageController = pages::ViewPage<GroupPage>;

} // namespace config
