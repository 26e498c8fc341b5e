// The document-type chooser of the New command: a list of the file type names of the
// registered templates.
#pragma once

#include <QStringList>

class QWidget;

class NewTypeDialog {
public:
    // The index of the chosen type, or -1 when the user cancels.
    static int choose(QWidget* parent, const QStringList& typeNames);
};
