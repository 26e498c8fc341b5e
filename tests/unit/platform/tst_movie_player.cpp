// The movie player control on Qt Multimedia: each kind of file the app opens plays with its
// duration known, the control sizes itself to the movie, its control bar plays and pauses, a
// movie played to its end keeps its last picture and plays again, and a file that cannot be
// played shows the player's reason.
#include "platform/CQTControl.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {

const QString movies = QStringLiteral(KELMORA_TEST_MOVIES);
constexpr int loadTimeout = 15000;

// Enough pixels of the test picture's colour bars to tell a shown movie from a black area.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            count += qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 80;
        }
    }
    return count;
}

// Gives the control the movie of the fixture with autoplay on and shows it; false when the
// control's window is never exposed.
bool showPlaying(CQTControl& control, const QString& file)
{
    control.putProperty(CQTControl::moviePathProperty, movies + QLatin1Char('/') + file);
    control.putProperty(CQTControl::autoPlayProperty, true);
    control.show();
    return QTest::qWaitForWindowExposed(&control);
}

} // namespace

class MoviePlayerTest : public QObject {
    Q_OBJECT
private slots:
    void playsEachKindOfFile_data();
    void playsEachKindOfFile();
    void controlBarPlaysPausesAndSeeks();
    void unplayableFileShowsWhy_data();
    void unplayableFileShowsWhy();
    void staysInsideItsSizeLimit();
    void anEndedMovieKeepsItsLastPictureAndPlaysAgain_data();
    void anEndedMovieKeepsItsLastPictureAndPlaysAgain();
};

void MoviePlayerTest::playsEachKindOfFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("duration");
    QTest::newRow("mp4") << "small.mp4" << true << 2000;
    QTest::newRow("mov") << "small.mov" << true << 2000;
    QTest::newRow("mp3") << "small.mp3" << false << 2000;
    QTest::newRow("avi (Motion JPEG)") << "small.avi" << true << 2000;
    QTest::newRow("avi (H.264)") << "small_h264.avi" << true << 2000;
}

void MoviePlayerTest::playsEachKindOfFile()
{
    QFETCH(QString, file);
    QFETCH(bool, video);
    QFETCH(int, duration);
    CQTControl control;
    QVERIFY(showPlaying(control, file));
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::playing, loadTimeout);
    QVERIFY2(control.errorText().isEmpty(), qPrintable(control.errorText()));
    // Encoders pad the end by a frame or an audio block.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(control.duration() - duration) <= 100, loadTimeout);
    QTRY_VERIFY(control.position() > 200);
    QCOMPARE(control.hasVideo(), video);
    QSlider* slider = control.findChild<QSlider*>(QStringLiteral("moviePosition"));
    QCOMPARE(slider->maximum(), int(control.duration()));
    QTRY_VERIFY(slider->value() > 0);

    const int barHeight = control.findChild<QToolButton*>()->parentWidget()->sizeHint().height();
    if (video) {
        // The picture at the movie's own size, the control bar under it.
        QTRY_COMPARE(control.size(), QSize(352, 240 + barHeight));
        QWidget* picture = control.findChild<QWidget*>(QStringLiteral("moviePicture"));
        QTRY_VERIFY(colouredPixels(picture->grab().toImage()) > 100);
    } else {
        QCOMPARE(control.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("movieMessage"));
        QCOMPARE(control.height(), control.findChild<QStackedWidget*>()->height() + barHeight);
    }
}

void MoviePlayerTest::controlBarPlaysPausesAndSeeks()
{
    CQTControl control;
    QSignalSpy loaded(&control, &CQTControl::loadedChanged);
    control.putProperty(CQTControl::moviePathProperty, movies + QStringLiteral("/small.mp4"));
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // Without autoplay the movie loads and waits.
    QTRY_VERIFY_WITH_TIMEOUT(control.isLoaded(), loadTimeout);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(control.state(), CQTControl::State::stopped);

    auto* playPause = control.findChild<QToolButton*>(QStringLiteral("playPause"));
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::playing, loadTimeout);
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTRY_COMPARE(control.state(), CQTControl::State::paused);

    auto* slider = control.findChild<QSlider*>(QStringLiteral("moviePosition"));
    QTRY_VERIFY(slider->maximum() > 0);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    QTRY_VERIFY(control.position() > 1500);
    auto* time = control.findChild<QLabel*>(QStringLiteral("movieTime"));
    QTRY_VERIFY(time->text().endsWith(QStringLiteral(" / 0:02")) && !time->text().startsWith(QStringLiteral("0:00")));
    QTest::keyClick(slider, Qt::Key_Home);
    QTRY_VERIFY(control.position() < 500);
    QTRY_VERIFY(time->text().startsWith(QStringLiteral("0:00 / ")));
}

void MoviePlayerTest::unplayableFileShowsWhy_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("not a movie") << "not_a_movie.mp4";
    QTest::newRow("missing") << "no_such_movie.mov";
}

void MoviePlayerTest::unplayableFileShowsWhy()
{
    QFETCH(QString, file);
    CQTControl control;
    QSignalSpy failed(&control, &CQTControl::errorOccurred);
    QVERIFY(showPlaying(control, file));
    QTRY_VERIFY_WITH_TIMEOUT(!control.errorText().isEmpty(), loadTimeout);
    QCOMPARE(failed.count(), 1);
    auto* message = control.findChild<QLabel*>(QStringLiteral("movieMessage"));
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), control.errorText());
    QVERIFY(!control.findChild<QToolButton*>(QStringLiteral("playPause"))->isEnabled());
    QCOMPARE(control.state(), CQTControl::State::stopped);
    QVERIFY(!control.isLoaded());
}

void MoviePlayerTest::staysInsideItsSizeLimit()
{
    CQTControl control;
    control.setSizeLimit(QSize(300, 200));
    QVERIFY(showPlaying(control, QStringLiteral("small.avi")));
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::playing, loadTimeout);
    QTRY_VERIFY(control.height() <= 200 && control.width() <= 320 && control.height() > 150);
}

void MoviePlayerTest::anEndedMovieKeepsItsLastPictureAndPlaysAgain_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("mp4") << "small.mp4";
    QTest::newRow("avi (Motion JPEG)") << "small.avi";
}

void MoviePlayerTest::anEndedMovieKeepsItsLastPictureAndPlaysAgain()
{
    QFETCH(QString, file);
    CQTControl control;
    QVERIFY(showPlaying(control, file));
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::playing, loadTimeout);
    const QSize movieSize = control.size();
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::stopped, loadTimeout);
    auto* picture = control.findChild<QStackedWidget*>();
    QTRY_VERIFY(colouredPixels(picture->grab().toImage()) > 100);

    // Play starts the movie again from its beginning, at the same size, to the same end.
    QTest::mouseClick(control.findChild<QToolButton*>(QStringLiteral("playPause")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::playing, loadTimeout);
    QTRY_VERIFY(control.position() > 0 && control.position() < 1500);
    QVERIFY2(control.errorText().isEmpty(), qPrintable(control.errorText()));
    QCOMPARE(picture->currentWidget()->objectName(), QStringLiteral("moviePicture"));
    QCOMPARE(control.size(), movieSize);
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::stopped, loadTimeout);
    QTRY_VERIFY(colouredPixels(picture->grab().toImage()) > 100);

    // A seek after the end shows the movie there.
    auto* slider = control.findChild<QSlider*>(QStringLiteral("moviePosition"));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    QTRY_COMPARE_WITH_TIMEOUT(control.state(), CQTControl::State::paused, loadTimeout);
    QTRY_VERIFY(control.position() < 500);
    QVERIFY2(control.errorText().isEmpty(), qPrintable(control.errorText()));
    QCOMPARE(picture->currentWidget()->objectName(), QStringLiteral("moviePicture"));
    QTRY_VERIFY(colouredPixels(picture->grab().toImage()) > 100);
}

QTEST_MAIN(MoviePlayerTest)
#include "tst_movie_player.moc"
