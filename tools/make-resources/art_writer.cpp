/*
 * Writes files below m_root. Prepare joins the relative path to the root and creates the parent
 * folders. Each save reports a failure on stderr and clears m_ok instead of stopping, so a run
 * writes everything it can and checks Ok() once at the end.
 */
#include "art_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>

namespace vantrel::art {

QString ArtWriter::Prepare(const QString& relativePath) const {
    const QString path = QDir(m_root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void ArtWriter::SaveImage(const QString& relativePath, const QImage& image, const char* format) {
    const QString path = Prepare(relativePath);
    if (!image.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        m_ok = false;
    }
}

void ArtWriter::SaveBytes(const QString& relativePath, std::string_view bytes) {
    const QString path = Prepare(relativePath);
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size());
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        m_ok = false;
    }
}

}  // namespace vantrel::art
