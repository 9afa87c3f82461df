// Every page controller of the shell, for tests that find pages by type.
#pragma once

#include "app/ui/command_bar.h"
#include "app/ui/shell.h"
#include "kalvoro3/page_controllers.h"
