// The movie document: a movie or sound file shown by its view's player. It holds nothing of its
// own, is never modified and never written.
#pragma once

#include "platform/Document.h"

class quickTimeDoc : public Document {
    Q_OBJECT
public:
    // The file must open for reading; otherwise "Failed to open document." and no document.
    bool onOpenDocument(const QString& path) override;
};
