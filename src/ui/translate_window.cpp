/*
 * Puts a language pack's texts into live widgets and menu bars. TranslateWindow translates the
 * window's caption under the template ID, then each direct child that has a control ID. TextOf and
 * SetTextOf read and write the text the user sees, choosing the property by the widget's type.
 * TranslateMenu copies the menu bar's titles and item texts, with the item IDs, into MenuTexts. It
 * then passes them to TranslateMenuTexts with MainMenu128 and writes them back by position.
 */
#include "ui/translate_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>
#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/menu_resource.h"
#include "ui/control_id.h"

namespace vantrel::ui {
namespace {

// A widget's text in the sense of its window text: what the user reads in it, or nothing for
// a picture.
struct WidgetText {
    bool bHasText = false;
    QString text;
};

// A label that shows a picture has no text to translate; a widget of any type not listed here is
// read by its window title, as SetTextOf writes it.
WidgetText TextOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (!label->pixmap().isNull()) return {};
        return {true, label->text()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return {true, button->text()};
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return {true, combo->currentText()};
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return {true, group->title()};
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) return {true, edit->text()};
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        return {true, edit->toPlainText()};
    return {true, widget.windowTitle()};
}

// Checks the types in the same order as TextOf, so a widget is written through the same property
// it was read from.
void SetTextOf(QWidget& widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(&widget))
        combo->setEditText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(&widget))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        edit->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget))
        edit->setPlainText(text);
    else
        widget.setWindowTitle(text);
}

QString Translated(const LanguagePack& pack, int id, const QString& current) {
    return QString::fromStdString(pack.TranslateText(id, current.toStdString()));
}

// Separators stay in the copy with ID 0, so each item keeps the position it has in the menu. The
// other items take their ID from the action's data.
MenuTexts LiveTexts(const QMenuBar& menuBar) {
    MenuTexts live;
    for (const QAction* top : menuBar.actions()) {
        MenuPopup popup{top->text().toStdString(), {}};
        if (const QMenu* menu = top->menu()) {
            for (const QAction* item : menu->actions())
                popup.items.push_back(
                    {item->isSeparator() ? 0 : item->data().toInt(), item->text().toStdString()});
        }
        live.push_back(std::move(popup));
    }
    return live;
}

void WriteBack(QMenuBar& menuBar, const MenuTexts& live) {
    const auto tops = menuBar.actions();
    // Both loops stop at the shorter of the two lists, so extra menus or items on either side stay
    // as they are.
    for (qsizetype p = 0; p < tops.size() && static_cast<size_t>(p) < live.size(); ++p) {
        const MenuPopup& popup = live[static_cast<size_t>(p)];
        tops[p]->setText(QString::fromStdString(popup.title));
        const QMenu* menu = tops[p]->menu();
        if (menu == nullptr) continue;
        const auto items = menu->actions();
        for (qsizetype i = 0; i < items.size() && static_cast<size_t>(i) < popup.items.size(); ++i)
            if (!items[i]->isSeparator())
                items[i]->setText(QString::fromStdString(popup.items[static_cast<size_t>(i)].text));
    }
}

// A caption spelled out letter by letter ("S e t t i n g") as one word, so that a screen
// reader says the word instead of spelling it.
QString SpokenCaption(const QString& caption) {
    // Only an odd length of at least 3 can alternate letter, space, letter: "S e t" has length 5
    // and gives "Set". An even length can never end on a letter.
    if (caption.size() < 3 || caption.size() % 2 == 0) return caption;
    QString word;
    for (qsizetype i = 0; i < caption.size(); i += 2) {
        // A space where a letter should be, or anything but a space between two letters, means the
        // caption is not spelled out, and it is kept whole.
        if (caption[i].isSpace() || (i + 1 < caption.size() && caption[i + 1] != QLatin1Char(' ')))
            return caption;
        word += caption[i];
    }
    return word;
}

}  // namespace

void TranslateWindow(QWidget& window, int templateId, const LanguagePack& pack,
                     std::span<const int> keep) {
    if (templateId != 0) {
        const QString caption = Translated(pack, templateId, window.windowTitle());
        if (!caption.isEmpty()) window.setWindowTitle(caption);
        // The name is taken from the title as it now stands, so it is set even when the
        // translation was empty.
        window.setAccessibleName(SpokenCaption(window.windowTitle()));
    }
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = ControlId(*child);
        // Children without a control ID, which read as negative here, and those whose ID is in
        // keep keep their text.
        if (id < 0 || std::ranges::find(keep, id) != keep.end()) continue;
        const WidgetText current = TextOf(*child);
        if (!current.bHasText) continue;
        const QString text = Translated(pack, id, current.text);
        // An empty translation keeps the old text, and a text that is already right is not written
        // again.
        if (!text.isEmpty() && text != current.text) SetTextOf(*child, text);
    }
}

void TranslateMenu(QMenuBar& menuBar, const LanguagePack& pack) {
    MenuTexts live = LiveTexts(menuBar);
    TranslateMenuTexts(pack, MainMenu128(), live);
    WriteBack(menuBar, live);
}

}  // namespace vantrel::ui
