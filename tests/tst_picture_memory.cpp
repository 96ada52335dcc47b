#include "picture_memory.h"

#include <QTest>

using namespace quorrin;

class TestPictureMemory : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer build keeps no freed memory");
#endif
    }

    // The next picture of about the same size, as at each step of a slider
    // drag, takes the memory the last one freed rather than fresh pages.
    void freedPictureMemoryIsReused()
    {
        const uchar* bits = nullptr;
        {
            QImage first = NewPicture(QSize(2732, 2048));
            bits = first.constBits();
        }
        const QImage next = NewPicture(QSize(2700, 2048));
        QCOMPARE(next.constBits(), bits);
        // A much smaller picture does not take a large block.
        const QImage small = NewPicture(QSize(600, 600));
        QVERIFY(small.constBits() != bits);
    }

    void keptMemoryIsBounded()
    {
        constexpr std::size_t kMiB = 1024 * 1024;
        {
            const QImage a = NewPicture(QSize(2048, 1024 * 3)); // 24 MiB each
            const QImage b = NewPicture(QSize(2048, 1024 * 3));
            const QImage c = NewPicture(QSize(2048, 1024 * 3));
            const QImage d = NewPicture(QSize(2048, 1024 * 3));
        }
        QVERIFY(KeptPictureMemory() <= 64 * kMiB);
        const std::size_t kept = KeptPictureMemory();
        {
            const QImage large = NewPicture(QSize(4096, 4096)); // 64 MiB: too large to keep
        }
        QCOMPARE(KeptPictureMemory(), kept);
    }
};

QTEST_GUILESS_MAIN(TestPictureMemory)

#include "tst_picture_memory.moc"
