// The command table's enabling: handlers reachable from the active view, and the rules.
#include "app/CommandTable.h"
#include "app/MenuResources.h"

#include <QtTest>

namespace {

// No document is active; apart from the recent-file count, the fields keep their defaults.
CommandState noDocument(int recentFiles = 0)
{
    CommandState state;
    state.recentFileCount = recentFiles;
    return state;
}

// An embryo document is active and its root is not empty. The growth flags and isScene keep their
// defaults, and tests that need other values set them on the returned copy.
CommandState viewingDocument()
{
    CommandState state;
    state.active = CommandState::Document::embryo;
    state.rootHasChildren = true;
    return state;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot that shares its name. enabling() and
// rulesWhileGrowing() ask isEnabled for the final answer, while rules() calls an entry's rule
// directly. The two can differ: with an embryo open, Create Texture is expected to be disabled
// although its rule allows it.
class CommandTableTest : public QObject {
    Q_OBJECT
private slots:
    void enabling_data();
    void enabling();
    void rules_data();
    void rules();
    void rulesWhileGrowing_data();
    void rulesWhileGrowing();
    void recentFileEntries();
    void everyMenuCommandIsInTheTable();
};

void CommandTableTest::enabling_data()
{
    // The column names and types must match the QFETCH calls in enabling(), which look the values
    // up by name at run time.
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("withoutDocument");
    QTest::addColumn<bool>("viewingFile");

    const struct {
        const char* name;
        int command;
        bool withoutDocument;
        bool viewingFile;
    } cases[] = {
        {"New", fileNew, true, true},
        {"Open", fileOpen, true, true},
        {"Close", fileClose, false, true},
        {"Save", fileSave, false, true},
        {"Print Setup", filePrintSetup, true, true},
        {"Print", filePrint, false, true},
        {"Print Preview", filePrintPreview, false, true},
        {"Exit", appExit, true, true},
        {"Undo", editUndo, false, false},
        {"Cut", editCut, false, false},
        {"Copy", editCopy, false, false},
        {"Paste", editPaste, false, false},
        {"Toolbar", viewToolbar, true, true},
        {"Status Bar", viewStatusBar, true, true},
        {"New Window", windowNew, false, true},
        {"Cascade", windowCascade, false, true},
        {"Tile", windowTile, false, true},
        {"Arrange Icons", windowArrange, false, true},
        {"Next Pane", nextPane, false, false},
        {"About", appAbout, true, true},
        {"Start", vezeRuviStart, true, true},
        {"Initialize Random Grow", initializeRandomGrow, false, true},
        {"Intialize Manual Grow", initializeManualGrow, false, true},
        {"Grow One", growOne, false, false},
        {"Batch Grow", batchGrow, false, false},
        {"Stop Growth", stopGrowth, false, false},
        // Not handled in this build.
        {"Create Scene", createScene, false, false},
        {"Help Contents", helpContents, false, false},
        {"Create Texture", createTexture, false, false},
        {"Spherical", textureSpherical, false, false},
        {"Bump Map", bumpMap, false, false},
        {"recent file 1", fileMruFirst, false, false},
        {"unknown id", 12345, false, false},
    };
    // The values are streamed in the order of the addColumn calls; swapping the two bool columns
    // would still compile and run, but test the wrong expectation.
    for (const auto& c : cases) {
        QTest::newRow(c.name) << c.command << c.withoutDocument << c.viewingFile;
    }
}

void CommandTableTest::enabling()
{
    QFETCH(int, command);
    QFETCH(bool, withoutDocument);
    QFETCH(bool, viewingFile);
    // Each row is checked against both states. The recent-file row expects false here because
    // noDocument() is called with a count of zero; recentFileEntries() covers other counts. Grow
    // One and Batch Grow are off in both states since neither helper sets growthReady.
    QCOMPARE(CommandTable::isEnabled(command, noDocument()), withoutDocument);
    QCOMPARE(CommandTable::isEnabled(command, viewingDocument()), viewingFile);
}

// Rows for one command differ in few flags, so that a failure points at the condition behind it.
// For example, Grow One is allowed when ready on a file, but refused when the only change is
// isScene. An empty root blocks the texture commands, yet leaves random grow allowed.
void CommandTableTest::rules_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("isScene");
    QTest::addColumn<bool>("growthReady");
    QTest::addColumn<bool>("rootHasChildren");
    QTest::addColumn<bool>("allowed");

    const struct {
        const char* name;
        int command;
        // The initializers are positional: scene, ready, root has children, then the expected
        // answer.
        bool isScene, growthReady, rootHasChildren, allowed;
    } cases[] = {
        {"texture on a file", createTexture, false, false, true, true},
        {"texture on a scene", createTexture, true, false, true, false},
        {"texture on an empty root", createTexture, false, false, false, false},
        {"load texture on a scene", loadTexture, true, false, true, false},
        {"method on a scene", textureCubical, true, false, true, true},
        {"method on an empty root", textureCubical, false, false, false, false},
        {"environment map", environmentMap, true, false, true, true},
        {"bump map", bumpMap, false, true, true, false},
        {"random grow on a scene", initializeRandomGrow, true, false, true, false},
        {"random grow on an empty root", initializeRandomGrow, false, false, false, true},
        {"grow one not ready", growOne, false, false, true, false},
        {"grow one ready", growOne, false, true, true, true},
        {"grow one ready scene", growOne, true, true, true, false},
        {"batch grow ready", batchGrow, false, true, false, true},
    };
    for (const auto& c : cases) {
        QTest::newRow(c.name) << c.command << c.isScene << c.growthReady << c.rootHasChildren << c.allowed;
    }
}

void CommandTableTest::rules()
{
    QFETCH(int, command);
    QFETCH(bool, isScene);
    QFETCH(bool, growthReady);
    QFETCH(bool, rootHasChildren);
    QFETCH(bool, allowed);
    // Starts from an open embryo and overwrites the three flags that the rows vary, so the other
    // fields are the same for each row.
    CommandState state = viewingDocument();
    state.isScene = isScene;
    state.growthReady = growthReady;
    state.rootHasChildren = rootHasChildren;
    const CommandTable::Entry* entry = CommandTable::find(command);
    // QVERIFY returns from the test function on failure, so a missing entry or an entry without a
    // rule is reported here and not dereferenced below.
    QVERIFY(entry);
    QVERIFY(entry->rule);
    QCOMPARE(entry->rule(state), allowed);
}

// The two flags separate a growth in the active document from one elsewhere. Starting is refused
// in both cases, while stopping is allowed only when the active document is the one that grows.
void CommandTableTest::rulesWhileGrowing_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("growing");
    QTest::addColumn<bool>("anyGrowing");
    QTest::addColumn<bool>("allowed");

    // growing: the active document grows; anyGrowing: some document does.
    const struct {
        const char* name;
        int command;
        // A growing active document also counts as some document growing, so no row sets growing
        // without anyGrowing.
        bool growing, anyGrowing, allowed;
    } cases[] = {
        {"random grow, nothing grows", initializeRandomGrow, false, false, true},
        {"random grow, this grows", initializeRandomGrow, true, true, false},
        {"random grow, another grows", initializeRandomGrow, false, true, false},
        {"manual grow, another grows", initializeManualGrow, false, true, false},
        {"grow one, this grows", growOne, true, true, false},
        {"grow one, another grows", growOne, false, true, false},
        {"batch grow, another grows", batchGrow, false, true, false},
        {"stop, this grows", stopGrowth, true, true, true},
        {"stop, another grows", stopGrowth, false, true, false},
        {"stop, nothing grows", stopGrowth, false, false, false},
    };
    for (const auto& c : cases) {
        QTest::newRow(c.name) << c.command << c.growing << c.anyGrowing << c.allowed;
    }
}

void CommandTableTest::rulesWhileGrowing()
{
    QFETCH(int, command);
    QFETCH(bool, growing);
    QFETCH(bool, anyGrowing);
    QFETCH(bool, allowed);
    CommandState state = viewingDocument();
    // Set for each row, so that when Grow One or Batch Grow is refused, the growth flags are the
    // cause and not missing preparation.
    state.growthReady = true;
    state.growing = growing;
    state.anyGrowing = anyGrowing;
    QCOMPARE(CommandTable::isEnabled(command, state), allowed);
}

void CommandTableTest::recentFileEntries()
{
    // Recent files take consecutive ids from fileMruFirst. With two files the offsets 0 and 1 are
    // enabled, and offset 2 is the first one past the end.
    QVERIFY(CommandTable::isEnabled(fileMruFirst, noDocument(2)));
    QVERIFY(CommandTable::isEnabled(fileMruFirst + 1, noDocument(2)));
    QVERIFY(!CommandTable::isEnabled(fileMruFirst + 2, noDocument(2)));
}

namespace {

// Appends the commands of a menu tree depth first, in menu order. Separators and the first
// recent-file id are left out, so the caller does not require table entries for them.
void collectCommands(const std::vector<MenuNode>& nodes, QVector<int>& commands)
{
    for (const MenuNode& node : nodes) {
        // A node with a title is a submenu: its children are collected and its own command is not
        // looked at.
        if (node.title) {
            collectCommands(node.children, commands);
        } else if (node.command != separator && node.command != fileMruFirst) {
            commands << node.command;
        }
    }
}

} // namespace

void CommandTableTest::everyMenuCommandIsInTheTable()
{
    for (int menu : {128, 129, 130}) {
        // A fresh list for each menu, so that the failure text can name the menu a command came
        // from.
        QVector<int> commands;
        collectCommands(MenuResources::menu(menu), commands);
        for (int command : commands) {
            // Stops at the first command without an entry, so later gaps show up only once that
            // one is filled.
            QVERIFY2(CommandTable::find(command), qPrintable(QStringLiteral("menu %1, command %2").arg(menu).arg(command)));
        }
    }
}

// Runs without a GUI application object, so this test needs no display.
QTEST_GUILESS_MAIN(CommandTableTest)
#include "tst_commands.moc"
