/*
 * Wraps a QMediaPlayer in a widget that shows one of three pages: the live video, a text message
 * or the last frame. Opening a file only starts the load; the player's signals then drive the
 * rest, from the loaded status through sizing and autoplay to the held picture at the end. The
 * members loaded_, reloading_ and errorText_ decide how a status signal is taken: an error keeps
 * play() from starting until another file is opened, and a reload after the end is not announced
 * as a new load.
 */
#include "platform/CQTControl.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoProbe>
#include <QVideoWidget>

namespace {

// The picture area of a sound file, or of a file that cannot be played, and the narrowest bar.
constexpr int messageHeight = 90;
constexpr int smallestWidth = 320;

// Whole seconds, rounded down, with hours only when there are any: 65000 ms gives "1:05" and
// 3725000 ms gives "1:02:05".
QString clockText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    if (seconds >= 3600) {
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CQTControl::CQTControl(QWidget* parent)
    : QWidget(parent),
      player_(new QMediaPlayer(this, QMediaPlayer::VideoSurface)),
      picture_(new QStackedWidget(this)),
      video_(new QVideoWidget(picture_)),
      message_(new QLabel(picture_)),
      frames_(new QVideoProbe(this)),
      lastPicture_(new QLabel(picture_)),
      controlBar_(new QWidget(this)),
      playButton_(new QToolButton(controlBar_)),
      positionSlider_(new QSlider(Qt::Horizontal, controlBar_)),
      timeText_(new QLabel(controlBar_))
{
    video_->setObjectName(QStringLiteral("moviePicture"));
    message_->setObjectName(QStringLiteral("movieMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMargin(8);
    lastPicture_->setObjectName(QStringLiteral("movieLastPicture"));
    lastPicture_->setAlignment(Qt::AlignCenter);
    lastPicture_->setStyleSheet(QStringLiteral("background: black"));
    // The picture follows the control's size, never the other way round.
    lastPicture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture_->addWidget(video_);
    picture_->addWidget(message_);
    picture_->addWidget(lastPicture_);
    player_->setVideoOutput(video_);
    // Without probe support the end shows what the player leaves there.
    frames_->setSource(player_);
    // Each frame replaces the one before, so at the end of the movie lastFrame_ holds the last one
    // probed.
    connect(frames_, &QVideoProbe::videoFrameProbed, this, [this](const QVideoFrame& frame) { lastFrame_ = frame; });

    playButton_->setObjectName(QStringLiteral("playPause"));
    playButton_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    playButton_->setToolTip(tr("Play"));
    playButton_->setAutoRaise(true);
    positionSlider_->setObjectName(QStringLiteral("moviePosition"));
    // Slider values are milliseconds, so the steps below are one and five seconds. The range stays
    // empty until the player reports a duration.
    positionSlider_->setRange(0, 0);
    positionSlider_->setSingleStep(1000);
    positionSlider_->setPageStep(5000);
    timeText_->setObjectName(QStringLiteral("movieTime"));
    auto* bar = new QHBoxLayout(controlBar_);
    bar->setContentsMargins(2, 2, 6, 2);
    bar->addWidget(playButton_);
    bar->addWidget(positionSlider_, 1);
    bar->addWidget(timeText_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(picture_, 1);
    column->addWidget(controlBar_);

    connect(playButton_, &QToolButton::clicked, this, [this] {
        if (state() == State::playing) {
            pause();
        } else {
            play();
        }
    });
    // The signal sliderMoved comes only from the user's dragging, so the setValue() calls that
    // follow playback do not come back as seeks.
    connect(positionSlider_, &QSlider::sliderMoved, this, &CQTControl::seek);
    connect(positionSlider_, &QSlider::actionTriggered, this, [this] {
        // Keys and clicks beside the handle move the movie too.
        if (!positionSlider_->isSliderDown()) {
            // When actionTriggered is emitted, sliderPosition() already has the new place while
            // value() still has the old one. Drags are left to sliderMoved.
            seek(positionSlider_->sliderPosition());
        }
    });
    connect(player_, &QMediaPlayer::stateChanged, this, [this](QMediaPlayer::State playerState) {
        const bool playing = playerState == QMediaPlayer::PlayingState;
        // Playing or pausing after the end brings the live picture back and drops the held image,
        // which also makes fitLastPicture() do nothing from then on.
        if (playerState != QMediaPlayer::StoppedState && picture_->currentWidget() == lastPicture_) {
            picture_->setCurrentWidget(video_);
            lastImage_ = QImage();
        }
        playButton_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
        playButton_->setToolTip(playing ? tr("Pause") : tr("Play"));
        emit stateChanged();
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 milliseconds) {
        positionSlider_->setRange(0, int(milliseconds));
        updateTime();
        emit durationChanged(milliseconds);
    });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 milliseconds) {
        // During a drag the handle stays with the mouse instead of jumping back to the playing
        // position.
        if (!positionSlider_->isSliderDown()) {
            positionSlider_->setValue(int(milliseconds));
        }
        updateTime();
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &CQTControl::mediaStatusChanged);
    connect(player_, &QMediaPlayer::videoAvailableChanged, this, &CQTControl::fitToMovie);
    // QMediaPlayer has both a getter and a signal named error, so the overload must be picked by
    // its argument.
    connect(player_, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this] {
        showError(player_->errorString().isEmpty() ? tr("The movie cannot be played.") : player_->errorString());
    });

    updateTime();
}

CQTControl::~CQTControl()
{
    // The player stops before the picture it draws into goes away.
    player_->stop();
}

void CQTControl::putProperty(Property property, const QVariant& value)
{
    switch (property) {
    case moviePathProperty:
        openMovie(value.toString());
        break;
    case autoPlayProperty:
        autoPlay_ = value.toBool();
        // The switch works on either side of the load: set earlier, it is acted on by
        // mediaStatusChanged(); set once the movie is loaded, it starts playing here.
        if (autoPlay_ && loaded_ && state() != State::playing) {
            play();
        }
        break;
    }
}

void CQTControl::openMovie(const QString& path)
{
    moviePath_ = path;
    // The state of the previous file is cleared before setMedia(), because mediaStatusChanged()
    // reads these flags to tell a first load from a reload and ignores a load while an error text
    // stands.
    loaded_ = false;
    reloading_ = false;
    errorText_.clear();
    lastFrame_ = QVideoFrame();
    lastImage_ = QImage();
    picture_->setCurrentWidget(video_);
    setToolTip(QFileInfo(path).fileName());
    if (player_->availability() != QMultimedia::Available) {
        showError(tr("No media player is installed (Qt Multimedia found no playback service)."));
        return;
    }
    // This returns without waiting for the file; success or failure arrives later through the
    // status and error signals.
    player_->setMedia(QUrl::fromLocalFile(path));
}

void CQTControl::play()
{
    if (errorText_.isEmpty()) {
        // The result does not matter here, since play() follows whether or not the movie had to be
        // opened anew.
        reloadAfterEnd();
        player_->play();
    }
}

void CQTControl::seek(qint64 milliseconds)
{
    if (reloadAfterEnd()) {
        // Shows the picture there, as a seek in a paused movie does.
        player_->setPosition(milliseconds);
        player_->pause();
        return;
    }
    player_->setPosition(milliseconds);
}

bool CQTControl::reloadAfterEnd()
{
    // The player cannot start a movie again once it has played to its end: it fails with a
    // stream error. The movie is opened anew instead.
    if (player_->mediaStatus() != QMediaPlayer::EndOfMedia) {
        return false;
    }
    // Set before setMedia() so that the coming loaded status only clears the flag and refits,
    // without a second loadedChanged() or autoplay.
    reloading_ = true;
    player_->setMedia(QUrl::fromLocalFile(moviePath_));
    return true;
}

void CQTControl::pause()
{
    player_->pause();
}

CQTControl::State CQTControl::state() const
{
    switch (player_->state()) {
    case QMediaPlayer::PlayingState:
        return State::playing;
    case QMediaPlayer::PausedState:
        return State::paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return State::stopped;
}

bool CQTControl::isLoaded() const
{
    return loaded_;
}

qint64 CQTControl::duration() const
{
    return player_->duration();
}

qint64 CQTControl::position() const
{
    return player_->position();
}

bool CQTControl::hasVideo() const
{
    return player_->isVideoAvailable();
}

QString CQTControl::errorText() const
{
    return errorText_;
}

void CQTControl::setSizeLimit(const QSize& limit)
{
    // A default QSize is invalid, which fitToMovie() takes as no limit.
    sizeLimit_ = limit;
    fitToMovie();
}

void CQTControl::mediaStatusChanged()
{
    switch (player_->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        if (reloading_) {
            reloading_ = false;
            // Size changes were held back during the reload, so they are caught up now.
            fitToMovie();
        } else if (!loaded_ && errorText_.isEmpty()) {
            // The loaded and buffered states can both be reported for one file; this flag lets
            // only the first of them announce it. Flag and size are set before the signal, so
            // receivers already see them, and autoplay starts after it.
            loaded_ = true;
            fitToMovie();
            emit loadedChanged();
            if (autoPlay_) {
                play();
            }
        }
        break;
    case QMediaPlayer::EndOfMedia:
        showLastPicture();
        break;
    case QMediaPlayer::InvalidMedia:
        showError(player_->errorString().isEmpty() ? tr("The file is not a movie the player can show.")
                                                   : player_->errorString());
        break;
    default:
        break;
    }
}

void CQTControl::showError(const QString& text)
{
    // One failure can arrive both as an error signal and as an invalid media status; the first
    // text is kept and errorOccurred() is emitted once.
    if (!errorText_.isEmpty()) {
        return;
    }
    // Stored ahead of fitToMovie(), which picks the message size by it.
    errorText_ = text;
    loaded_ = false;
    player_->stop();
    message_->setText(text);
    picture_->setCurrentWidget(message_);
    controlBar_->setEnabled(false);
    fitToMovie();
    emit errorOccurred(text);
}

void CQTControl::showLastPicture()
{
    // A sound file, or a player that gave no frames to the probe, has nothing to hold, so the
    // current page stays.
    if (!player_->isVideoAvailable() || !lastFrame_.isValid()) {
        return;
    }
    lastImage_ = lastFrame_.image();
    // The image is enough from here on, so the reference to the player's frame is given up.
    lastFrame_ = QVideoFrame();
    if (lastImage_.isNull()) {
        return;
    }
    picture_->setCurrentWidget(lastPicture_);
    fitLastPicture();
}

void CQTControl::fitLastPicture()
{
    if (!lastImage_.isNull()) {
        // Each size is scaled from the kept full image rather than from the pixmap on show, so
        // repeated resizing does not blur it further.
        lastPicture_->setPixmap(
            QPixmap::fromImage(lastImage_.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void CQTControl::updateTime()
{
    timeText_->setText(clockText(player_->position()) + QStringLiteral(" / ") + clockText(player_->duration()));
}

// Picks a picture size by state: the fixed message size for an error or a file without video, the
// video's size hint for a loaded movie, and none before loading, which leaves the control as it
// is.
void CQTControl::fitToMovie()
{
    // While a movie is opened anew the player does not know yet that it has a picture.
    if (reloading_) {
        return;
    }
    QSize picture;
    if (!errorText_.isEmpty() || (loaded_ && !player_->isVideoAvailable())) {
        picture = QSize(smallestWidth, messageHeight);
        if (errorText_.isEmpty()) {
            message_->setText(QFileInfo(moviePath_).fileName());
            picture_->setCurrentWidget(message_);
        }
    } else if (loaded_) {
        picture = video_->sizeHint();
    }
    if (!picture.isValid() || picture.isEmpty()) {
        return;
    }
    const int barHeight = controlBar_->sizeHint().height();
    if (sizeLimit_.isValid() &&
        (picture.width() > sizeLimit_.width() || picture.height() + barHeight > sizeLimit_.height())) {
        // With a limit of 640 x 480 and a bar 30 high, a 1280 x 720 picture is fitted into 640 x
        // 450 and becomes 640 x 360, so the control is 640 x 390. The lower bound of 1 keeps the
        // height positive when the limit is no taller than the bar.
        picture.scale(QSize(sizeLimit_.width(), qMax(1, sizeLimit_.height() - barHeight)), Qt::KeepAspectRatio);
    }
    const QSize wanted(qMax(picture.width(), smallestWidth), picture.height() + barHeight);
    // A resize can lead to another layout request and so back here; stopping at an equal size ends
    // that round.
    if (wanted != size()) {
        resize(wanted);
    }
}

bool CQTControl::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The picture asks for a new layout when it learns the movie's size.
    if (event->type() == QEvent::LayoutRequest) {
        fitToMovie();
    }
    return handled;
}

void CQTControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Does nothing unless a finished movie's last picture is held.
    fitLastPicture();
    emit resized();
}
