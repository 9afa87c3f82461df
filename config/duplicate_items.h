// Items a file gives twice: a tag twice in a section, or in two sections of
// one name. A lookup takes the first and the file says two things, so a
// file to be sent or compared with such items is refused rather than read
// one way silently.
#pragma once

#include "config/settings_file.h"

#include <QStringList>

namespace config {

// Each given twice as "TAG in [SECTION]", as the file spells it first, in
// file order.
QStringList DuplicateItems(const SettingsFile& file);

} // namespace config
