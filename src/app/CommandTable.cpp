/*
 * Maps command ids to captions, keys, prompts, enabling rules and handlers, and decides from a
 * CommandState whether a command may run. A handler pairs a function with a reach, which says what
 * must be active for its receiver to exist; a rule adds conditions such as no running growth. The
 * reach is tested before the rule, and a handler run outside its reach could call through a null
 * receiver. The rules matter in the middle of a growth too, because CTavrinDoc::captureFrame
 * processes window events between steps and so lets commands in.
 */
#include "app/CommandTable.h"

#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"

namespace {

using Handler = CommandTable::Handler;
using Reach = CommandTable::Reach;
using State = CommandState;

// Handlers by receiver. Each names the member function that does the work; the receiver is looked
// up when the command runs, and is there whenever the handler's reach says it is.
template <void (CTavrinApp::*command)()>
constexpr Handler app()
{
    // The member function is a template argument, so the lambda captures nothing; the frame it is
    // passed goes unused.
    return {Reach::always, [](CMainFrame&) { (CTavrinApp::instance()->*command)(); }};
}

template <void (CMainFrame::*command)()>
constexpr Handler frame()
{
    return {Reach::always, [](CMainFrame& frame) { (frame.*command)(); }};
}

// Makes the same call as frame<>, but is out of reach while no document is active.
template <void (CMainFrame::*command)()>
constexpr Handler frameWithDocument()
{
    return {Reach::anyDocument, [](CMainFrame& frame) { (frame.*command)(); }};
}

template <void (CTavrinView::*command)()>
constexpr Handler embryoView()
{
    // There is no null check here: the active document must be an embryo document, as the reach
    // demands, before this runs.
    return {Reach::embryoDocument, [](CMainFrame& frame) { (frame.activeEmbryoView()->*command)(); }};
}

template <void (CTavrinDoc::*command)()>
constexpr Handler embryoDocument()
{
    // Serves the texture methods too: each OnTextureMethod<...> instance is a member function of
    // its own without parameters, so the method needs no argument at run time.
    return {Reach::embryoDocument, [](CMainFrame& frame) { (frame.activeEmbryoDocument()->*command)(); }};
}

// Having no function to run, it makes isEnabled answer false whatever the state, so Undo or Cut
// stays disabled even with a null rule.
constexpr Handler inert{Reach::inert, nullptr};

// Bump Map is already disabled by its inert handler; giving it a real one has no effect until this
// rule is replaced as well.
bool never(const State&)
{
    return false;
}

bool rootHasChildren(const State& s)
{
    return s.rootHasChildren;
}

// Load Texture uses this rule and so stays available while a growth runs, unlike Create Texture.
bool notSceneWithChildren(const State& s)
{
    return !s.isScene && s.rootHasChildren;
}

bool notSceneWithChildrenNoGrowthRunning(const State& s)
{
    return !s.isScene && s.rootHasChildren && !s.anyGrowing;
}

// Looks at all documents, not just the active one: with A growing and B active, growing is false
// but anyGrowing is true, and B must still wait. For Create Scene, CTavrinDoc::onNewDocument
// checks the running growths once more.
bool noGrowthRunning(const State& s)
{
    return !s.anyGrowing;
}

// A document becomes a scene when CTavrinDoc::onNewDocument runs in mode 1, and from then on no
// random growth can be prepared in it.
bool notSceneNoGrowthRunning(const State& s)
{
    return !s.isScene && !s.anyGrowing;
}

// CTavrinDoc sets growthReady once OnInitializeRandomGrow has prepared an embryo and clears it
// after Grow One, so each single growth needs a new preparation. Batch Grow makes its own embryos
// but still needs the flag, since the output folders and ancestor settings it uses are filled in
// by that preparation.
bool notSceneGrowthReadyNoGrowthRunning(const State& s)
{
    return !s.isScene && s.growthReady && !s.anyGrowing;
}

// Tests the active document alone, because requestStop acts on that one: with A growing and B
// active, Stop Growth is disabled until A is activated.
bool growing(const State& s)
{
    return s.growing;
}

bool reachable(Reach reach, const State& s)
{
    // A movie document satisfies anyDocument but not embryoDocument, so its window can be closed
    // or tiled while Save and Print stay disabled.
    switch (reach) {
    case Reach::unbound:
    case Reach::inert:
        return false;
    case Reach::always:
        return true;
    case Reach::anyDocument:
        return s.active != State::Document::none;
    case Reach::embryoDocument:
        return s.active == State::Document::embryo;
    }
    // Reached only by a value outside the enumerators, which counts as out of reach.
    return false;
}

} // namespace

const std::vector<CommandTable::Entry>& CommandTable::entries()
{
    // To add a command: give it an id in CommandId, then one line here with its caption, keys,
    // status prompt, enabling rule (nullptr: always, once reachable) and handler: app<>, frame<>,
    // frameWithDocument<>, embryoView<> or embryoDocument<> with the member function that runs
    // it, or `inert` for a command that deliberately does nothing. Put it in a menu in
    // MenuResources.cpp. The table's test fails for a shown command without a handler.
    static const std::vector<Entry> table = {
        {fileNew, "&New", "Ctrl+N", "Create a new document", nullptr, app<&CTavrinApp::OnFileNew>()},
        {fileOpen, "&Open...\tCtrl+O", "Ctrl+O", "Open an existing document", nullptr, app<&CTavrinApp::OnFileOpen>()},
        {fileClose, "&Close", "", "Close the active document", nullptr,
         frameWithDocument<&CMainFrame::closeActiveDocument>()},
        {fileSave, "&Save\tCtrl+S", "Ctrl+S", "Save the view as an image", nullptr,
         embryoView<&CTavrinView::OnFileSave>()},
        {filePrintSetup, "P&rint Setup...", "", "Change the printer and printing options", nullptr,
         frame<&CMainFrame::printSetup>()},
        {filePrint, "&Print...\tCtrl+P", "Ctrl+P", "Print the active view", nullptr,
         embryoView<&CTavrinView::OnFilePrint>()},
        {filePrintPreview, "Print Pre&view", "", "Display full pages", nullptr,
         embryoView<&CTavrinView::OnFilePrintPreview>()},
        {appExit, "E&xit", "", "Quit the application", nullptr, frame<&CMainFrame::exit>()},
        {editUndo, "&Undo\tCtrl+Z", "Ctrl+Z;Alt+Backspace", "Undo the last action", nullptr, inert},
        {editCut, "Cu&t\tCtrl+X", "Ctrl+X;Shift+Del", "Cut the selection", nullptr, inert},
        {editCopy, "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins", "Copy the selection", nullptr, inert},
        {editPaste, "&Paste\tCtrl+V", "Ctrl+V;Shift+Ins", "Insert the clipboard contents", nullptr, inert},
        {viewToolbar, "&Toolbar", "", "Show or hide the toolbar", nullptr, frame<&CMainFrame::toggleToolBar>()},
        {viewStatusBar, "&Status Bar", "", "Show or hide the status bar", nullptr,
         frame<&CMainFrame::toggleStatusBar>()},
        {windowNew, "&New Window", "", "Open another window for the active document", nullptr,
         frameWithDocument<&CMainFrame::newWindow>()},
        {windowCascade, "&Cascade", "", "Arrange windows so they overlap", nullptr,
         frameWithDocument<&CMainFrame::cascade>()},
        {windowTile, "&Tile", "", "Arrange windows as non-overlapping tiles", nullptr,
         frameWithDocument<&CMainFrame::tile>()},
        {windowArrange, "&Arrange Icons", "", "Arrange icons at the bottom of the window", nullptr,
         frameWithDocument<&CMainFrame::arrangeIcons>()},
        {nextPane, "Next Pane", "F6", "Switch to the next window pane", nullptr, inert},
        {prevPane, "Previous Pane", "Shift+F6", "Switch back to the previous window pane", nullptr, inert},
        {createScene, "Create Scene", "", "Compose a scene of textured embryos", noGrowthRunning,
         app<&CTavrinApp::OnCreateScene>()},
        {vezeRuviStart, "Start", "", "Open a growth scene", nullptr, app<&CTavrinApp::OnVezeRuviStart>()},
        {helpContents, "Help Contents", "", "Show the help", nullptr, app<&CTavrinApp::OnHelpContents>()},
        {appAbout, "&About Kelmora...", "", "Display program information", nullptr, app<&CTavrinApp::OnAppAbout>()},
        // Texture synthesis and scene composition draw from the generator a running growth
        // draws from.
        {createTexture, "Create Te&xture\tCtrl+X", "", "Synthesise a texture from embryos",
         notSceneWithChildrenNoGrowthRunning, embryoDocument<&CTavrinDoc::OnCreateTexture>()},
        {loadTexture, "Load Texture", "", "Load a texture picture", notSceneWithChildren,
         embryoDocument<&CTavrinDoc::OnLoadTexture>()},
        {textureDefault, "Default", "", "Default texture coordinates", rootHasChildren,
         embryoDocument<&CTavrinDoc::OnTextureMethod<TextureMethod::defaultCoordinates>>()},
        {textureSpherical, "Spherical", "", "Spherical texture coordinates", rootHasChildren,
         embryoDocument<&CTavrinDoc::OnTextureMethod<TextureMethod::spherical>>()},
        {texturePlane, "Plane", "", "Plane texture coordinates", rootHasChildren,
         embryoDocument<&CTavrinDoc::OnTextureMethod<TextureMethod::plane>>()},
        {textureCubical, "Cubical", "", "Cubical texture coordinates", rootHasChildren,
         embryoDocument<&CTavrinDoc::OnTextureMethod<TextureMethod::cubical>>()},
        {textureCylindrical, "Cylindrical", "", "Cylindrical texture coordinates", rootHasChildren,
         embryoDocument<&CTavrinDoc::OnTextureMethod<TextureMethod::cylindrical>>()},
        {bumpMap, "Bump Map", "", "Bump map", never, inert},
        {environmentMap, "Environment Map", "", "Environment map texture coordinates", rootHasChildren,
         embryoDocument<&CTavrinDoc::OnTextureMethod<TextureMethod::environment>>()},
        {initializeRandomGrow, "Initialize Random Grow", "", "Prepare a growth with random sources",
         notSceneNoGrowthRunning, embryoDocument<&CTavrinDoc::OnInitializeRandomGrow>()},
        {initializeManualGrow, "Intialize Manual Grow", "", "Prepare a growth with chosen settings", noGrowthRunning,
         embryoDocument<&CTavrinDoc::OnInitializeManualGrow>()},
        {growOne, "Grow One", "", "Grow the prepared embryo", notSceneGrowthReadyNoGrowthRunning,
         embryoDocument<&CTavrinDoc::OnGrowOne>()},
        {batchGrow, "Batch Grow", "", "Grow a batch of embryos", notSceneGrowthReadyNoGrowthRunning,
         embryoDocument<&CTavrinDoc::OnBatchGrow>()},
        {stopGrowth, "Stop Growth\tEsc", "Esc", "Stop the growth at its next step; no file is written", growing,
         embryoDocument<&CTavrinDoc::requestStop>()},
    };
    // Built at the first call and not changed afterwards, so the entry pointers that find returns
    // stay valid between calls.
    return table;
}

const CommandTable::Entry* CommandTable::find(int id)
{
    // The first match wins, so a second entry with the same id would never be found; ids have to
    // be unique.
    for (const Entry& entry : entries()) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

bool CommandTable::isEnabled(int id, const CommandState& state)
{
    // Recent-file commands are answered from the count alone, before the table is searched. With 3
    // recent files, offsets 0 to 2 from fileMruFirst are enabled and offset 3 is not.
    if (id >= fileMruFirst && id <= fileMruLast) {
        return id - fileMruFirst < state.recentFileCount;
    }
    const Entry* entry = find(id);
    // An unknown id yields false. The order matters: entry is tested before it is dereferenced,
    // and a null rule means that reach alone decides.
    return entry && entry->handler.run && reachable(entry->handler.reach, state) &&
           (!entry->rule || entry->rule(state));
}
