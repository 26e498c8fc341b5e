// The command table: every command of the menus, toolbar and accelerators, declared once with its
// caption, keys, enabling rule and handler. A command is enabled when its handler is reachable
// from the active view and its rule holds; rules only ever disable. Evaluating the rules needs no
// window; the handlers run on the main frame they are given.
#pragma once

#include "app/CommandState.h"

#include <vector>

enum CommandId : int {
    separator = 0,
    fileNew = 57600,
    fileOpen = 57601,
    fileClose = 57602,
    fileSave = 57603,
    filePrintSetup = 57606,
    filePrint = 57607,
    filePrintPreview = 57609,
    fileMruFirst = 57616,
    fileMruLast = 57619,
    editCopy = 57634,
    editCut = 57635,
    editPaste = 57637,
    editUndo = 57643,
    windowNew = 57648,
    windowArrange = 57649,
    windowCascade = 57650,
    windowTile = 57651,
    appAbout = 57664,
    appExit = 57665,
    nextPane = 57680,
    prevPane = 57681,
    viewToolbar = 59392,
    viewStatusBar = 59393,
    createTexture = 32771,
    textureDefault = 32773,
    textureSpherical = 32774,
    texturePlane = 32775,
    textureCubical = 32776,
    textureCylindrical = 32777,
    loadTexture = 32778,
    createScene = 32779,
    bumpMap = 32780,
    environmentMap = 32781,
    initializeRandomGrow = 32784,
    growOne = 32785,
    vezeRuviStart = 32786,
    batchGrow = 32790,
    helpContents = 32791,
    initializeManualGrow = 32793,
    stopGrowth = 32800,
};

class CMainFrame;

class CommandTable {
public:
    // What must be active for a command's handler to be reachable; an unreachable command is
    // disabled.
    enum class Reach {
        unbound,        // no handler declared: a fault of the table, reported by its test
        inert,          // deliberately has no handler: never enabled
        always,         // the application or the main frame
        anyDocument,    // a document of either kind
        embryoDocument, // an embryo document, and so its view, is the active one
    };
    // Runs the command on the frame, its active document or its active view.
    using Run = void (*)(CMainFrame&);
    struct Handler {
        Reach reach = Reach::unbound;
        Run run = nullptr;
    };
    using Rule = bool (*)(const CommandState&);

    struct Entry {
        int id;
        const char* caption; // menu text, "\t" before the keys it shows
        const char* keys;    // accelerator keys, separated by ';'
        const char* prompt;  // status bar text while the command is highlighted
        Rule rule;           // null: no rule
        Handler handler;
    };

    static const std::vector<Entry>& entries();
    // Null for an id not in the table.
    static const Entry* find(int id);
    static bool isEnabled(int id, const CommandState& state);
};
