/*
 * Builds the bar from a stretching message pane, a note label and three lock-key indicators.
 * Numbered access goes through panes_, where 0 is the message and 1 to 3 are the indicators; the
 * note is left out of it, so showing or hiding it shifts no number. An event filter on the whole
 * application keeps the indicators current and reports when the message pane moves or changes
 * size.
 */
#include "platform/FrameStatusBar.h"

#include "platform/KeyLockState.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

namespace {

// The order must match the on[] array in updateIndicators(), which pairs texts and lock states by
// position.
const char* const indicatorTexts[] = {"CAP", "NUM", "SCRL"};

} // namespace

FrameStatusBar::FrameStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    auto* message = new QLabel(idleMessage(), this);
    // Without this a long message would set the label's minimum width and keep the window from
    // being made narrower.
    message->setMinimumWidth(1);
    addWidget(message, 1);
    panes_ << message;
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("statusNote"));
    note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    note_->hide();
    addPermanentWidget(note_);
    for (const char* text : indicatorTexts) {
        auto* indicator = new QLabel(this);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // Measured from the indicator's own text, so the pane keeps its width while
        // updateIndicators() shows it empty.
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QLatin1String(text)) + 8);
        indicator->setProperty("indicatorText", QLatin1String(text));
        addPermanentWidget(indicator);
        panes_ << indicator;
    }
    // Key presses anywhere in the application may toggle a lock key.
    qApp->installEventFilter(this);
    updateIndicators();
}

void FrameStatusBar::setNote(const QString& text)
{
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
    repaintNow();
    emit noteChanged(text);
}

QString FrameStatusBar::note() const
{
    return note_->text();
}

QString FrameStatusBar::idleMessage()
{
    return QStringLiteral("Ready");
}

FrameStatusBar* FrameStatusBar::find()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(top)) {
            return frame->findChild<FrameStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        }
    }
    return nullptr;
}

QLabel* FrameStatusBar::pane(int index) const
{
    // Gives null for a number outside the panes; the callers turn that into an empty text, an
    // empty rectangle or no action.
    return index >= 0 && index < panes_.size() ? panes_[index] : nullptr;
}

QString FrameStatusBar::paneText(int index) const
{
    QLabel* label = pane(index);
    return label ? label->text() : QString();
}

void FrameStatusBar::setPaneText(int index, const QString& text)
{
    if (QLabel* label = pane(index)) {
        label->setText(text);
        emit paneTextSet(index, text);
    }
}

QRect FrameStatusBar::paneRect(int index) const
{
    QLabel* label = pane(index);
    return label ? label->geometry() : QRect();
}

void FrameStatusBar::repaintNow()
{
    repaint();
}

void FrameStatusBar::showStatus(const std::string& text)
{
    setPaneText(0, QString::fromStdString(text));
    repaintNow();
}

void FrameStatusBar::updateIndicators()
{
    const KeyLockState locks = KeyLockState::current();
    const bool on[] = {locks.caps, locks.num, locks.scroll};
    for (int i = 0; i < 3; ++i) {
        // An indicator that is off keeps its pane but shows no text.
        panes_[i + 1]->setText(on[i] ? panes_[i + 1]->property("indicatorText").toString() : QString());
    }
}

bool FrameStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A lock key may be toggled while another application has the focus, so activating a window
    // reads the state again.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::WindowActivate) {
        updateIndicators();
    }
    // The filter sees the events of all the application's widgets; only those of the message pane
    // count here.
    if (watched == panes_[0] && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        emit messagePaneMoved();
    }
    return QStatusBar::eventFilter(watched, event);
}
