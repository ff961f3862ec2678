/*
 * Stores a parsed status word's ID and arguments in two custom roles of a table cell beside its
 * text, so TranslateStatusCell can rebuild the text in another language later. A text that does
 * not parse leaves the ID role invalid and is never retranslated.
 */
#include "ui/widgets/status_cell.h"

#include <QStringList>
#include <QTableWidgetItem>
#include <vector>

#include "core/language/status_words.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

// Roles at or above Qt::UserRole stay clear of Qt's own roles.
constexpr int kStatusIdRole = Qt::UserRole + 10;
constexpr int kStatusArgsRole = Qt::UserRole + 11;

}  // namespace

// The text was made in the current language, so that language tells which word it is.
void ShowStatusCell(QTableWidgetItem& cell, const LanguagePack& language, const std::string& text) {
    cell.setText(ToQt(text));
    const auto status = StatusWords::Parse(language, text);
    QStringList args;
    if (status)
        for (const std::string& arg : status->Arguments()) args << ToQt(arg);
    cell.setData(kStatusIdRole, status ? QVariant(status->Id()) : QVariant());
    cell.setData(kStatusArgsRole, args);
}

void TranslateStatusCell(QTableWidgetItem& cell, const LanguagePack& language) {
    if (!cell.data(kStatusIdRole).isValid()) return;
    std::vector<std::string> args;
    for (const QString& arg : cell.data(kStatusArgsRole).toStringList())
        args.push_back(arg.toStdString());
    const StatusWords status(cell.data(kStatusIdRole).toInt(), std::move(args));
    cell.setText(ToQt(status.Text(language)));
}

}  // namespace vantrel::ui
