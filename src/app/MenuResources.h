// The three menus: 128 while no document is active, 129 for an embryo document, 130 for a movie;
// and the buttons of toolbar 128.
// A popup has a title and children; an item names a command; fileMruFirst marks where the
// recent-file list goes, and `separator` a separator line.
#pragma once

#include <vector>

struct MenuNode {
    const char* title; // popup title; null for a command item
    int command;
    std::vector<MenuNode> children;
};

class MenuResources {
public:
    static const std::vector<MenuNode>& menu(int resourceId);
    // Command ids in button order, `separator` between groups.
    static const std::vector<int>& toolBar();
};
