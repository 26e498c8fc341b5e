#include "app/CommandTable.h"

namespace {

using Handler = CommandTable::Handler;
using State = CommandState;

bool never(const State&)
{
    return false;
}

bool rootHasChildren(const State& s)
{
    return s.rootHasChildren;
}

bool notSceneWithChildren(const State& s)
{
    return !s.isScene && s.rootHasChildren;
}

bool noGrowthRunning(const State& s)
{
    return !s.anyGrowing;
}

bool notSceneNoGrowthRunning(const State& s)
{
    return !s.isScene && !s.anyGrowing;
}

bool notSceneGrowthReadyNoGrowthRunning(const State& s)
{
    return !s.isScene && s.growthReady && !s.anyGrowing;
}

bool growing(const State& s)
{
    return s.growing;
}

bool reachable(Handler handler, const State& s)
{
    switch (handler) {
    case Handler::none:
        return false;
    case Handler::framework:
        return true;
    case Handler::activeDocument:
        return s.active != State::Document::none;
    case Handler::embryoView:
    case Handler::embryoDocument:
        return s.active == State::Document::embryo;
    }
    return false;
}

} // namespace

const std::vector<CommandTable::Entry>& CommandTable::entries()
{
    // Texture, scene and help commands have no handler in this build.
    static const std::vector<Entry> table = {
        {fileNew, "&New", "Ctrl+N", "Create a new document", Handler::framework, nullptr},
        {fileOpen, "&Open...\tCtrl+O", "Ctrl+O", "Open an existing document", Handler::framework, nullptr},
        {fileClose, "&Close", "", "Close the active document", Handler::activeDocument, nullptr},
        {fileSave, "&Save\tCtrl+S", "Ctrl+S", "Save the view as an image", Handler::embryoView, nullptr},
        {filePrintSetup, "P&rint Setup...", "", "Change the printer and printing options", Handler::framework,
         nullptr},
        {filePrint, "&Print...\tCtrl+P", "Ctrl+P", "Print the active view", Handler::embryoView, nullptr},
        {filePrintPreview, "Print Pre&view", "", "Display full pages", Handler::embryoView, nullptr},
        {appExit, "E&xit", "", "Quit the application", Handler::framework, nullptr},
        {editUndo, "&Undo\tCtrl+Z", "Ctrl+Z;Alt+Backspace", "Undo the last action", Handler::none, nullptr},
        {editCut, "Cu&t\tCtrl+X", "Ctrl+X;Shift+Del", "Cut the selection", Handler::none, nullptr},
        {editCopy, "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins", "Copy the selection", Handler::none, nullptr},
        {editPaste, "&Paste\tCtrl+V", "Ctrl+V;Shift+Ins", "Insert the clipboard contents", Handler::none,
         nullptr},
        {viewToolbar, "&Toolbar", "", "Show or hide the toolbar", Handler::framework, nullptr},
        {viewStatusBar, "&Status Bar", "", "Show or hide the status bar", Handler::framework, nullptr},
        {windowNew, "&New Window", "", "Open another window for the active document", Handler::activeDocument,
         nullptr},
        {windowCascade, "&Cascade", "", "Arrange windows so they overlap", Handler::activeDocument, nullptr},
        {windowTile, "&Tile", "", "Arrange windows as non-overlapping tiles", Handler::activeDocument, nullptr},
        {windowArrange, "&Arrange Icons", "", "Arrange icons at the bottom of the window",
         Handler::activeDocument, nullptr},
        {nextPane, "Next Pane", "F6", "Switch to the next window pane", Handler::none, nullptr},
        {prevPane, "Previous Pane", "Shift+F6", "Switch back to the previous window pane", Handler::none,
         nullptr},
        {createScene, "Create Scene", "", "Compose a scene of textured embryos", Handler::none, nullptr},
        {vezeRuviStart, "Start", "", "Open a growth scene", Handler::framework, nullptr},
        {helpContents, "Help Contents", "", "Show the help", Handler::none, nullptr},
        {appAbout, "&About Kelmora...", "", "Display program information", Handler::framework, nullptr},
        {createTexture, "Create Te&xture\tCtrl+X", "", "Synthesise a texture from embryos", Handler::none,
         notSceneWithChildren},
        {loadTexture, "Load Texture", "", "Load a texture picture", Handler::none, notSceneWithChildren},
        {textureDefault, "Default", "", "Default texture coordinates", Handler::none, rootHasChildren},
        {textureSpherical, "Spherical", "", "Spherical texture coordinates", Handler::none, rootHasChildren},
        {texturePlane, "Plane", "", "Plane texture coordinates", Handler::none, rootHasChildren},
        {textureCubical, "Cubical", "", "Cubical texture coordinates", Handler::none, rootHasChildren},
        {textureCylindrical, "Cylindrical", "", "Cylindrical texture coordinates", Handler::none,
         rootHasChildren},
        {bumpMap, "Bump Map", "", "Bump map", Handler::none, never},
        {environmentMap, "Environment Map", "", "Environment map texture coordinates", Handler::none,
         rootHasChildren},
        {initializeRandomGrow, "Initialize Random Grow", "", "Prepare a growth with random sources",
         Handler::embryoDocument, notSceneNoGrowthRunning},
        {initializeManualGrow, "Intialize Manual Grow", "", "Prepare a growth with chosen settings",
         Handler::embryoDocument, noGrowthRunning},
        {growOne, "Grow One", "", "Grow the prepared embryo", Handler::embryoDocument,
         notSceneGrowthReadyNoGrowthRunning},
        {batchGrow, "Batch Grow", "", "Grow a batch of embryos", Handler::embryoDocument,
         notSceneGrowthReadyNoGrowthRunning},
        {stopGrowth, "Stop Growth\tEsc", "Esc", "Stop the growth at its next step; no file is written",
         Handler::embryoDocument, growing},
    };
    return table;
}

const CommandTable::Entry* CommandTable::find(int id)
{
    for (const Entry& entry : entries()) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

bool CommandTable::isEnabled(int id, const CommandState& state)
{
    if (id >= fileMruFirst && id <= fileMruLast) {
        return id - fileMruFirst < state.recentFileCount;
    }
    const Entry* entry = find(id);
    return entry && reachable(entry->handler, state) && (!entry->rule || entry->rule(state));
}
