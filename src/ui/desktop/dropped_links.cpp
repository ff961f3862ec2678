#include "ui/desktop/dropped_links.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace vantrel::ui {
namespace {

// Far more than any list of links: a large file dropped by mistake is not read whole.
constexpr qint64 kLongestFile = 1 << 20;

}  // namespace

bool DroppedLinks::Carries(const QMimeData& data) {
    return data.hasUrls() || data.hasText();
}

QStringList DroppedLinks::Of(const QMimeData& data) {
    if (!data.hasUrls()) return LinesOf(data.text());
    QStringList links;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            links << LinesOfFile(url.toLocalFile());
        else
            links << url.toString();
    return links;
}

QStringList DroppedLinks::LinesOf(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#')) lines << trimmed;
    }
    return lines;
}

// A dropped file that is no readable text file (a folder, a song) stands for its own address,
// which the download then refuses with its message.
QStringList DroppedLinks::LinesOfFile(const QString& path) {
    QFile file(path);
    const QStringList itself = {QUrl::fromLocalFile(path).toString()};
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return itself;
    const QByteArray text = file.read(kLongestFile);
    return text.contains('\0') ? itself : LinesOf(QString::fromUtf8(text));
}

}  // namespace vantrel::ui
