// The MDI main frame: the menus of the active document's kind, toolbar 128, the status bar, the
// child frames, and the dispatch that runs a command's handler only when its rule enables it.
#pragma once

#include "app/CommandState.h"

#include <QMainWindow>
#include <QPointer>

#include <map>

class CChildFrame;
class CTavrinDoc;
class CTavrinView;
class Document;
class FrameStatusBar;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class View;
struct MenuNode;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();

    FrameStatusBar* GetMessageBar() const { return statusBar_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    QAction* action(int command) const;

    // Shows the view in a new child frame and activates it.
    CChildFrame* addChildFrame(View* view);
    // Activates the first frame of the document.
    void activateDocument(Document* document);
    // The frame the commands act on: the active one, or while a dialog has the focus the one
    // that was active, unless it has been minimised since. Null when there is none.
    QMdiSubWindow* activeFrame() const;
    View* activeView() const;
    Document* activeDocument() const;
    CTavrinView* activeEmbryoView() const;
    CTavrinDoc* activeEmbryoDocument() const;

    CommandState commandState() const;
    // Applies the enabling rules to every command (whenever a menu or the toolbar shows, and
    // after every command), and brings the menus, titles and recent files up to date.
    void updateCommandUI();
    // Runs the command's handler from the command table, when the command is enabled.
    void execute(int command);

    // The frame's own commands.
    void closeActiveDocument();
    void printSetup();
    void exit();
    void toggleToolBar();
    void toggleStatusBar();
    void newWindow();
    void cascade();
    void tile();
    // Minimised windows in a row along the bottom of the client area.
    void arrangeIcons();

    // The question asked when a window whose document grows is closed; true to stop the growth.
    static bool askToStopGrowth();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createToolBar();
    void showMenu(int resourceId);
    void fillMenu(QMenu* menu, const std::vector<MenuNode>& items);
    void updateRecentFiles();
    void updateTitles();
    // The numbered window entries at the end of the Window menu, the active one checked.
    void updateWindowList();
    void keepInsideWorkArea(QMdiSubWindow* frame) const;
    QList<CChildFrame*> framesOf(Document* document) const;
    void openRecentFile(int index);
    void afterCommand();
    void growingChanged();

    QMdiArea* mdiArea_;
    FrameStatusBar* statusBar_;
    QToolBar* toolBar_ = nullptr;
    std::map<int, QAction*> actions_;
    QAction* noRecentFile_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    // The separator and the window entries of the Window menu.
    QList<QPointer<QAction>> windowList_;
    int shownMenu_ = 0;
    // Closing was asked for while growths ran; it happens when they have stopped.
    bool quitPending_ = false;
};
