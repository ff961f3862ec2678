#pragma once

#include <QString>
#include <string_view>
#include <utility>

class QImage;

namespace vantrel::art {

// Writes the generated files below one output folder, creating sub-folders as needed, and
// remembers whether every write succeeded.
class ArtWriter {
public:
    explicit ArtWriter(QString root) : m_root(std::move(root)) {}

    // `format` is "PNG" or "BMP".
    void SaveImage(const QString& relativePath, const QImage& image, const char* format = "PNG");
    void SaveBytes(const QString& relativePath, std::string_view bytes);

    [[nodiscard]] bool Ok() const { return m_ok; }

private:
    [[nodiscard]] QString Prepare(const QString& relativePath) const;

    QString m_root;
    bool m_ok = true;
};

}  // namespace vantrel::art
