// The tag field keeps the store's bounds: no more than 50 tags, none longer
// than 50 characters; a refused tag is not added and the reason is said.

#include <QSignalSpy>
#include <QtTest>

#include "tag_input.h"
#include "ui_test_support.h"

class TagLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void boundsAreKeptAtTheField() {
        TagInput input;
        QSignalSpy refused(&input, &TagInput::refused);
        for (int i = 0; i < 50; ++i) QVERIFY(input.submit(QStringLiteral("标签%1").arg(i)));
        QCOMPARE(input.tags().size(), 50);
        QCOMPARE(refused.count(), 0);
        input.submit(QStringLiteral("第五十一个"));
        QCOMPARE(input.tags().size(), 50);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.last().first().toString(), QStringLiteral("标签最多50个"));

        input.removeAt(0);
        input.submit(QString(51, QChar(0x95EE)));  // 51 × 问
        QCOMPARE(input.tags().size(), 49);
        QCOMPARE(refused.last().first().toString(), QStringLiteral("每个标签最多50个字"));
        input.submit(QString(50, QChar(0x95EE)));
        QCOMPARE(input.tags().size(), 50);
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(TagLimitsTest)

#include "tst_tag_limits.moc"
