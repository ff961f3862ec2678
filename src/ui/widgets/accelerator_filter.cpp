/*
 * Maps keys to frame commands before the focused control sees them. The filter sits on the whole
 * application and keeps only key presses meant for its window while no modal dialog is open. It
 * turns each into a command with CommandOf and narrows some commands to the controls where they
 * apply before handing them to the dispatch callback. KeyOf gives menus the matching shortcut
 * text. The destructor removes the filter so it is not called after the object is gone.
 */
#include "ui/widgets/accelerator_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/control_id.h"
#include "ui/control_ids.h"

namespace vantrel::ui {

AcceleratorFilter::AcceleratorFilter(QWidget& window, Dispatch dispatch)
    : QObject(&window), m_window(window), m_dispatch(std::move(dispatch)) {
    // Installed on qApp rather than on the window so it sees key presses aimed at any child
    // control first.
    qApp->installEventFilter(this);
}

AcceleratorFilter::~AcceleratorFilter() {
    qApp->removeEventFilter(this);
}

int AcceleratorFilter::CommandOf(const QKeyEvent& key) {
    // The keypad flag is dropped so Enter on the numeric keypad counts as plain Enter.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Tab) return cmd::kNextPage;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_V) return cmd::kPasteLink;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Q) return cmd::kExit;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Up) return cmd::kMoveUp;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Down) return cmd::kMoveDown;
    // Any other combination with a modifier is no accelerator, so Shift+Delete, for example, falls
    // through to the control.
    if (modifiers != Qt::NoModifier) return 0;
    switch (key.key()) {
        case Qt::Key_Delete:
            return cmd::kDeleteKey;
        case Qt::Key_F2:
            return cmd::kRenameKey;
        case Qt::Key_F5:
            return cmd::kRefreshKey;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return cmd::kFindItEnter;
        case Qt::Key_F1:
            return cmd::kHelpContents;
        case Qt::Key_Escape:
            return cmd::kStopSearch;
        default:
            return 0;
    }
}

// Only the text shown beside a menu entry; Return is shown for both kFindItMenu and kOpenFile.
QKeySequence AcceleratorFilter::KeyOf(int commandId) {
    switch (commandId) {
        case cmd::kExit:
            return QKeySequence(Qt::CTRL | Qt::Key_Q);
        case cmd::kFindItMenu:
            return QKeySequence(Qt::Key_Return);
        case cmd::kStopSearch:
            return QKeySequence(Qt::Key_Escape);
        case cmd::kHelpContents:
            return QKeySequence(Qt::Key_F1);
        case cmd::kMoveUp:
            return QKeySequence(Qt::CTRL | Qt::Key_Up);
        case cmd::kMoveDown:
            return QKeySequence(Qt::CTRL | Qt::Key_Down);
        case cmd::kOpenFile:
            return QKeySequence(Qt::Key_Return);
        default:
            return {};
    }
}

namespace {

// The key-word boxes (or the line edit inside one) and the search button.
bool StartsSearchOnEnter(const QWidget& widget) {
    // Walks up from the focused widget so the line edit inside a key-word box counts as the box.
    // The first widget with a control number (id >= 0) decides, and a negative number lets the
    // walk go on to the parent.
    for (const QWidget* each = &widget; each != nullptr; each = each->parentWidget()) {
        const int id = ControlId(*each);
        if (id == ctrl::kArtistBox || id == ctrl::kSongBox || id == ctrl::kFindIt) return true;
        if (id >= 0) return false;
    }
    return false;
}

}  // namespace

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the event go on to its widget unchanged.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    // Keys in other top-level windows, or while a modal dialog is open, are left to them.
    if (widget->window() != &m_window || QApplication::activeModalWidget() != nullptr) return false;
    const int command = CommandOf(*static_cast<QKeyEvent*>(event));
    if (command == 0) return false;
    // Delete removes a music file only from the focused play list; elsewhere it edits.
    if (command == cmd::kDeleteKey && ControlId(*widget) != ctrl::kPlayList) return false;
    // Ctrl+V downloads a pasted address only in the download list; elsewhere it pastes.
    if (command == cmd::kPasteLink && ControlId(*widget) != ctrl::kDownloadList) return false;
    // Ctrl+Up and Ctrl+Down move a waiting download only in the download list.
    const bool moves = command == cmd::kMoveUp || command == cmd::kMoveDown;
    if (moves && ControlId(*widget) != ctrl::kDownloadList) return false;
    if (command == cmd::kFindItEnter && !StartsSearchOnEnter(*widget)) return false;
    // Returning true consumes the key, so the focused control never sees it.
    m_dispatch(command);
    return true;
}

}  // namespace vantrel::ui
