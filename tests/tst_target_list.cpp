/*
 * Checks both directions of the size list: ParseSplashSizes turns lines of text into targets, and
 * SplashItemText and SplashFileName turn a target back into list text and a file name. Qt Test
 * runs a function with a matching _data function once per row, and QFETCH reads the row's columns
 * by name. The rows fall into three outcomes: a line gives a target, is passed over in silence, or
 * raises SplashError.
 */
#include "splash_error.h"
#include "target_list.h"

#include <QTest>

using namespace quorrin;

// Lets test columns carry these types. The macro must stand outside any namespace, hence the
// qualified names.
Q_DECLARE_METATYPE(quorrin::TSplash)
Q_DECLARE_METATYPE(quorrin::SplashAry)

class TestTargetList : public QObject {
    Q_OBJECT

private slots:
    void defaultText()
    {
        const QStringList lines = DefaultSizeLines();
        QCOMPARE(lines.size(), 38);
        QVERIFY(lines.last().isEmpty());

        // The empty last line gives no target, so 38 lines make 37.
        const SplashAry targets = ParseSplashSizes(lines);
        QCOMPARE(targets.size(), 37);
        for (int i = 0; i < targets.size(); ++i)
            QCOMPARE(targets[i].Is9patch, i < 4);
        QCOMPARE(SplashItemText(targets.first()), QStringLiteral("426 x 320 (9-patch)"));
        QCOMPARE(SplashItemText(targets.last()), QStringLiteral("2732 x 2048"));
        // Same size as the first target but without the nine-patch flag, so the two are separate
        // entries. The inner parentheses keep the macro from splitting its arguments at the commas
        // in the braces.
        QCOMPARE(targets[5], (TSplash{{426, 320}, false}));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<SplashAry>("expected");

        const SplashAry none;
        QTest::newRow("plain") << "640x960" << SplashAry{{{640, 960}, false}};
        QTest::newRow("nine-patch with blanks")
            << " \t9-patch:   426 x 320 \r" << SplashAry{{{426, 320}, true}};
        QTest::newRow("text before the marker dropped")
            << "Logo 9-patch: 426 x 320" << SplashAry{{{426, 320}, true}};
        // A line without exactly one small x is skipped, not refused: this one has none, the next
        // has two.
        QTest::newRow("upper-case X does not split") << "640 X 960" << none;
        QTest::newRow("two x") << "640 x 960 x 2" << none;
        QTest::newRow("no x") << "hello" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("plus sign") << "+640 x 960" << SplashAry{{{640, 960}, false}};
        QTest::newRow("negative width passes") << "-640 x 960" << SplashAry{{{-640, 960}, false}};
        QTest::newRow("zero") << "0 x 100" << SplashAry{{{0, 100}, false}};
        // The capital X of a hex prefix does not count as a separator, so the line splits once:
        // $1F is 31 and 0X10 is 16.
        QTest::newRow("hex forms") << "$1F x 0X10" << SplashAry{{{31, 16}, false}};
        QTest::newRow("upper X hex") << "X1f x -$10" << SplashAry{{{31, -16}, false}};
        // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
        QTest::newRow("32-bit limits")
            << "2147483647 x -2147483648" << SplashAry{{{2147483647, -2147483647 - 1}, false}};
    }

    void lines()
    {
        QFETCH(QString, line);
        QFETCH(SplashAry, expected);
        QCOMPARE(ParseSplashSizes({line}), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");

        // The unrecognised marker stays in the first piece, which then fails as a number.
        QTest::newRow("marker is case-sensitive")
            << "9-PATCH: 426 x 320" << "'9-PATCH: 426' is not a valid integer value for Integer type";
        // Both pieces are empty; the message quotes the empty text.
        QTest::newRow("lone x") << "x" << "'' is not a valid integer value for Integer type";
        // A marker after the x is not removed, so it spoils the height.
        QTest::newRow("second piece")
            << "426 x 320 9-patch:" << "'320 9-patch:' is not a valid integer value for Integer type";
        QTest::newRow("above 32 bits")
            << "2147483648 x 1" << "'2147483648' is not a valid integer value for Integer type";
        QTest::newRow("below 32 bits")
            << "1 x -2147483649" << "'-2147483649' is not a valid integer value for Integer type";
        QTest::newRow("decimal point") << "64.5 x 1" << "'64.5' is not a valid integer value for Integer type";
        QTest::newRow("sign alone") << "- x 1" << "'-' is not a valid integer value for Integer type";
        QTest::newRow("hex prefix alone") << "$ x 1" << "'$' is not a valid integer value for Integer type";
        QTest::newRow("blank inside") << "6 4 x 1" << "'6 4' is not a valid integer value for Integer type";
    }

    void errors()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        try {
            // The bad line stands between good ones: one error fails the whole call, and no
            // partial list is returned.
            ParseSplashSizes({QStringLiteral("320 x 480"), line, QStringLiteral("1 x 1")});
            QFAIL("no error raised");
        } catch (const SplashError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void duplicatesStayInOrder()
    {
        const SplashAry targets = ParseSplashSizes(
            {QStringLiteral("640 x 960"), QStringLiteral("9-patch: 1 x 2"), QStringLiteral("640 x 960")});
        QCOMPARE(targets, (SplashAry{{{640, 960}, false}, {{1, 2}, true}, {{640, 960}, false}}));
    }

    void names_data()
    {
        QTest::addColumn<TSplash>("target");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        // Android's tools recognise a nine-patch picture by the .9.png ending.
        QTest::newRow("nine-patch") << TSplash{{426, 320}, true} << "426 x 320 (9-patch)" << "426x320.9.png";
        QTest::newRow("plain") << TSplash{{1242, 2688}, false} << "1242 x 2688" << "1242x2688.png";
        QTest::newRow("negative") << TSplash{{-640, 960}, false} << "-640 x 960" << "-640x960.png";
    }

    void names()
    {
        QFETCH(TSplash, target);
        QFETCH(QString, item);
        QFETCH(QString, file);
        QCOMPARE(SplashItemText(target), item);
        QCOMPARE(SplashFileName(target), file);
    }
};

// No application object is created; these tests use only text and values.
QTEST_APPLESS_MAIN(TestTargetList)
#include "tst_target_list.moc"
