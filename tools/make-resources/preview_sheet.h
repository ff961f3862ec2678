#pragma once

#include <QImage>
#include <QString>
#include <utility>

namespace vantrel::art {

// Puts the written pictures together the way the program shows them, to look at: the list
// images on a white list, the tool bar at twice and at its own size, the flags, the icon and the
// splash.
class PreviewSheet {
public:
    explicit PreviewSheet(QString resourcesDir) : m_dir(std::move(resourcesDir)) {}

    [[nodiscard]] QImage Compose() const;

private:
    [[nodiscard]] QImage Load(const QString& relativePath) const;

    QString m_dir;
};

}  // namespace vantrel::art
