// The command table: every shown command has a handler or is deliberately inert, handlers are
// reachable only from the documents they act on, and the enabling rules.
#include "app/CommandTable.h"
#include "app/MenuResources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Reach = CommandTable::Reach;

// The active document stays at the default of CommandState, which stands for none; only the number
// of recent files is set.
CommandState noDocument(int recentFiles = 0)
{
    CommandState state;
    state.recentFileCount = recentFiles;
    return state;
}

// An embryo file with something in it, neither a scene nor growing nor ready to grow. The rule
// tests start from this state and change single flags, so a new flag in CommandState needs a
// default that suits them.
CommandState viewingDocument()
{
    CommandState state;
    state.active = CommandState::Document::embryo;
    state.rootHasChildren = true;
    return state;
}

// A movie is active; the embryo flags keep their defaults, as they say nothing about a movie.
CommandState movieDocument()
{
    CommandState state;
    state.active = CommandState::Document::movie;
    return state;
}

void collectCommands(const std::vector<MenuNode>& nodes, std::set<int>& commands)
{
    for (const MenuNode& node : nodes) {
        // A node with a title is a submenu and is descended into; one without is a command or a
        // separator. The first recent file's entry is left out because it is enabled by the number
        // of recent files, which has a test of its own.
        if (node.title) {
            collectCommands(node.children, commands);
        } else if (node.command != separator && node.command != fileMruFirst) {
            commands.insert(node.command);
        }
    }
}

// The commands of the three menus and the toolbar together. Being a set, it holds a command that
// is in both a menu and the toolbar once.
std::set<int> shownCommands()
{
    std::set<int> commands;
    for (int menu : {128, 129, 130}) {
        collectCommands(MenuResources::menu(menu), commands);
    }
    for (int button : MenuResources::toolBar()) {
        if (button != separator) {
            commands.insert(button);
        }
    }
    return commands;
}

// A handler runs something; an inert command runs nothing; neither is left unbound.
bool declaresItsHandler(const CommandTable::Entry& entry)
{
    switch (entry.handler.reach) {
    case Reach::unbound:
        return false;
    case Reach::inert:
        return entry.handler.run == nullptr;
    // Whatever the reach, a command that is not inert must have a function to run; a new reach
    // falls under this rule without a change here.
    default:
        return entry.handler.run != nullptr;
    }
}

TEST(CommandTable, everyShownCommandIsDeclaredWithItsHandlerOrInert)
{
    for (int command : shownCommands()) {
        // A missing entry has to end the test here, since the next check reads through the
        // pointer.
        const CommandTable::Entry* entry = CommandTable::find(command);
        ASSERT_NE(entry, nullptr) << "command " << command << " is shown but not in the table";
        EXPECT_TRUE(declaresItsHandler(*entry)) << entry->caption << " has neither a handler nor the inert mark";
    }
}

TEST(CommandTable, everyDeclaredCommandHasItsHandlerOrIsInert)
{
    // Accelerator-only commands (New, Next Pane) too; and no id is declared twice.
    std::set<int> ids;
    for (const CommandTable::Entry& entry : CommandTable::entries()) {
        EXPECT_TRUE(declaresItsHandler(entry)) << entry.caption;
        // insert gives false in second when the id is already in the set, which shows the second
        // of two lines with the same id.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.caption << " is declared twice";
    }
}

TEST(CommandTable, aForgottenHandlerIsUnboundNotInert)
{
    // A line written without its handler is left unbound, so the checks above report it instead
    // of taking it for inert.
    const CommandTable::Entry forgotten{};
    // This rests on unbound being what an empty entry starts with. If the default became inert, a
    // null function would count as correct and forgotten handlers would go unnoticed.
    EXPECT_EQ(forgotten.handler.reach, Reach::unbound);
    EXPECT_FALSE(declaresItsHandler(forgotten));
}

TEST(CommandTable, inertCommandsAreTheEditCommandsAndBumpMap)
{
    // Bump Map is listed with the four edit commands because it too is shown in the table without
    // running anything. Giving one of these a handler means changing this list and the expected
    // columns below.
    for (int command : {editUndo, editCut, editCopy, editPaste, bumpMap}) {
        const CommandTable::Entry* entry = CommandTable::find(command);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->handler.reach, Reach::inert) << entry->caption;
    }
}

// One command and whether isEnabled must allow it in each of the three states: no document, an
// embryo file, a movie.
struct EnablingCase {
    const char* name;
    int command;
    bool withoutDocument;
    bool viewingFile;
    bool viewingMovie;
};

TEST(CommandTable, handlersAreReachableOnlyFromWhatTheyActOn)
{
    // The embryo column holds for a file just opened: Initialize Random Grow is allowed, but Grow
    // One and Batch Grow are not until growthReady is set, and Stop Growth has nothing to stop.
    // The first recent file is off in all three columns as no recent files are set up, and an id
    // that is not in the table must give false.
    const EnablingCase cases[] = {
        {"New", fileNew, true, true, true},
        {"Open", fileOpen, true, true, true},
        {"Close", fileClose, false, true, true},
        {"Save", fileSave, false, true, false},
        {"Print Setup", filePrintSetup, true, true, true},
        {"Print", filePrint, false, true, false},
        {"Print Preview", filePrintPreview, false, true, false},
        {"Exit", appExit, true, true, true},
        {"Undo", editUndo, false, false, false},
        {"Cut", editCut, false, false, false},
        {"Copy", editCopy, false, false, false},
        {"Paste", editPaste, false, false, false},
        {"Toolbar", viewToolbar, true, true, true},
        {"Status Bar", viewStatusBar, true, true, true},
        {"New Window", windowNew, false, true, true},
        {"Cascade", windowCascade, false, true, true},
        {"Tile", windowTile, false, true, true},
        {"Arrange Icons", windowArrange, false, true, true},
        {"Next Pane", nextPane, false, false, false},
        {"About", appAbout, true, true, true},
        {"Start", vezeRuviStart, true, true, true},
        {"Create Scene", createScene, true, true, true},
        {"Create Texture", createTexture, false, true, false},
        {"Load Texture", loadTexture, false, true, false},
        {"Plane", texturePlane, false, true, false},
        {"Environment Map", environmentMap, false, true, false},
        {"Initialize Random Grow", initializeRandomGrow, false, true, false},
        {"Intialize Manual Grow", initializeManualGrow, false, true, false},
        {"Grow One", growOne, false, false, false},
        {"Batch Grow", batchGrow, false, false, false},
        {"Stop Growth", stopGrowth, false, false, false},
        {"Bump Map", bumpMap, false, false, false},
        {"recent file 1", fileMruFirst, false, false, false},
        {"unknown id", 12345, false, false, false},
    };
    for (const EnablingCase& c : cases) {
        // Names the command in a failure message, which would otherwise show only the line and two
        // truth values.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandTable::isEnabled(c.command, noDocument()), c.withoutDocument);
        EXPECT_EQ(CommandTable::isEnabled(c.command, viewingDocument()), c.viewingFile);
        EXPECT_EQ(CommandTable::isEnabled(c.command, movieDocument()), c.viewingMovie);
    }
}

// Three flags of an embryo document and what the command's rule must answer for them.
struct RuleCase {
    const char* name;
    int command;
    bool isScene, growthReady, rootHasChildren, allowed;
};

TEST(CommandTable, documentRules)
{
    // Read in pairs, the lines show which flag decides. Random grow is refused on a scene and
    // allowed on an empty root, while creating a texture needs a root with children. A texture
    // method is allowed on a scene where loading a texture is not. Batch grow needs growthReady
    // but no children.
    const RuleCase cases[] = {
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
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh state, so the flags of one do not carry over to the next.
        CommandState state = viewingDocument();
        state.isScene = c.isScene;
        state.growthReady = c.growthReady;
        state.rootHasChildren = c.rootHasChildren;
        const CommandTable::Entry* entry = CommandTable::find(c.command);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->rule, nullptr);
        // The rule is asked directly, without isEnabled, so a refusal comes from the flags and not
        // from the reach of the command. Commands without a rule cannot be listed here, as the
        // check above would stop the test.
        EXPECT_EQ(entry->rule(state), c.allowed);
    }
}

// The two growth flags and what isEnabled must answer. When growing is true anyGrowing is true as
// well, since the active document counts among those that grow.
struct GrowingCase {
    const char* name;
    int command;
    bool growing, anyGrowing, allowed;
};

TEST(CommandTable, rulesWhileGrowing)
{
    // growing: the active document grows; anyGrowing: some document does.
    const GrowingCase cases[] = {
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
        {"create scene, another grows", createScene, false, true, false},
        {"create texture, another grows", createTexture, false, true, false},
        {"create texture, nothing grows", createTexture, false, false, true},
        {"load texture, another grows", loadTexture, false, true, true},
        {"texture method, this grows", textureSpherical, true, true, true},
    };
    for (const GrowingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CommandState state = viewingDocument();
        // Set in each case, so that where Grow One or Batch Grow is refused it is the growth under
        // way that refuses it and not the missing preparation.
        state.growthReady = true;
        state.growing = c.growing;
        state.anyGrowing = c.anyGrowing;
        // While another document grows, starting a growth, a scene or a new texture is refused,
        // but loading a texture and choosing a method go on. Stop looks at the active document
        // alone: growing false with anyGrowing true gives false.
        EXPECT_EQ(CommandTable::isEnabled(c.command, state), c.allowed);
    }
}

TEST(CommandTable, recentFileEntriesAreEnabledWhileTheyExist)
{
    // With two recent files the first two ids are enabled and the third is not. The id after
    // fileMruLast lies outside the range and stays disabled even with four files.
    EXPECT_TRUE(CommandTable::isEnabled(fileMruFirst, noDocument(2)));
    EXPECT_TRUE(CommandTable::isEnabled(fileMruFirst + 1, noDocument(2)));
    EXPECT_FALSE(CommandTable::isEnabled(fileMruFirst + 2, noDocument(2)));
    EXPECT_FALSE(CommandTable::isEnabled(fileMruLast + 1, noDocument(4)));
}

} // namespace
