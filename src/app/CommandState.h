// What the enabling rules of the commands look at: the active document and its flags.
#pragma once

struct CommandState {
    enum class Document { none, embryo, movie };

    Document active = Document::none;
    bool isScene = false;
    bool growthReady = false;
    bool rootHasChildren = false;
    // The active document's growth is running.
    bool growing = false;
    // Some document's growth is running: all growths draw from the one generator, so no other
    // growth may start or be prepared meanwhile.
    bool anyGrowing = false;
    int recentFileCount = 0;
};
