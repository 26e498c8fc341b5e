// The Window menu and the help: the window list follows opening, closing and activation; new
// windows open inside the work area and Cascade keeps them at a useful size; a minimised window
// is not the target of commands unless it is the active one; Help Contents shows the compiled
// help of the program's folder, and says so when it is missing. The main window, status bar
// included, fits a 1366 x 768 screen below a window manager's title bar.
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CommandTable.h"
#include "platform/ChmFile.h"
#include "platform/HelpWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The model that openCopy copies under a name of the test's choosing, so that window titles are
// known beforehand.
const QString icosahedron = QStringLiteral(KELMORA_GUI_TEST_DATA "/icosahedron.obj");

// The help is looked for beside the test program. missingHelpFileIsSaid renames this very file for
// a while, so tests sharing the folder must not run at the same time.
QString helpFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vuvodHlp.chm");
}

// Clicks the first link to href in the page shown.
bool clickLink(QTextBrowser* browser, const QString& href)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            // The link must match href exactly as the page writes it, for example growing.html
            // without a leading slash.
            if (fragment.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(browser->document());
                cursor.setPosition(fragment.fragment().position() + 1);
                browser->setTextCursor(cursor);
                // The scrolling has to come before cursorRect, which gives viewport coordinates: a
                // link below the visible part would otherwise be clicked outside the viewport.
                browser->ensureCursorVisible();
                // The cursor stands after the link's first character; two pixels to the left of it
                // the click falls on that character instead of on the edge between two.
                const QPoint at = browser->cursorRect(cursor).center() - QPoint(2, 0);
                QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The tests share one application and one temporary folder. Around each test QtTest calls init,
// which makes the main window active again, and cleanup, which closes the document windows. The
// tests run commands through the frame and then look at the menu, the work area or the help window
// to see what came of them.
class WindowsAndHelpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowAndItsStatusBarFitASmallScreen();
    void windowListFollowsOpeningClosingAndActivation();
    void newWindowsOpenInsideTheWorkArea();
    void cascadeKeepsAUsefulSize();
    void minimisedWindowIsNoTargetUnlessActive();
    void helpContentsShowsTheProgramsHelp();
    void everyTopicOfTheHelpIsThere();
    void missingHelpFileIsSaid();

private:
    CMainFrame* frame() const { return app_->mainFrame(); }
    QMdiArea* area() const { return frame()->mdiArea(); }
    // The window entries at the end of the shown Window menu, as "text|checked".
    QStringList windowList() const;
    // Null when the menu has no entry with this number.
    QAction* windowEntry(int number) const;
    CTavrinDoc* openCopy(const QString& name);

    std::unique_ptr<CTavrinApp> app_;
    QTemporaryDir folder_;
};

void WindowsAndHelpTest::initTestCase()
{
    app_ = std::make_unique<CTavrinApp>();
    QVERIFY(app_->InitInstance());
    QVERIFY(QTest::qWaitForWindowActive(frame()));
}

// A test may leave another top-level window, such as the help, active; the next one starts only
// when the main window has the focus back.
void WindowsAndHelpTest::init()
{
    frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame()));
}

// Closing a window may leave its deletion for later, so the posted deletions are sent at once and
// the list is then polled until it is empty. Otherwise windows left over would change the numbers
// and counts the next test expects.
void WindowsAndHelpTest::cleanup()
{
    area()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(area()->subWindowList().isEmpty());
}

// The folder lives as long as the test object and QFile::copy does not overwrite, so each test
// uses file names of its own. Gives null when the file does not open as an embryo document.
CTavrinDoc* WindowsAndHelpTest::openCopy(const QString& name)
{
    const QString path = folder_.filePath(name);
    QFile::copy(icosahedron, path);
    return qobject_cast<CTavrinDoc*>(app_->OpenDocumentFile(path));
}

QStringList WindowsAndHelpTest::windowList() const
{
    QStringList entries;
    for (QAction* popup : frame()->menuBar()->actions()) {
        if (popup->text() != QLatin1String("&Window")) {
            continue;
        }
        // The window entries are told from the fixed commands by their place: whatever follows the
        // first separator of the Window menu is taken as a window. Another separator higher up in
        // that menu would bring commands into the list.
        bool listed = false;
        for (QAction* entry : popup->menu()->actions()) {
            if (entry->isSeparator()) {
                listed = true;
            } else if (listed) {
                entries << entry->text() + (entry->isChecked() ? QStringLiteral("|checked") : QString());
            }
        }
    }
    return entries;
}

QAction* WindowsAndHelpTest::windowEntry(int number) const
{
    for (QAction* popup : frame()->menuBar()->actions()) {
        if (popup->text() == QLatin1String("&Window")) {
            for (QAction* entry : popup->menu()->actions()) {
                // The space after the number belongs to the match: without it, number 1 would also
                // find an entry that starts with &10.
                if (entry->text().startsWith(QStringLiteral("&%1 ").arg(number))) {
                    return entry;
                }
            }
        }
    }
    return nullptr;
}

void WindowsAndHelpTest::windowListFollowsOpeningClosingAndActivation()
{
    QVERIFY(openCopy(QStringLiteral("a.obj")));
    QCOMPARE(windowList(), QStringList{"&1 a.obj|checked"});
    // The ampersand in the name must be doubled in the menu, where a single one would mark the
    // shortcut letter. The second window on the same document then makes both titles carry a
    // number, :1 and :2.
    QVERIFY(openCopy(QStringLiteral("b&c.obj")));
    frame()->execute(windowNew);
    QCOMPARE(windowList(), (QStringList{"&1 a.obj", "&2 b&&c.obj:1", "&3 b&&c.obj:2|checked"}));

    // Choosing an entry activates its window.
    windowEntry(1)->trigger();
    QCOMPARE(frame()->activeDocument()->title(), QStringLiteral("a.obj"));
    QCOMPARE(windowList(), (QStringList{"&1 a.obj|checked", "&2 b&&c.obj:1", "&3 b&&c.obj:2"}));
    // Activating a window by other means moves the check too.
    area()->setActiveSubWindow(area()->subWindowList(QMdiArea::CreationOrder).at(1));
    QCOMPARE(windowList(), (QStringList{"&1 a.obj", "&2 b&&c.obj:1|checked", "&3 b&&c.obj:2"}));

    // A minimised window chosen from the list comes back.
    QMdiSubWindow* first = area()->subWindowList(QMdiArea::CreationOrder).first();
    first->showMinimized();
    windowEntry(1)->trigger();
    QVERIFY(!first->isMinimized());
    QCOMPARE(area()->activeSubWindow(), first);

    first->close();
    // The entry may go only after the close has been worked off, so the count is polled. The two
    // windows left move up to the numbers 1 and 2.
    QTRY_COMPARE(windowList().size(), 2);
    // Which of the two windows becomes active is left open; the expected entry is worked out from
    // the title. If it is b&c.obj:2, the one checked entry must be "&2 b&&c.obj:2|checked".
    const QString next = area()->activeSubWindow()->windowTitle().replace(QLatin1Char('&'), QLatin1String("&&"));
    QCOMPARE(windowList().filter(QStringLiteral("|checked")),
             QStringList{QStringLiteral("&%1 %2|checked").arg(next.endsWith(QLatin1String(":1")) ? 1 : 2).arg(next)});
    // Called by hand to see the list become empty; QtTest calls it again after the test and then
    // finds no windows.
    cleanup();
    QTRY_VERIFY(windowList().isEmpty());
}

void WindowsAndHelpTest::mainWindowAndItsStatusBarFitASmallScreen()
{
    const QSize smallScreen(1366, 768);
    // The height of the title bar is added by hand, since a test platform without a window manager
    // draws none. That leaves the frame at most 768 - 32 = 736 pixels of height.
    const int titleBar = 32;
    const QSize size = frame()->frameGeometry().size();
    QVERIFY2(size.width() <= smallScreen.width() && size.height() + titleBar <= smallScreen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QVERIFY(frame()->statusBar()->isVisible());
    // The status bar's geometry is in the frame's coordinates, so the frame's own rectangle must
    // contain it whole; being visible alone would not show that it is not cut off.
    QVERIFY(frame()->rect().contains(frame()->statusBar()->geometry()));
}

void WindowsAndHelpTest::newWindowsOpenInsideTheWorkArea()
{
    QVERIFY(openCopy(QStringLiteral("inside.obj")));
    // Together with the one from openCopy this makes six windows, enough for a placement that
    // steps down and right to run out of the area if it did not turn back.
    for (int i = 0; i < 5; ++i) {
        frame()->execute(windowNew);
    }
    const QRect work = area()->viewport()->rect();
    for (QMdiSubWindow* window : area()->subWindowList()) {
        QVERIFY2(work.contains(window->geometry()), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                   .arg(window->windowTitle())
                                                                   .arg(window->x())
                                                                   .arg(window->y())
                                                                   .arg(window->width())
                                                                   .arg(window->height())));
    }
}

void WindowsAndHelpTest::cascadeKeepsAUsefulSize()
{
    QVERIFY(openCopy(QStringLiteral("cascade.obj")));
    for (int i = 0; i < 3; ++i) {
        frame()->execute(windowNew);
    }
    // Taken before the first window is minimised and set active again afterwards, because
    // minimising may move the activation, and the end of the test expects Cascade to leave the
    // active window as it was.
    QMdiSubWindow* active = area()->activeSubWindow();
    QMdiSubWindow* minimised = area()->subWindowList(QMdiArea::CreationOrder).first();
    minimised->showMinimized();
    // Recorded before Cascade, which must leave the minimised window's place alone.
    const QRect minimisedPlace = minimised->geometry();
    area()->setActiveSubWindow(active);
    frame()->execute(windowCascade);

    const QSize work = area()->viewport()->size();
    QList<QPoint> corners;
    for (QMdiSubWindow* window : area()->subWindowList(QMdiArea::CreationOrder)) {
        if (window == minimised) {
            continue;
        }
        // Whole-number arithmetic: in a work area 900 wide, each cascaded window must be at least
        // 600 wide.
        QVERIFY(window->width() >= work.width() * 2 / 3);
        QVERIFY(window->height() >= work.height() * 2 / 3);
        QVERIFY(QRect(QPoint(), work).contains(window->geometry()));
        QVERIFY(!corners.contains(window->pos()));
        corners << window->pos();
    }
    // Four windows less the minimised one. This also makes sure that corners[0] and corners[1]
    // below exist.
    QCOMPARE(corners.size(), 3);
    // Each one title bar further down and right.
    QVERIFY(corners[1].x() > corners[0].x() && corners[1].y() > corners[0].y());
    QVERIFY(minimised->isMinimized());
    QCOMPARE(minimised->geometry(), minimisedPlace);
    QCOMPARE(area()->activeSubWindow(), active);
}

void WindowsAndHelpTest::minimisedWindowIsNoTargetUnlessActive()
{
    CTavrinDoc* first = openCopy(QStringLiteral("first.obj"));
    QMdiSubWindow* firstFrame = area()->activeSubWindow();
    CTavrinDoc* second = openCopy(QStringLiteral("second.obj"));
    QMdiSubWindow* secondFrame = area()->activeSubWindow();
    QVERIFY(first && second && firstFrame != secondFrame);
    // Minimised while active, it stays the target.
    secondFrame->showMinimized();
    QCOMPARE(area()->activeSubWindow(), secondFrame);
    QCOMPARE(frame()->activeDocument(), second);
    // Once another window is active, the minimised one must give up its place as target and yet
    // stay minimised; both ways of asking for the active document have to name the first.
    area()->setActiveSubWindow(firstFrame);
    QCOMPARE(frame()->activeDocument(), first);

    QVERIFY(secondFrame->isMinimized());
    QCOMPARE(frame()->activeEmbryoDocument(), first);
}

void WindowsAndHelpTest::helpContentsShowsTheProgramsHelp()
{
    QVERIFY(QFile::exists(helpFile()));
    ModalAnswerer answerer;
    frame()->execute(helpContents);
    QVERIFY(answerer.messages().isEmpty());
    // The help window is a child of the frame, which is how it is found here and counted further
    // down.
    auto* help = frame()->findChild<HelpWindow*>();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->windowTitle(), QStringLiteral("Kelmora Help"));
    QCOMPARE(help->currentTopic(), QStringLiteral("/index.html"));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Kelmora grows, shows and composes")));
    // The embryo picture made at build time is in the file.
    const QImage picture =
        help->browser()
            ->document()
            ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("help:/pictures/embryo.png")))
            .value<QImage>();
    // A picture that is not in the file gives a null image of width 0, so this checks its presence
    // as well as its size.
    QVERIFY(picture.width() >= 128);
    // So is the composed scene.
    QString error;
    // The scene is read from the file directly, without going through a page of the browser.
    const std::unique_ptr<ChmFile> file = ChmFile::open(helpFile(), &error);
    QVERIFY2(file, qPrintable(error));
    const std::optional<QByteArray> scene = file->read(QStringLiteral("/pictures/scene.png"));
    QVERIFY(scene);
    QVERIFY(QImage::fromData(*scene).width() >= 128);

    // True tells only that the link was found and clicked; that the click hit it is shown by the
    // topic on the next line.
    QVERIFY(clickLink(help->browser(), QStringLiteral("growing.html")));
    QCOMPARE(help->currentTopic(), QStringLiteral("/growing.html"));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Threshold growth")));
    QCOMPARE(help->contents()->currentItem()->text(0), QStringLiteral("Growing an embryo"));

    // Asked again, the help shows its first page again, in the same window.
    frame()->execute(helpContents);
    QCOMPARE(frame()->findChildren<HelpWindow*>().size(), 1);
    QCOMPARE(help->currentTopic(), QStringLiteral("/index.html"));
    // cleanup closes only the windows in the work area. Left open, the help would still be visible
    // when missingHelpFileIsSaid asks that it is not.
    help->close();
}

void WindowsAndHelpTest::everyTopicOfTheHelpIsThere()
{
    HelpWindow help(nullptr);
    QString error;
    QVERIFY2(help.showFile(helpFile(), &error), qPrintable(error));
    int topics = 0;
    // The loop also counts the topics, so that contents with few or no entries cannot pass by
    // having nothing to check.
    for (QTreeWidgetItemIterator it(help.contents()); *it; ++it, ++topics) {
        help.contents()->setCurrentItem(*it);
        // Making an item current in code does not send itemActivated, so the signal is emitted by
        // hand to open the topic as a user's activation would.
        emit help.contents()->itemActivated(*it, 0);
        QVERIFY2(!help.browser()->toPlainText().contains(QStringLiteral("not in the help file")),
                 qPrintable((*it)->text(0)));
        QVERIFY2(!help.browser()->toPlainText().trimmed().isEmpty(), qPrintable((*it)->text(0)));
    }
    QVERIFY(topics >= 8);
}

void WindowsAndHelpTest::missingHelpFileIsSaid()
{
    const QString shipped = helpFile();
    const QString away = shipped + QStringLiteral(".away");
    // QFile::rename does not replace an existing file, so a copy left by an interrupted run has to
    // go first.
    QFile::remove(away);
    QVERIFY(QFile::rename(shipped, away));
    // A failing check returns from the function at once; the guard puts the help file back on that
    // way out too, for the later runs that need it.
    const auto restore = qScopeGuard([&] { QFile::rename(away, shipped); });
    ModalAnswerer answerer;
    frame()->execute(helpContents);
    QCOMPARE(answerer.texts(),
             QStringList{QStringLiteral("The help file %1 cannot be shown: the file does not exist.").arg(shipped)});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    // The program goes on.
    QVERIFY(frame()->isVisible());
    QVERIFY(frame()->action(fileOpen)->isEnabled());
    HelpWindow* help = frame()->findChild<HelpWindow*>();
    // The window of an earlier test may still exist, closed; run alone, this test finds none. Both
    // are right as long as no help is showing.
    QVERIFY(!help || !help->isVisible());
}

QTEST_MAIN(WindowsAndHelpTest)
#include "tst_windows_and_help.moc"
