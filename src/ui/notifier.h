#pragma once

#include <QString>

namespace vantrel::ui {

// Desktop notices: a short note outside the window. Tests put a stand-in here that records the
// notices instead of showing them.
class Notifier {
public:
    virtual ~Notifier() = default;

    virtual void Notify(const QString& title, const QString& text) = 0;
};

}  // namespace vantrel::ui
