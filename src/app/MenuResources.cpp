/*
 * Builds the menu trees and the button list out of command ids alone; captions, keys and enabling
 * rules stay in the command table. The small builder functions make nodes, and those for View,
 * Window, Scene and Help are shared so that these popups stay the same in each menu that has them.
 * The lookups return references to constant lists that last as long as the program.
 */
#include "app/MenuResources.h"

#include "app/CommandTable.h"

namespace {

MenuNode item(int command)
{
    // The null title is what marks a command item.
    return {nullptr, command, {}};
}

MenuNode popup(const char* title, std::vector<MenuNode> children)
{
    // The 0 here equals `separator`, so a reader of the tree must test the title before the
    // command: a separator line has 0 and a null title, a popup 0 and a title.
    return {title, 0, std::move(children)};
}

MenuNode viewMenu()
{
    return popup("&View", {item(viewToolbar), item(viewStatusBar)});
}

MenuNode windowMenu()
{
    return popup("&Window", {item(windowNew), item(windowCascade), item(windowTile), item(windowArrange)});
}

MenuNode sceneMenu()
{
    return popup("Scene ", {item(createScene)});
}

MenuNode helpMenu()
{
    return popup("&Help", {item(helpContents), item(separator), item(appAbout)});
}

// These trees are built during static initialization, so menu() must not be called from another
// file's static initializer.
const std::vector<MenuNode> noDocumentMenu = {
    popup("&File", {item(fileOpen), item(filePrintSetup), item(separator), item(fileMruFirst), item(separator),
                    item(fileClose), item(appExit)}),
    viewMenu(),
    sceneMenu(),
    popup("VezeRuvi", {item(vezeRuviStart)}),
    helpMenu(),
};

const std::vector<MenuNode> embryoMenu = {
    popup("&File",
          {item(fileOpen), item(fileClose), item(fileSave), item(separator), item(filePrint), item(filePrintPreview),
           item(filePrintSetup), item(separator), item(fileMruFirst), item(separator), item(appExit)}),
    popup("&Edit", {item(editUndo), item(separator), item(editCut), item(editCopy), item(editPaste)}),
    viewMenu(),
    windowMenu(),
    popup("Texture", {item(createTexture), item(loadTexture),
                      popup("Texture Methods",
                            {item(textureDefault), item(textureSpherical), item(texturePlane), item(textureCubical),
                             item(textureCylindrical), item(bumpMap), item(environmentMap)})}),
    sceneMenu(),
    popup("VezeRuvi", {item(initializeRandomGrow), item(initializeManualGrow), item(growOne), item(batchGrow),
                       item(separator), item(stopGrowth)}),
    helpMenu(),
};

const std::vector<MenuNode> movieMenu = {
    popup("&File", {item(fileOpen), item(fileClose), item(separator), item(filePrint), item(filePrintPreview),
                    item(filePrintSetup), item(separator), item(fileMruFirst), item(separator), item(appExit)}),
    viewMenu(),
    windowMenu(),
    sceneMenu(),
    popup("VezeRuvi", {item(vezeRuviStart)}),
    helpMenu(),
};

} // namespace

const std::vector<MenuNode>& MenuResources::menu(int resourceId)
{
    switch (resourceId) {
    case 129:
        return embryoMenu;
    case 130:
        return movieMenu;
    // 128 arrives here, and so does any id without a menu of its own.
    default:
        return noDocumentMenu;
    }
}

const std::vector<int>& MenuResources::toolBar()
{
    // Eight buttons in three groups. Each command listed here has a case in ToolbarIcons; a new
    // one without a case would get an empty picture.
    static const std::vector<int> buttons = {createScene, fileOpen,  fileSave,  separator, editCut,
                                             editCopy,    editPaste, separator, filePrint, appAbout};
    return buttons;
}
