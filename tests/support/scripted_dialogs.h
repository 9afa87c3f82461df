// Popups answered from a script: every popup's kind, title and text is
// recorded, and confirmations, prompts and file selections take their
// answers from queues (confirm and list: yes, prompt: cancel, file: nothing chosen,
// colour: cancel when a queue is empty). After CloseAll every popup is still
// recorded but gets its cancel answer, as the real ones do. No test ever
// waits on a real dialog.
#pragma once

#include "toolkit/dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace testsupport {

struct Popup {
    QString kind; // "message", "confirm", "list", "prompt", "file", "colour"
    QString title;
    QString text;
    QStringList items; // the lines of a list
};

class ScriptedDialogs : public toolkit::Dialogs {
public:
    void Message(const QString& title, const QString& text) override {
        popups.push_back({QStringLiteral("message"), title, text, {}});
    }
    int Confirm(const QString& title, const QString& text) override {
        popups.push_back({QStringLiteral("confirm"), title, text, {}});
        if (closedAll)
            return 0;
        if (confirmAnswers.empty())
            return 1;
        const int answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    // Answered from listAnswers (accept when empty).
    int ConfirmList(const QString& title, const QString& text, const QStringList& items) override {
        popups.push_back({QStringLiteral("list"), title, text, items});
        if (closedAll)
            return 0;
        if (listAnswers.empty())
            return 1;
        const int answer = listAnswers.front();
        listAnswers.pop_front();
        return answer;
    }
    std::optional<QString> Prompt(const QString& title, const QString& text,
                                  const QString&) override {
        popups.push_back({QStringLiteral("prompt"), title, text, {}});
        if (closedAll || promptAnswers.empty())
            return std::nullopt;
        const bool given = promptAnswers.front().has_value();
        const QString answer = given ? *promptAnswers.front() : QString();
        promptAnswers.pop_front();
        return given ? std::optional<QString>(answer) : std::nullopt;
    }
    toolkit::FileChoice SelectFile(const QString& directory, const QString& defaultName,
                                   const QString& filter, const QString& title,
                                   toolkit::FileMode) override {
        popups.push_back({QStringLiteral("file"),
                          title,
                          directory + QLatin1Char('|') + defaultName + QLatin1Char('|') + filter,
                          {}});
        if (closedAll || fileAnswers.empty())
            return {};
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    std::optional<std::uint32_t> SelectColour(const QString& title, std::uint32_t) override {
        popups.push_back({QStringLiteral("colour"), title, QString(), {}});
        if (closedAll || colourAnswers.empty())
            return std::nullopt;
        const std::optional<std::uint32_t> answer = colourAnswers.front();
        colourAnswers.pop_front();
        return answer;
    }
    void CloseAll() override { closedAll = true; }

    std::vector<Popup> popups;
    bool closedAll = false;
    std::deque<int> confirmAnswers;
    std::deque<int> listAnswers;
    std::deque<std::optional<QString>> promptAnswers;
    std::deque<toolkit::FileChoice> fileAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
};

} // namespace testsupport
