// The movie player control: plays one movie or sound file with a small control bar under the
// picture (play/pause, position, time), on Qt Multimedia. It is given the file and the autoplay
// switch as properties, sizes itself to the movie, keeps the last picture on show when a movie
// has played to its end, and shows the player's error text when the file cannot be played.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVideoFrame>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QSlider;
class QStackedWidget;
class QToolButton;
class QVideoProbe;
class QVideoWidget;

class CQTControl : public QWidget {
    Q_OBJECT
public:
    // The properties the movie view sets.
    enum Property { moviePathProperty = 3, autoPlayProperty = 12 };
    enum class State { stopped, playing, paused };

    explicit CQTControl(QWidget* parent = nullptr);
    ~CQTControl() override;

    // moviePathProperty takes the file's path, autoPlayProperty a boolean: play as soon as the
    // movie is loaded.
    void putProperty(Property property, const QVariant& value);

    void play();
    void pause();

    State state() const;
    // True once the movie is loaded (and stays so while it plays, pauses or has ended).
    bool isLoaded() const;
    // Milliseconds; 0 until known.
    qint64 duration() const;
    qint64 position() const;
    bool hasVideo() const;
    // The player's reason for not playing the file; empty while it plays.
    QString errorText() const;
    // The size the control gives itself never exceeds this; the picture keeps its aspect.
    void setSizeLimit(const QSize& limit);

signals:
    void stateChanged();
    void loadedChanged();
    void durationChanged(qint64 milliseconds);
    void errorOccurred(const QString& text);
    // The control has given itself a new size.
    void resized();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openMovie(const QString& path);
    void mediaStatusChanged();
    void showError(const QString& text);
    void seek(qint64 milliseconds);
    // Opens the movie anew when it has played to its end; true then.
    bool reloadAfterEnd();
    void showLastPicture();
    void fitLastPicture();
    void updateTime();
    void fitToMovie();

    QMediaPlayer* player_;
    QStackedWidget* picture_;
    QVideoWidget* video_;
    QLabel* message_;
    // The player clears its picture when a movie ends: the last frame it drew stands in for it.
    QVideoProbe* frames_;
    QVideoFrame lastFrame_;
    QLabel* lastPicture_;
    QImage lastImage_;
    QWidget* controlBar_;
    QToolButton* playButton_;
    QSlider* positionSlider_;
    QLabel* timeText_;
    QString moviePath_;
    QString errorText_;
    bool autoPlay_ = false;
    bool loaded_ = false;
    bool reloading_ = false;
    QSize sizeLimit_;
};
