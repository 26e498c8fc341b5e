// The display check the desktop application makes before Qt connects: which platform and display
// Qt would take (QT_QPA_PLATFORM, DISPLAY, -platform, -display), and whether that display answers.
// Runs under its own X server, whose display is the one that answers; ":5999" stands for one that
// does not.
#include "platform/DisplayCheck.h"

#include <QtTest>

#include <vector>

namespace {

const QByteArray silent = ":5999";
// Expected wherever DISPLAY itself supplies the silent display. A display taken from -display is
// reported with that option's name instead, so that row spells out its own text.
const QString silentThere = QStringLiteral("no display answers at DISPLAY=:5999 (or it refuses the connection)");

// A null value unsets the variable; cleanup() puts back the test's own.
void setVariable(const char* name, const QByteArray& value)
{
    // Null and empty are different cases here: an empty but non-null value still sets the
    // variable, so the rows can tell an unset DISPLAY from an empty one. Testing isEmpty() would
    // merge the two.
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

} // namespace

class DisplayCheckTest : public QObject {
    Q_OBJECT

    QByteArray answering_;

private slots:
    void initTestCase()
    {
        // Kept before any row changes DISPLAY, because cleanup() restores it from here after each
        // one.
        answering_ = qgetenv("DISPLAY");
        QVERIFY2(!answering_.isEmpty(), "the test runs under an X server of its own");
    }

    void cleanup()
    {
        setVariable("DISPLAY", answering_);
        qunsetenv("QT_QPA_PLATFORM");
    }

    void problem_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QString>("expected");

        // A default-constructed QByteArray is null, which setVariable() takes as the order to
        // unset the variable.
        const QByteArray unset;
        const QByteArray answering = qgetenv("DISPLAY");
        // A null expected text means that no problem is reported; QString compares null and empty
        // as equal, so an empty std::string from the check matches it.
        QTest::newRow("the display answers") << QByteArrayList{} << unset << answering << QString();
        QTest::newRow("no DISPLAY") << QByteArrayList{} << unset << unset
                                    << QStringLiteral("there is no display (DISPLAY is not set)");
        QTest::newRow("empty DISPLAY") << QByteArrayList{} << unset << QByteArray("")
                                       << QStringLiteral("there is no display (DISPLAY is not set)");
        QTest::newRow("a silent DISPLAY") << QByteArrayList{} << unset << silent << silentThere;
        QTest::newRow("X11 named") << QByteArrayList{} << QByteArray("xcb") << silent << silentThere;
        QTest::newRow("X11 with options") << QByteArrayList{} << QByteArray("xcb:option") << silent << silentThere;
        QTest::newRow("offscreen") << QByteArrayList{} << QByteArray("offscreen") << silent << QString();
        // The silent display is no problem here, since offscreen stays available after xcb in the
        // list.
        QTest::newRow("a list to fall back along")
            << QByteArrayList{} << QByteArray("xcb;offscreen") << silent << QString();
        QTest::newRow("-platform over QT_QPA_PLATFORM")
            << QByteArrayList{"-platform", "offscreen"} << QByteArray("xcb") << silent << QString();
        // The option is accepted with two dashes as well as one, and wins over the variable in
        // both directions.
        QTest::newRow("--platform xcb over QT_QPA_PLATFORM")
            << QByteArrayList{"--platform", "xcb"} << QByteArray("offscreen") << silent << silentThere;
        QTest::newRow("the last -platform counts")
            << QByteArrayList{"-platform", "xcb", "-platform", "offscreen"} << unset << silent << QString();
        // DISPLAY would answer, so a complaint proves that the option was the one tried.
        QTest::newRow("-display over an answering DISPLAY")
            << QByteArrayList{"-display", silent} << unset << answering
            << QStringLiteral("no display answers at -display :5999 (or it refuses the connection)");
        QTest::newRow("-display without DISPLAY")
            << QByteArrayList{"-display", answering} << unset << unset << QString();
        QTest::newRow("an empty -display leaves DISPLAY")
            << QByteArrayList{"-display", ""} << unset << silent << silentThere;
        QTest::newRow("-display as the last word names nothing")
            << QByteArrayList{"-display"} << unset << silent << silentThere;
    }

    void problem()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QString, expected);
        setVariable("QT_QPA_PLATFORM", platform);
        setVariable("DISPLAY", display);

        // Stands in for the program name in argv[0], so that the row's words start at index 1.
        arguments.prepend("kelmora");
        std::vector<char*> argv;
        // Iterates by reference because argv points into these arrays, which must outlive the
        // call; pointers into copies would dangle.
        for (QByteArray& argument : arguments) {
            argv.push_back(argument.data());
        }
        // The closing null pointer that argv carries by convention is not counted in argc: two
        // words in a row make four entries and an argc of 3.
        argv.push_back(nullptr);
        QCOMPARE(QString::fromStdString(DisplayCheck::problem(static_cast<int>(argv.size()) - 1, argv.data())),
                 expected);
    }
};

// Runs on a QCoreApplication, so the test itself needs no platform plugin while it changes the
// variables that choose one.
QTEST_GUILESS_MAIN(DisplayCheckTest)
#include "tst_display_check.moc"
