#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace vantrel::ui {

// A button of a desktop notice and what it does when pressed.
struct NoticeAction {
    QString text;
    std::function<void()> run;
};

// Desktop notices: a short note outside the window. Tests put a stand-in here that records the
// notices instead of showing them.
class Notifier {
public:
    virtual ~Notifier() = default;

    virtual void Notify(const QString& title, const QString& text) = 0;
    // A notice with buttons; a notifier that has no buttons shows the text alone.
    virtual void NotifyWithActions(const QString& title, const QString& text,
                                   std::vector<NoticeAction> actions) {
        (void)actions;
        Notify(title, text);
    }
};

}  // namespace vantrel::ui
