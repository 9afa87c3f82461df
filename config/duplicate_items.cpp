/*
 * Walks the sections and their items in order and checks each against the pairs seen before it, so
 * sections of one name are treated as one. Only the first of equal pairs is remembered, which
 * fixes the spelling reported.
 */
#include "config/duplicate_items.h"

#include "config/settings_file_text.h"

#include <string>
#include <vector>

namespace config {

QStringList DuplicateItems(const SettingsFile& file) {
    QStringList duplicates;
    // (section, tag) pairs seen, as the file spells them first.
    std::vector<std::pair<std::string_view, std::string_view>> seen;
    for (const SettingsSection& section : file.sections()) {
        for (const SettingsItem& item : section.items) {
            bool twice = false;
            for (const auto& [name, tag] : seen) {
                if (detail::SameName(name, section.name) && detail::SameName(tag, item.tag)) {
                    twice = true;
                    const QString text = QStringLiteral("%1 in [%2]")
                                             .arg(QString::fromLatin1(detail::Trimmed(tag)),
                                                  QString::fromLatin1(detail::Trimmed(name)));
                    // A third occurrence builds the same text as the second, so it is not listed
                    // again.
                    if (!duplicates.contains(text))
                        duplicates << text;
                    break;
                }
            }
            if (!twice)
                seen.emplace_back(section.name, item.tag);
        }
    }
    return duplicates;
}

} // namespace config
