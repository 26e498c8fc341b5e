#include "app/quicTimeViewe.h"

#include "app/quickTimeDoc.h"
#include "platform/CQTControl.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

quicTimeViewe::quicTimeViewe(quickTimeDoc* document, QWidget* parent)
    : View(document, parent), moviePath(document->pathName())
{
    // A new document made with File New has no file: the view stays empty.
    if (!moviePath.isEmpty()) {
        createPlayer();
    }
}

quicTimeViewe::~quicTimeViewe() = default;

int quicTimeViewe::createPlayer()
{
    player_ = std::make_unique<CQTControl>(this);
    player_->setGeometry(0, 0, 200, 200);
    player_->putProperty(CQTControl::moviePathProperty, moviePath);
    player_->putProperty(CQTControl::autoPlayProperty, true);
    connect(player_.get(), &CQTControl::resized, this, qOverload<>(&QWidget::update));
    player_->show();
    return 1;
}

void quicTimeViewe::paintEvent(QPaintEvent*)
{
    fitFrameToPlayer();
}

void quicTimeViewe::fitFrameToPlayer()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!document() || !frame || !player_ || frame->isMinimized() || frame->isMaximized()) {
        return;
    }
    // The frame's title bar and borders around the player; a movie larger than the work area is
    // shown smaller.
    const QSize decoration = frame->size() - size();
    if (QMdiArea* area = frame->mdiArea()) {
        player_->setSizeLimit(area->viewport()->size() - decoration);
    }
    const QSize fitted = player_->size() + decoration;
    if (frame->size() != fitted) {
        frame->resize(fitted);
    }
}
