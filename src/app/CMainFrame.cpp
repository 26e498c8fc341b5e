/*
 * Runs the main window around one shared QAction per command, built once from the command table
 * and lent to the menus and the toolbar. A triggered command goes to execute, which tests its rule
 * against a fresh commandState, runs the handler and ends in updateCommandUI. That method works
 * out the menu, enabled states, recent files, captions and window list again from the active child
 * frame. The actions must exist before the toolbar and the menus are filled, since both look them
 * up by id. Closing during a growth is put off until growingChanged finds that none is running.
 */
#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/CommandTable.h"
#include "app/MenuResources.h"
#include "app/ToolbarIcons.h"
#include "platform/AppMessageBox.h"
#include "platform/DocumentTemplate.h"
#include "platform/FrameStatusBar.h"
#include "platform/RecentFiles.h"
#include "platform/ViewPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

const char* const mainTitle = "Kelmora";

// The caption without its mnemonic and keys, for tooltips.
QString plainCaption(const char* caption)
{
    // For example, "&Open...\tCtrl+O" becomes "Open". Without a tab indexOf gives -1, and left(-1)
    // returns the whole text, so a caption without keys keeps its full length.
    QString text = QString::fromLatin1(caption);
    text = text.left(text.indexOf(QLatin1Char('\t')));
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("..."))) {
        text.chop(3);
    }
    return text;
}

} // namespace

CMainFrame::CMainFrame() : mdiArea_(new QMdiArea(this)), statusBar_(new FrameStatusBar(this))
{
    setWindowTitle(QLatin1String(mainTitle));
    setCentralWidget(mdiArea_);
    setStatusBar(statusBar_);
    // Comes before the toolbar, the menu and updateCommandUI, which all take their actions from
    // actions_.
    createActions();
    createToolBar();
    // Menu 128 is the one for no document. Recording it as shown here keeps updateCommandUI below
    // from building it a second time.
    showMenu(128);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMainFrame::updateCommandUI);
    // Leaves room for a window manager's title bar on a 1366 x 768 screen, so that the status
    // bar, where a growth reports the files it wrote, is on the screen.
    resize(1024, 700);
    updateCommandUI();
}

// Makes the actions that stay for the life of the window. Menus come and go, but the actions
// belong to the main frame, so their shortcuts and enabled states survive a change of menu.
void CMainFrame::createActions()
{
    for (const CommandTable::Entry& entry : CommandTable::entries()) {
        auto* action = new QAction(QString::fromLatin1(entry.caption), this);
        QList<QKeySequence> keys;
        // A semicolon separates alternative shortcuts, so "Ctrl+Z;Alt+Backspace" gives two
        // sequences. Skipping empty parts leaves a command without keys with no shortcut at all
        // instead of one empty sequence.
        for (const QString& key : QString::fromLatin1(entry.keys).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            keys << QKeySequence(key);
        }
        action->setShortcuts(keys);
        action->setStatusTip(QString::fromLatin1(entry.prompt));
        action->setToolTip(plainCaption(entry.caption));
        action->setCheckable(entry.id == viewToolbar || entry.id == viewStatusBar);
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { execute(id); });
        // Accelerators work whichever menu is shown.
        addAction(action);
        actions_[id] = action;
    }
    // The recent-file actions start without text; updateRecentFiles fills them in. They pass a
    // zero-based index to openRecentFile instead of going through execute, but they sit in
    // actions_ too, so the enabling rules reach them.
    for (int id = fileMruFirst; id <= fileMruLast; ++id) {
        auto* action = new QAction(this);
        action->setStatusTip(tr("Open this document"));
        connect(action, &QAction::triggered, this, [this, id] { openRecentFile(id - fileMruFirst); });
        actions_[id] = action;
    }
    // Stands in for the list while it is empty. It is kept out of actions_, so updateCommandUI
    // does not touch its disabled state.
    noRecentFile_ = new QAction(tr("Recent File"), this);
    noRecentFile_->setEnabled(false);
}

void CMainFrame::createToolBar()
{
    toolBar_ = new QToolBar(tr("Standard"), this);
    toolBar_->setObjectName(QStringLiteral("toolBar128"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : MenuResources::toolBar()) {
        if (id == separator) {
            toolBar_->addSeparator();
        } else {
            // Each id in the toolbar list needs an action from createActions, because operator[]
            // yields a null pointer for an unknown one. The icon is set on the shared action, so
            // it is not limited to the toolbar button.
            actions_[id]->setIcon(ToolbarIcons::icon(id));
            toolBar_->addAction(actions_[id]);
        }
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

// Looks up with find, since operator[] would add a null entry for an unknown id; the caller gets
// null for such an id.
QAction* CMainFrame::action(int command) const
{
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::showMenu(int resourceId)
{
    shownMenu_ = resourceId;
    // The popup it points to is about to be deleted. fillMenu sets it again if the new menu has a
    // popup with New Window; otherwise it stays null and no window list is built.
    windowMenu_ = nullptr;
    // The menu bar owns the popups (and separators) it made for the menu shown so far; clear()
    // only takes them off. They are deleted later, since the switch can come from a command
    // chosen in one of them while that popup is still handling the click.
    for (QAction* entry : menuBar()->actions()) {
        // Only popups and items whose parent is the menu bar are deleted. The command actions have
        // the main frame as their parent and must remain for the next menu.
        if (QMenu* popup = entry->menu()) {
            popup->deleteLater();
        } else if (entry->parent() == menuBar()) {
            entry->deleteLater();
        }
    }
    menuBar()->clear();
    fillMenu(nullptr, MenuResources::menu(resourceId));
    updateWindowList();
}

// Adds the nodes in order and calls itself for each titled node, which becomes a popup. A null
// menu means the top level.
void CMainFrame::fillMenu(QMenu* menu, const std::vector<MenuNode>& items)
{
    // Items at the top level (menu is null) go on the menu bar itself.
    QWidget* target = menu ? static_cast<QWidget*>(menu) : menuBar();
    for (const MenuNode& node : items) {
        if (node.title) {
            QMenu* popup = menu ? menu->addMenu(QString::fromLatin1(node.title))
                                : menuBar()->addMenu(QString::fromLatin1(node.title));
            // Brings the enabled states up to date just before the user sees the popup.
            connect(popup, &QMenu::aboutToShow, this, &CMainFrame::updateCommandUI);
            fillMenu(popup, node.children);
            // The popup with New Window lists the open windows below its commands.
            for (const MenuNode& child : node.children) {
                if (child.command == windowNew) {
                    windowMenu_ = popup;
                }
            }
        } else if (node.command == separator) {
            if (menu) {
                menu->addSeparator();
            } else {
                menuBar()->addSeparator();
            }
        } else if (node.command == fileMruFirst) {
            // This one node stands for the whole recent-file range. The placeholder and all the
            // entries are added here, and updateRecentFiles decides which of them are visible.
            target->addAction(noRecentFile_);
            for (int id = fileMruFirst; id <= fileMruLast; ++id) {
                target->addAction(actions_[id]);
            }
        } else {
            target->addAction(actions_[node.command]);
        }
    }
}

// Also used for further windows of a document that is already shown, so the document's signals may
// be connected already. The unique connections keep updateTitles and growingChanged from running
// once per window for a single change.
CChildFrame* CMainFrame::addChildFrame(View* view)
{
    auto* frame = new CChildFrame(view);
    connect(view->document(), &Document::titleChanged, this, &CMainFrame::updateTitles, Qt::UniqueConnection);
    if (auto* embryoDocument = qobject_cast<CTavrinDoc*>(view->document())) {
        connect(embryoDocument, &CTavrinDoc::growingChanged, this, &CMainFrame::growingChanged, Qt::UniqueConnection);
    }
    // Queued, so that the update runs after the destruction of the frame has finished and not in
    // the middle of it.
    connect(frame, &QObject::destroyed, this, &CMainFrame::updateCommandUI, Qt::QueuedConnection);
    // The area places a new frame by the size it has when it is added.
    const QSize area = mdiArea_->viewport()->size();
    frame->resize(area * 3 / 4);
    mdiArea_->addSubWindow(frame);
    frame->show();
    // Runs after the area has placed the frame, because it corrects the position chosen there.
    keepInsideWorkArea(frame);
    mdiArea_->setActiveSubWindow(frame);
    updateCommandUI();
    return frame;
}

// Moves the frame back so that it lies within the work area, without changing its size. In an area
// 1000 wide, a frame 750 wide at x 400 moves to x 250. A frame larger than the area gets the range
// 0 to 0, which keeps its top left corner, and so its title bar, in view.
void CMainFrame::keepInsideWorkArea(QMdiSubWindow* frame) const
{
    const QSize area = mdiArea_->viewport()->size();
    const QRect place = frame->geometry();
    const QPoint inside(qBound(0, place.x(), qMax(0, area.width() - place.width())),
                        qBound(0, place.y(), qMax(0, area.height() - place.height())));
    if (inside != place.topLeft()) {
        frame->move(inside);
    }
}

// Builds the window entries afresh on each call, so numbers, titles and the check mark follow the
// frames as they are now.
void CMainFrame::updateWindowList()
{
    // The entries are children of the Window popup and may have gone with it after a change of
    // menu. The guarded pointer is null then, and deleting null does nothing.
    for (const QPointer<QAction>& entry : windowList_) {
        delete entry;
    }
    windowList_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    if (!windowMenu_ || windows.isEmpty()) {
        return;
    }
    windowList_ << windowMenu_->addSeparator();
    QMdiSubWindow* active = activeFrame();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        QString title = window->windowTitle();
        // A single ampersand would be taken as a mnemonic, so those in the title are doubled to
        // show as written.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The first nine entries get their digit as mnemonic; from 10 on there is none. The title
        // is inserted last, so a "%1" inside it is not mistaken for a place marker.
        auto* entry = new QAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                              : QStringLiteral("%1 %2").arg(number).arg(title),
                                  windowMenu_);
        entry->setCheckable(true);
        entry->setChecked(window == active);
        entry->setStatusTip(tr("Activate this window"));
        // The window can be closed while its entry still exists; the guarded pointer then turns
        // null and the entry does nothing.
        const QPointer<QMdiSubWindow> target(window);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target) {
                if (target->isMinimized()) {
                    target->showNormal();
                }
                mdiArea_->setActiveSubWindow(target);
                updateCommandUI();
            }
        });
        windowMenu_->addAction(entry);
        windowList_ << entry;
    }
}

// Returns a separate list in creation order, so its first frame is the oldest one still open for
// the document, the one activateDocument picks.
QList<CChildFrame*> CMainFrame::framesOf(Document* document) const
{
    QList<CChildFrame*> frames;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (frame && frame->view()->document() == document) {
            frames << frame;
        }
    }
    return frames;
}

void CMainFrame::activateDocument(Document* document)
{
    const QList<CChildFrame*> frames = framesOf(document);
    if (!frames.isEmpty()) {
        mdiArea_->setActiveSubWindow(frames.first());
    }
}

QMdiSubWindow* CMainFrame::activeFrame() const
{
    if (QMdiSubWindow* active = mdiArea_->activeSubWindow()) {
        return active;
    }
    // The current child stays current while a dialog has the focus; a minimised one only counts
    // when it is the active one.
    QMdiSubWindow* current = mdiArea_->currentSubWindow();
    return current && !current->isMinimized() ? current : nullptr;
}

View* CMainFrame::activeView() const
{
    auto* frame = qobject_cast<CChildFrame*>(activeFrame());
    return frame ? frame->view() : nullptr;
}

Document* CMainFrame::activeDocument() const
{
    View* view = activeView();
    return view ? view->document() : nullptr;
}

// Null both when no window is active and when the active one shows another kind of view, since
// qobject_cast passes null through.
CTavrinView* CMainFrame::activeEmbryoView() const
{
    return qobject_cast<CTavrinView*>(activeView());
}

CTavrinDoc* CMainFrame::activeEmbryoDocument() const
{
    return qobject_cast<CTavrinDoc*>(activeDocument());
}

// Gathers the facts that the enabling rules are tested against. The recent-file count and the
// growth flag are set even without a document; the remaining fields then keep their defaults. A
// document that is not a CTavrinDoc counts as a movie, for which the embryo fields are left alone.
CommandState CMainFrame::commandState() const
{
    CommandState state;
    state.recentFileCount = CTavrinApp::instance()->recentFiles().entries().size();
    state.anyGrowing = CTavrinApp::instance()->runningGrowths > 0;
    Document* document = activeDocument();
    if (!document) {
        return state;
    }
    auto* embryoDocument = qobject_cast<CTavrinDoc*>(document);
    if (!embryoDocument) {
        state.active = CommandState::Document::movie;
        return state;
    }
    state.active = CommandState::Document::embryo;
    state.isScene = embryoDocument->isScene != 0;
    state.growthReady = embryoDocument->growth.growthReady != 0;
    state.rootHasChildren = embryoDocument->rootHasChildren();
    state.growing = embryoDocument->isGrowing();
    return state;
}

void CMainFrame::updateCommandUI()
{
    Document* document = activeDocument();
    // A template's menu id of 0, as the .mp3 and .mov templates have, means the menu without a
    // document, 128.
    int menuId = document ? document->documentTemplate()->menuId() : 0;
    if (menuId == 0) {
        menuId = 128;
    }
    // Rebuilds only on a real change: this method also runs whenever a popup is about to show, and
    // rebuilding each time would delete that popup.
    if (menuId != shownMenu_) {
        showMenu(menuId);
    }
    const CommandState state = commandState();
    for (const auto& [id, action] : actions_) {
        action->setEnabled(CommandTable::isEnabled(id, state));
    }
    // isVisibleTo tells whether the bar itself is switched on, even while the main window is not
    // shown. isVisible would be false in the constructor and clear the check marks.
    actions_[viewToolbar]->setChecked(toolBar_->isVisibleTo(this));
    actions_[viewStatusBar]->setChecked(statusBar_->isVisibleTo(this));
    updateRecentFiles();
    // Comes before updateWindowList, which copies the captions set here into its entries.
    updateTitles();
    updateWindowList();
}

// With two recent files the first two entries show as "1" and "2" and the rest are hidden; with
// none only the placeholder shows.
void CMainFrame::updateRecentFiles()
{
    const QStringList& entries = CTavrinApp::instance()->recentFiles().entries();
    noRecentFile_->setVisible(entries.isEmpty());
    // The capacity must not exceed the id range made in createActions, or the lookup below would
    // yield a null action.
    for (int i = 0; i < RecentFiles::capacity; ++i) {
        QAction* entry = actions_[fileMruFirst + i];
        entry->setVisible(i < entries.size());
        if (i < entries.size()) {
            QString path = QDir::toNativeSeparators(entries[i]);
            entry->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(QLatin1Char('&'), QLatin1String("&&"))));
        }
    }
}

void CMainFrame::updateTitles()
{
    // Each frame shows its document's title, numbered when the document has several windows.
    std::map<Document*, int> counts;
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows) {
        if (auto* frame = qobject_cast<CChildFrame*>(window)) {
            Document* document = frame->view()->document();
            // A document with two windows gets "title:1" and "title:2" in creation order. Numbers
            // are not stored, so they close up when a window goes, and a single remaining window
            // loses its suffix.
            const int count = document->views().size();
            const int number = ++counts[document];
            frame->setWindowTitle(count > 1 ? QStringLiteral("%1:%2").arg(document->title()).arg(number)
                                            : document->title());
        }
    }
    Document* document = activeDocument();
    setWindowTitle(document ? QStringLiteral("%1 - %2").arg(QLatin1String(mainTitle), document->title())
                            : QLatin1String(mainTitle));
}

// Entry point for the commands of the table. The state is worked out anew here, because the
// action's enabled state dates from the last updateCommandUI and may have been overtaken.
void CMainFrame::execute(int command)
{
    // A command arrives only while its rule enables it, however it was invoked.
    if (!CommandTable::isEnabled(command, commandState())) {
        return;
    }
    // The id must have a table entry, as the result of find is used directly; the actions
    // connected to this method take their ids from that table.
    CommandTable::find(command)->handler.run(*this);
    afterCommand();
}

void CMainFrame::openRecentFile(int index)
{
    if (!CommandTable::isEnabled(fileMruFirst + index, commandState())) {
        return;
    }
    CTavrinApp::instance()->OnOpenRecentFile(index);
    afterCommand();
}

// Last step of both command paths. The visibility test leaves the window alone when the command
// has just closed it, as exit can.
void CMainFrame::afterCommand()
{
    // Without a window manager nothing hands the focus back once a command's dialogs close.
    if (!QApplication::activeWindow() && isVisible()) {
        activateWindow();
    }
    updateCommandUI();
}

// Closes every window of the document rather than the document itself. framesOf has collected the
// frames beforehand, so closing one does not disturb the loop.
void CMainFrame::closeActiveDocument()
{
    // Documents are never modified: closing asks nothing.
    for (CChildFrame* frame : framesOf(activeDocument())) {
        frame->close();
    }
}

void CMainFrame::printSetup()
{
    CTavrinApp::instance()->printer().printSetup(this);
}

// Goes through closeEvent, so running growths are asked about just as when the window is closed by
// its title bar.
void CMainFrame::exit()
{
    close();
}

// The menu's check mark is not set here; it follows in updateCommandUI once the command has ended.
void CMainFrame::toggleToolBar()
{
    toolBar_->setVisible(!toolBar_->isVisibleTo(this));
}

void CMainFrame::toggleStatusBar()
{
    statusBar_->setVisible(!statusBar_->isVisibleTo(this));
}

// Needs an active document. The new view comes from the document's own template, so it is of the
// same kind as the first, and updateTitles then numbers both windows.
void CMainFrame::newWindow()
{
    Document* document = activeDocument();
    addChildFrame(document->documentTemplate()->createView(document, nullptr));
}

void CMainFrame::cascade()
{
    // Each frame keeps at least two thirds of the work area, one title bar lower and further
    // right than the one before; minimised frames stay where they are, and the active frame
    // ends on top.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) {
            windows << window;
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    QMdiSubWindow* active = activeFrame();
    const QSize area = mdiArea_->viewport()->size();
    // The offset between neighbours is a title bar plus a frame edge, so the title of each covered
    // window stays readable.
    const int step = windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) +
                     windows.first()->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, windows.first());
    const int count = windows.size();
    // In an area of 900 x 600 with step 30, four windows get 900 - 90 = 810 by 600 - 90 = 510.
    // Twelve windows would leave only 570 by 270, so the two-thirds limit applies and they get 600
    // x 400.
    const QSize size(qMax(area.width() * 2 / 3, area.width() - step * (count - 1)),
                     qMax(area.height() * 2 / 3, area.height() - step * (count - 1)));
    // Counts the offsets that fit before a window would leave the area. For the 600 x 400 windows
    // above, that is the smaller of 300 / 30 = 10 and 200 / 30 = 6, plus 1, so 7 places; the
    // eighth window starts again at the top left.
    const int places = qMax(1, qMin((area.width() - size.width()) / step, (area.height() - size.height()) / step) + 1);
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        // A maximised window is restored first, so that the geometry below applies to its normal
        // state.
        if (window->isMaximized()) {
            window->showNormal();
        }
        const int place = i % places;
        window->setGeometry(QRect(QPoint(place * step, place * step), size));
        window->raise();
    }
    // The loop has left the last created window on top, so the active one is raised once more.
    if (active && !active->isMinimized()) {
        active->raise();
        mdiArea_->setActiveSubWindow(active);
    }
}

void CMainFrame::tile()
{
    mdiArea_->tileSubWindows();
}

void CMainFrame::arrangeIcons()
{
    int x = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized()) {
            // Each icon stands on the bottom edge and starts where the previous one ends: with
            // widths of 160 they are at x 0, 160 and 320.
            window->move(x, mdiArea_->viewport()->height() - window->height());
            x += window->width();
        }
    }
}

bool CMainFrame::askToStopGrowth()
{
    return AppMessageBox::askOkCancel(
        QStringLiteral("An embryo is still growing. Click Ok to stop the growth (its embryo file is not written) "
                       "or Cancel to let it grow on."));
}

void CMainFrame::growingChanged()
{
    updateCommandUI();
    // Quitting waits for the growths it stopped to end.
    if (quitPending_ && CTavrinApp::instance()->runningGrowths == 0) {
        // Put off to the event loop, since this signal comes from the document whose growth is
        // just ending. The close then finds no running growth and goes through.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A growth runs inside the event loop: its document must outlive it.
    if (CTavrinApp::instance()->runningGrowths > 0) {
        event->ignore();
        // Once the user has agreed, further attempts to close are ignored without asking again.
        // After Cancel the flag stays false, so the next attempt asks anew.
        if (!quitPending_ && askToStopGrowth()) {
            quitPending_ = true;
            // Documents are reached through their views, so one with several views gets the
            // request once for each.
            for (View* view : findChildren<View*>()) {
                if (auto* document = qobject_cast<CTavrinDoc*>(view->document())) {
                    document->requestStop();
                }
            }
        }
        return;
    }
    // Reached only when no growth is running.
    mdiArea_->closeAllSubWindows();
    event->accept();
}
