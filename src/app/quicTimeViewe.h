// The movie view: one player control showing the document's file, playing at once. Every paint
// fits the child frame around the player, so the frame follows the size the player gives itself
// for the movie, and a frame resized by hand snaps back.
#pragma once

#include "platform/View.h"

#include <QString>

#include <memory>

class CQTControl;
class quickTimeDoc;

class quicTimeViewe : public View {
    Q_OBJECT
public:
    quicTimeViewe(quickTimeDoc* document, QWidget* parent = nullptr);
    ~quicTimeViewe() override;

    // Creates the player for moviePath and starts it; answers 1.
    int createPlayer();
    CQTControl* player() const { return player_.get(); }

    QString moviePath;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitFrameToPlayer();

    std::unique_ptr<CQTControl> player_;
};
