#pragma once

#include <QStringList>

class QMimeData;

namespace vantrel::ui {

// The addresses a drop on the window carries: the links of a link list (text/uri-list), the
// lines of a text file among them that lies on this computer, or the lines of a plain text; any
// other file stands for its own address.
// Blank lines and lines starting with '#' are left out; a text file is read up to 1 MiB.
class DroppedLinks {
public:
    [[nodiscard]] static bool Carries(const QMimeData& data);
    [[nodiscard]] static QStringList Of(const QMimeData& data);

private:
    [[nodiscard]] static QStringList LinesOf(const QString& text);
    [[nodiscard]] static QStringList LinesOfFile(const QString& path);
};

}  // namespace vantrel::ui
