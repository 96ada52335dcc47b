/*
 * Checks the scale that shows a picture whole in a viewer, as FitImageScale computes it, and the
 * range from 0.01 to 10 that ClampBitmapScale keeps a scale in. QtTest hands the rows of
 * scale_data to scale one at a time; the other slots call the two functions directly.
 */
#include "fit_scale.h"

#include <QTest>

using namespace quorrin;

class TestFitScale : public QObject {
    Q_OBJECT

private slots:
    void scale_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<float>("viewWidth");
        QTest::addColumn<float>("viewHeight");
        QTest::addColumn<float>("scale");

        // The smaller of 295 / 3000 and 204 / 3000 counts, or the picture would stick out at the
        // bottom.
        QTest::newRow("logo in the main viewer") << 3000.f << 3000.f << 295.f << 204.f << 204.f / 3000.f;
        QTest::newRow("twice the width") << 590.f << 204.f << 295.f << 204.f << 0.5f;
        QTest::newRow("small picture is not enlarged") << 100.f << 50.f << 295.f << 204.f << 1.f;
        QTest::newRow("exact fit") << 295.f << 204.f << 295.f << 204.f << 1.f;
        QTest::newRow("viewer without width") << 3000.f << 3000.f << 0.f << 204.f << 1.f;
        QTest::newRow("viewer without height") << 3000.f << 3000.f << 295.f << 0.f << 1.f;
        QTest::newRow("empty picture") << 0.f << 0.f << 295.f << 204.f << 1.f;
        // 295 / 40000 is about 0.0074, so the result is raised to the lowest scale.
        QTest::newRow("beyond the lowest scale") << 40000.f << 100.f << 295.f << 204.f << 0.01f;
    }

    void scale()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(float, viewWidth);
        QFETCH(float, viewHeight);
        QFETCH(float, scale);
        QCOMPARE(FitImageScale(width, height, viewWidth, viewHeight), scale);
    }

    void logoScaleReadsAsExpected()
    {
        QVERIFY(qAbs(FitImageScale(3000, 3000, 295, 204) - 0.068f) < 0.0005f);
    }

    void limits()
    {
        QCOMPARE(ClampBitmapScale(0.001f), 0.01f);
        QCOMPARE(ClampBitmapScale(25.f), 10.f);
        QCOMPARE(ClampBitmapScale(0.5f), 0.5f);
    }
};

QTEST_APPLESS_MAIN(TestFitScale)
#include "tst_fit_scale.moc"
