#pragma once

#include <QString>
#include <string>

namespace vantrel::ui {

// The core's UTF-8 text as the widgets show it.
inline QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace vantrel::ui
