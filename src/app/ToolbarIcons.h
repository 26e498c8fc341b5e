// The 16 x 15 pictures of toolbar 128, drawn at run time.
#pragma once

#include <QIcon>

class ToolbarIcons {
public:
    static QIcon icon(int command);
};
