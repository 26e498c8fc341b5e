// What the enabling rules of the commands look at: the active document and its flags.
#pragma once

struct CommandState {
    enum class Document { none, embryo, movie };

    Document active = Document::none;
    bool isScene = false;
    bool growthReady = false;
    bool rootHasChildren = false;
    int recentFileCount = 0;
};
