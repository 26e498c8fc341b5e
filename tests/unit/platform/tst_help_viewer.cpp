// The help viewer: reading a compiled help file with chmlib, its table of contents, and the help
// window showing the default topic, following links, back and forward, and the contents.
#include "platform/ChmFile.h"
#include "platform/HelpContents.h"
#include "platform/HelpWindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The path of the compiled help file, set by the build through the macro.
const QString fixture = QStringLiteral(KELMORA_TEST_HELP);

// "name(local)[children]" for each topic, so a whole tree compares as one string.
QString outline(const std::vector<HelpTopic>& topics)
{
    // A topic A with one child A1, followed by B, gives "A(a.html)[A1(a1.html)] B(b.html)". A leaf
    // gets no square brackets, and a topic without a page keeps an empty pair of round ones.
    QStringList parts;
    for (const HelpTopic& topic : topics) {
        QString part = topic.name + QLatin1Char('(') + topic.local + QLatin1Char(')');
        if (!topic.children.empty()) {
            part += QLatin1Char('[') + outline(topic.children) + QLatin1Char(']');
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// The same notation for the tree on screen, but with names only, as the text of column 0 is all it
// reads. The item passed in is left out, so the invisible root gives the whole tree.
QString outline(const QTreeWidgetItem* item)
{
    QStringList parts;
    for (int i = 0; i < item->childCount(); ++i) {
        QString part = item->child(i)->text(0);
        if (item->child(i)->childCount() > 0) {
            part += QLatin1Char('[') + outline(item->child(i)) + QLatin1Char(']');
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Clicks the first link to href in the page shown, as a user would.
bool clickLink(QTextBrowser* browser, const QString& href)
{
    // A link's address sits in the character format of its text fragment, so the search goes
    // through each block's fragments. The href must match as the page writes it, for example
    // "second.html" and not "/second.html".
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(browser->document());
                // One character into the link, the cursor stands between its first and second
                // letters; two pixels to the left of that lies on the first letter, inside the
                // link.
                cursor.setPosition(fragment.fragment().position() + 1);
                const QPoint at = browser->cursorRect(cursor).center() - QPoint(2, 0);
                // The click goes to the viewport because cursorRect() is given in its coordinates
                // and a scroll area takes its mouse input there.
                QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
                return true;
            }
        }
    }
    return false;
}

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT
private slots:
    void contentsTree_data();
    void contentsTree();
    void readsTheCompiledFile();
    void refusesWhatIsNoHelpFile_data();
    void refusesWhatIsNoHelpFile();
    void windowShowsTheDefaultTopicAndItsContents();
    void windowFollowsLinksBackAndForward();
    void windowKeepsItsPageWhenAFileCannotBeRead();
};

void HelpViewerTest::contentsTree_data()
{
    QTest::addColumn<QByteArray>("sitemap");
    QTest::addColumn<QString>("expected");
    // One contents entry as a help compiler's sitemap writes it. The LI is left open, so a nested
    // UL simply follows the object it belongs to.
    const QByteArray entry = "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                             "<param name=\"Local\" value=\"%2\"></OBJECT>";
    // Both values go into a single arg() call, which replaces the two markers in one pass; a
    // percent sign with a digit inside a name would not be taken for a marker.
    auto li = [&](const char* name, const char* local) {
        return QString::fromLatin1(entry).arg(QLatin1String(name), QLatin1String(local)).toUtf8();
    };
    QTest::newRow("flat") << "<UL>" + li("A", "a.html") + li("B", "b.html") + "</UL>"
                          << "A(a.html) B(b.html)";
    // A1x sits two lists deep, and the double closing tag after it must bring the reader back to
    // the top level for B.
    QTest::newRow("nested lists are the children of the topic before them")
        << "<UL>" + li("A", "a.html") + "<UL>" + li("A1", "a1.html") + "<UL>" + li("A1x", "x.html") + "</UL></UL>" +
               li("B", "b.html") + "</UL>"
        << "A(a.html)[A1(a1.html)[A1x(x.html)]] B(b.html)";
    // The heading has no Local parameter, so its round brackets stay empty, while the leaf keeps
    // the "#part" of its address.
    QTest::newRow("a heading without a page, properties object ignored")
        << "<OBJECT type=\"text/site properties\"><param name=\"Window Styles\" value=\"1\"></OBJECT><UL>"
           "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Head\"></OBJECT><UL>" +
               li("Leaf", "leaf.html#part") + "</UL></UL>"
        << "Head()[Leaf(leaf.html#part)]";
    QTest::newRow("lower case, single quotes, references, unquoted value")
        << QByteArray("<ul><li><object type='text/sitemap'><param name='name' value='Cells &amp; &quot;forces&quot;'>"
                      "<param name=local value=f.html></object></ul>")
        << "Cells & \"forces\"(f.html)";
    // Two lists close before any opens and one too many closes after A, yet B still has to land
    // beside A at the top level.
    QTest::newRow("unbalanced closing lists do no harm")
        << "</UL></UL><UL>" + li("A", "a.html") + "</UL></UL>" + li("B", "b.html") << "A(a.html) B(b.html)";
    QTest::newRow("nothing") << QByteArray("<html><body>no list</body></html>") << QString();
}

void HelpViewerTest::contentsTree()
{
    QFETCH(QByteArray, sitemap);
    QFETCH(QString, expected);
    QCOMPARE(outline(readHelpContents(sitemap)), expected);
}

void HelpViewerTest::readsTheCompiledFile()
{
    QString error;
    const std::unique_ptr<ChmFile> file = ChmFile::open(fixture, &error);
    QVERIFY2(file, qPrintable(error));
    // Paths inside the file start with a slash, whereas the addresses in the contents, compared
    // further down, are kept as written there, without one.
    QCOMPARE(file->defaultTopic(), QStringLiteral("/start.html"));
    QCOMPARE(file->contentsFile(), QStringLiteral("/toc.hhc"));
    QCOMPARE(file->title(), QStringLiteral("Fixture Help"));

    const std::optional<QByteArray> third = file->read(QStringLiteral("/third.html"));
    QVERIFY(third);
    // The umlaut and the sharp s show that the page's bytes arrive as intact UTF-8.
    QVERIFY(QString::fromUtf8(*third).contains(QStringLiteral("größer")));
    const std::optional<QByteArray> picture = file->read(QStringLiteral("/pictures/square.png"));
    QVERIFY(picture);
    // Decoding the picture checks that binary data survives the reading too, as a damaged PNG
    // would give no 8 by 8 image.
    QCOMPARE(QImage::fromData(*picture).size(), QSize(8, 8));
    QCOMPARE(outline(readHelpContents(*file->read(file->contentsFile()))),
             QStringLiteral("Start(start.html) More & more()[Second(second.html) Third(third.html#end)]"));
    // An absent page and a null path both yield an empty optional, not an empty page.
    QVERIFY(!file->read(QStringLiteral("/missing.html")));
    QVERIFY(!file->read(QString()));
}

void HelpViewerTest::refusesWhatIsNoHelpFile_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QString>("reason");
    QFile compiled(fixture);
    // The whole fixture is loaded so that the last row can cut it to a third: a file that begins
    // like a help file but breaks off.
    QVERIFY(compiled.open(QIODevice::ReadOnly));
    const QByteArray whole = compiled.readAll();
    QTest::newRow("missing") << QByteArray() << "does not exist";
    QTest::newRow("empty") << QByteArray("") << "not a compiled help file";
    QTest::newRow("text") << QByteArray("<html>a page, not a help file</html>") << "not a compiled help file";
    QTest::newRow("truncated") << whole.left(whole.size() / 3) << "";
}

void HelpViewerTest::refusesWhatIsNoHelpFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vuvodHlp.chm"));
    // With null content nothing is written, so the path points at a file that does not exist in
    // the fresh temporary folder.
    if (!content.isNull()) {
        // The QFile lives only in this block; its destructor flushes and closes it before ChmFile
        // opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString error;
    QVERIFY(!ChmFile::open(path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Whatever reason a row names, a refusal has to leave some text for the user.
    QVERIFY(!error.isEmpty());
}

void HelpViewerTest::windowShowsTheDefaultTopicAndItsContents()
{
    // Declared before the window so that it is destroyed after it. The other way round, the owner
    // would delete its child, which lives on the stack.
    QWidget owner;
    HelpWindow window(&owner);
    QString error;
    QVERIFY2(window.showFile(fixture, &error), qPrintable(error));
    window.show();
    // The clicks below depend on the laid-out geometry of a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Having a parent does not embed it: the help stays a window of its own that belongs to the
    // owner.
    QVERIFY(window.isWindow());
    QCOMPARE(window.parentWidget(), &owner);
    QCOMPARE(window.windowTitle(), QStringLiteral("Fixture Help"));
    QCOMPARE(window.currentTopic(), QStringLiteral("/start.html"));
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("Start page")));
    // The picture comes from the help file too.
    const QVariant picture = window.browser()->document()->resource(QTextDocument::ImageResource,
                                                                    QUrl(QStringLiteral("help:/pictures/square.png")));
    QCOMPARE(picture.value<QImage>().size(), QSize(8, 8));

    QTreeWidget* contents = window.contents();
    QCOMPARE(outline(contents->invisibleRootItem()), QStringLiteral("Start More & more[Second Third]"));
    // The entry of the page shown is the current one, though nobody has clicked in the tree yet.
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Start"));
    // The second top-level entry is "More & more", and its second child is Third.
    QTreeWidgetItem* third = contents->topLevelItem(1)->child(1);
    // The click needs a position inside the viewport, so the item is scrolled into view before its
    // rectangle is taken.
    contents->scrollToItem(third);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(third).center());
    // The entry's address is "third.html#end"; the current topic names the page without the part
    // after the hash.
    QCOMPARE(window.currentTopic(), QStringLiteral("/third.html"));
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("größer")));
    // A heading without a page leaves the page as it is.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(contents->topLevelItem(1)).center());
    QCOMPARE(window.currentTopic(), QStringLiteral("/third.html"));
}

void HelpViewerTest::windowFollowsLinksBackAndForward()
{
    QWidget owner;
    HelpWindow window(&owner);
    QString error;
    QVERIFY(window.showFile(fixture, &error));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBrowser* browser = window.browser();

    QVERIFY(clickLink(browser, QStringLiteral("second.html")));
    QCOMPARE(window.currentTopic(), QStringLiteral("/second.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Second page")));
    // Following a link in the page also moves the current entry in the contents.
    QCOMPARE(window.contents()->currentItem()->text(0), QStringLiteral("Second"));
    QVERIFY(clickLink(browser, QStringLiteral("third.html")));
    QCOMPARE(window.currentTopic(), QStringLiteral("/third.html"));

    // The actions are taken by their place on the toolbar: back, forward, home. An action inserted
    // ahead of them would shift these indexes.
    const QList<QAction*> navigation = window.findChild<QToolBar*>(QStringLiteral("helpNavigation"))->actions();
    QAction* back = navigation.at(0);
    QAction* forward = navigation.at(1);
    QAction* home = navigation.at(2);
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    // The history is start, second, third, so two steps back reach the start page and leave
    // nothing further behind it.
    back->trigger();
    back->trigger();
    QCOMPARE(window.currentTopic(), QStringLiteral("/start.html"));
    QVERIFY(!back->isEnabled());
    // One step forward from start is second, not third, which shows that the history is walked one
    // page at a time.
    forward->trigger();
    QCOMPARE(window.currentTopic(), QStringLiteral("/second.html"));
    // Besides checking the action, this returns to the start page, where the link to the missing
    // page is clicked next.
    home->trigger();
    QCOMPARE(window.currentTopic(), QStringLiteral("/start.html"));

    // A link to a page the file does not hold says so instead of showing nothing.
    QVERIFY(clickLink(browser, QStringLiteral("missing.html")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("not in the help file")));
}

void HelpViewerTest::windowKeepsItsPageWhenAFileCannotBeRead()
{
    QWidget owner;
    HelpWindow window(&owner);
    QString error;
    QVERIFY(window.showFile(fixture, &error));
    // This file exists and can be read, but it is a plain HTML page, so it is refused for its
    // content. The window must not give up its current page before the new file has opened.
    QVERIFY(!window.showFile(QStringLiteral(KELMORA_TEST_DATA "/help/start.html"), &error));
    QVERIFY(error.contains(QStringLiteral("not a compiled help file")));
    QCOMPARE(window.currentTopic(), QStringLiteral("/start.html"));
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("Start page")));
    // Opening it again shows the default topic again, wherever the reader had gone.
    window.browser()->setSource(QUrl(QStringLiteral("help:/second.html")));
    // Showing the file that is already open still goes back to its default topic, here from
    // second.html.
    QVERIFY(window.showFile(fixture, &error));
    QCOMPARE(window.currentTopic(), QStringLiteral("/start.html"));
}

// The windows tested here need a full QApplication, which this main creates.
QTEST_MAIN(HelpViewerTest)
#include "tst_help_viewer.moc"
