// The Search Engine page's report list: its pictures and its rows.
#include "ui/widgets/list_ctrl_ex.h"

#include <QImage>
#include <QtTest>

#include "ui/widgets/image_list.h"
#include "ui_fixture.h"

using namespace vantrel::ui;

class ListCtrlExTest : public QObject {
    Q_OBJECT

private slots:
    // Each list picture has its own drawing at twice the size, which a screen at twice the
    // scale gets, with the strip's grey transparent at both sizes.
    void listImagesHaveTheirTwiceAsLargeForm() {
        const ImageList images;
        QCOMPARE(images.Count(), 6);
        for (int index = 0; index < images.Count(); ++index) {
            const QIcon icon = images.Icon(index);
            QCOMPARE(icon.availableSizes(), QList<QSize>({{43, 16}, {86, 32}}));
            for (const qreal scale : {1.0, 2.0}) {
                const QImage image = icon.pixmap(ImageList::kImageSize, scale).toImage();
                QCOMPARE(image.size(), ImageList::kImageSize * scale);
                QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            }
        }
    }

    void insertRowFillsGivenColumnsAndSkipsNullTexts() {
        const ImageList images;
        CListCtrlEx list(images, nullptr);
        for (const char* heading : {"Name", "Status", "Files"})
            list.AddColumn(QString::fromLatin1(heading), Qt::AlignLeft, 100);
        QCOMPARE(list.InsertRow(0, 5, {"a", QString(), "c"}), 0);
        QCOMPARE(list.InsertRow(0, 5, {"first"}), 0);
        QCOMPARE(list.InsertRow(99, 5, {"last"}), 2);
        QCOMPARE(list.ItemText(1, 0), QStringLiteral("a"));
        QCOMPARE(list.ItemText(1, 1), QString());
        QCOMPARE(list.ItemText(1, 2), QStringLiteral("c"));
        QCOMPARE(list.ItemText(0, 0), QStringLiteral("first"));
        QCOMPARE(list.ItemText(2, 0), QStringLiteral("last"));
        QCOMPARE(list.InsertRow(-1, 0, {"x"}), -1);
    }
};

VANTREL_UI_TEST_MAIN(ListCtrlExTest)
#include "list_ctrl_ex_test.moc"
