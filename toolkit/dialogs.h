// The popups and file dialogs of the program, behind one small interface so
// that tests can answer them from a script.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace toolkit {

// Result of a file selection: 0 nothing chosen, 1 an existing file, 2 a new name.
struct FileChoice {
    int result = 0;
    QString path;
};

enum class FileMode { Load, Save };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message with one button.
    virtual void Message(const QString& title, const QString& text) = 0;
    // A control's help text. It does not wait for the operator: a loop that
    // runs goes on behind it. Without a window of its own, a message.
    virtual void ShowHelp(const QString& title, const QString& text) { Message(title, text); }
    // Yes returns 1, no returns 0.
    virtual int Confirm(const QString& title, const QString& text) = 0;
    // A text above a list of lines (one item a line) with Accept and Cancel:
    // accept returns 1, cancel 0. Without a list of its own, a question with
    // the lines below the text.
    virtual int ConfirmList(const QString& title, const QString& text, const QStringList& items) {
        return Confirm(title, text + QStringLiteral("\n\n") + items.join(QLatin1Char('\n')));
    }
    // A text from the operator; nullopt when cancelled.
    virtual std::optional<QString> Prompt(const QString& title, const QString& text,
                                          const QString& initial) = 0;
    virtual FileChoice SelectFile(const QString& directory, const QString& defaultName,
                                  const QString& filter, const QString& title, FileMode mode) = 0;
    // A colour (0xRRGGBB) picked by the operator, starting at initial;
    // nullopt when cancelled. Without a picker nothing is picked.
    virtual std::optional<std::uint32_t> SelectColour(const QString& /*title*/,
                                                      std::uint32_t /*initial*/) {
        return std::nullopt;
    }
    // The program is ending (SIGTERM, SIGINT): every popup that is open
    // closes as if cancelled, and every later one returns its cancel answer
    // at once (a message returns, confirm 0, nothing typed, chosen or
    // picked), so that no popup holds the shutdown up. Popups that never
    // wait for the operator have nothing to close.
    virtual void CloseAll() {}
};

// The one question every table reset asks; true when the operator said yes.
inline bool ConfirmTableReset(Dialogs& dialogs) {
    return dialogs.Confirm(QStringLiteral("ATTENTION!"),
                           QStringLiteral("Do you really want to reset the table?")) == 1;
}

} // namespace toolkit
