// The frame's menu, tool bar and status bar, with the tool tips and status prompts that the
// language file gives each command.
#include <QAccessible>
#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "core/language/menu_resource.h"
#include "core/language/string_table.h"
#include "ui/widgets/accelerator_filter.h"
#include "ui/widgets/bitmaps.h"
#include "ui/control_ids.h"
#include "ui/main_frame.h"

namespace vantrel::ui {
namespace {

// The tool bar from left to right; 0 is a separator.
constexpr int kToolBarEntries[] = {
    cmd::kFindItButton,
    cmd::kCopyUrl,
    cmd::kListen,
    0,
    cmd::kOptions,
    0,
    cmd::kSearchEnginePage,
    cmd::kSearchPage,
    cmd::kDownloadPage,
    cmd::kPlayListPage,
    0,
    cmd::kDownloadFile,
    cmd::kCancelDownload,
    cmd::kClearDownload,
    cmd::kCancelAll,
    cmd::kClearAll,
    0,
    cmd::kPlayFile,
    cmd::kRenameFile,
    cmd::kDeleteFile,
    cmd::kRefresh,
    0,
    cmd::kHelp,
    cmd::kTellAFriend,
    cmd::kVisitWebSite,
};
constexpr char kCommandProperty[] = "commandId";

// The short name of a command: the part of its built-in prompt after the line break.
QString ShortName(int id) {
    const std::string prompt = StringTable::Get(id);
    const auto lineBreak = prompt.find('\n');
    return QString::fromStdString(lineBreak == std::string::npos ? prompt
                                                                 : prompt.substr(lineBreak + 1));
}

}  // namespace

void CMainFrame::CreateMenu() {
    for (const MenuPopup& popup : MainMenu128()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.title));
        for (const MenuItem& item : popup.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            connect(action, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
        }
        connect(menu, &QMenu::hovered, this, [this](QAction* action) {
            if (!action->isSeparator()) ShowPrompt(action->data().toInt());
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { ShowIdlePrompt(); });
    }
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = addToolBar(QStringLiteral("Tool bar"));
    m_pToolBar->setObjectName(QStringLiteral("toolBar"));
    m_pToolBar->setMovable(false);
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int id : kToolBarEntries) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = m_pToolBar->addAction(LoadToolBarIcon(id), ShortName(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        QWidget* button = m_pToolBar->widgetForAction(action);
        button->setProperty(kCommandProperty, id);
        button->setObjectName(QStringLiteral("tool%1").arg(id));
        button->installEventFilter(this);
    }
}

void CMainFrame::CreateStatusBar() {
    m_pMessagePane = new QLabel(this);
    statusBar()->addWidget(m_pMessagePane, 1);
    m_pRatePane = new QLabel(this);
    m_pRatePane->setObjectName(QStringLiteral("downloadRate"));
    statusBar()->addPermanentWidget(m_pRatePane);
    ShowIdlePrompt();
}

// The rate leads the title, so it can be read on the task bar while the window is elsewhere.
void CMainFrame::ShowDownloadRate(const QString& status, const QString& rate) {
    m_pRatePane->setText(status);
    setWindowTitle(rate.isEmpty() ? Title() : rate + QStringLiteral(" - ") + Title());
}

QString CMainFrame::DownloadStatus() const {
    return m_pRatePane->text();
}

// A menu item's text ends with its key after a tab, which the menu shows in its key column.
// The accelerator filter, not the action, handles the key, so it works in the same places as
// before and never twice.
void CMainFrame::ShowMenuKeys() {
    for (QAction* top : menuBar()->actions()) {
        if (top->menu() == nullptr) continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->isSeparator()) continue;
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            const QKeySequence key = AcceleratorFilter::KeyOf(action->data().toInt());
            action->setText(key.isEmpty() ? text
                                          : text + QLatin1Char('\t') +
                                                key.toString(QKeySequence::NativeText));
        }
    }
}

void CMainFrame::NameBars() {
    const auto text = [this](int id) {
        return QString::fromStdString(m_services.language.LoadLangString(id));
    };
    m_pToolBar->setAccessibleName(text(ids::kNameToolBar));
    m_pToolBar->setWindowTitle(text(ids::kNameToolBar));
    // Qt's interface for a tool bar keeps the title it had when first asked for; the next one
    // made takes the title of the language now shown.
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_pToolBar))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    statusBar()->setAccessibleName(text(ids::kNameStatusLine));
    m_pMessagePane->setAccessibleName(text(ids::kNameStatusLine));
    m_pRatePane->setAccessibleName(text(ids::kNameDownloadList));
    menuBar()->setAccessibleName(text(ids::kNameMenuBar));
    for (QAction* action : m_pToolBar->actions()) {
        if (action->isSeparator()) continue;
        const QString name = ToolTipText(action->data().toInt());
        action->setText(name.isEmpty() ? ShortName(action->data().toInt()) : name);
        m_pToolBar->widgetForAction(action)->setAccessibleName(action->text());
    }
}

void CMainFrame::UpdateCommandStates() {
    const auto update = [this](QAction* action) {
        if (!action->isSeparator()) action->setEnabled(HasCommand(action->data().toInt()));
    };
    for (QAction* action : m_pToolBar->actions()) update(action);
    for (QAction* top : menuBar()->actions())
        if (top->menu() != nullptr)
            for (QAction* action : top->menu()->actions()) update(action);
}

QString CMainFrame::ToolTipText(int id) const {
    if (id == 0) return {};
    const QString tip = QString::fromStdString(m_services.language.Lookup(id, ""));
    return tip.left(kTipLength);
}

// A menu item's key also gives its status prompt, so the prompt drops the item's mnemonic
// markers: "Search &Engine Page" reads "Search Engine Page", and "&&" a single "&".
QString CMainFrame::PromptText(int id) const {
    const QString entry = QString::fromStdString(m_services.language.Lookup(id, " "));
    QString prompt;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        if (entry[i] == u'&' && i + 1 < entry.size()) ++i;
        prompt += entry[i];
    }
    return prompt;
}

QString CMainFrame::StatusMessage() const {
    return m_pMessagePane->text();
}

void CMainFrame::ShowPrompt(int id) {
    m_pMessagePane->setText(PromptText(id));
}

void CMainFrame::ShowIdlePrompt() {
    if (m_strStatus.isEmpty())
        ShowPrompt(ids::kIdlePrompt);
    else
        m_pMessagePane->setText(m_strStatus);
}

void CMainFrame::ShowStatus(const QString& text) {
    m_strStatus = text;
    m_pMessagePane->setText(text);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    const QVariant command = watched->property(kCommandProperty);
    if (!command.isValid()) return QMainWindow::eventFilter(watched, event);
    const int id = command.toInt();
    switch (event->type()) {
        case QEvent::ToolTip: {
            const QString tip = ToolTipText(id);
            auto* help = static_cast<QHelpEvent*>(event);
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(watched));
            return true;
        }
        case QEvent::Enter:
            ShowPrompt(id);
            break;
        case QEvent::Leave:
            ShowIdlePrompt();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace vantrel::ui
