/*
 * Checks a list whose first column shows a tick picture and whose second shows the text. Choices
 * are added between begin_refill and end_refill, after which the ticks held in m_ticked and the
 * pictures in the rows must agree. The tests cover ticks given with the choices, set by number,
 * kept over a refill and made by mouse or key.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQSelectListQt.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Two icons loaded apart cannot be compared directly, so both are drawn at 16 by 16 and their
// pixels compared. A null icon never matches.
bool shows(const QIcon& icon, const char* path)
{
    return !icon.isNull()
           && icon.pixmap(16, 16).toImage() == ZQIconQt::icon(QString(path)).pixmap(16, 16).toImage();
}

const char* const CheckOn = ":/LibGui/images/32/CheckOn.png";
const char* const CheckOff = ":/LibGui/images/32/CheckOff.png";

// Writes each id as its three parts in the order of the list, so the order of ticking is compared
// too.
QStringList ticks(const ZQIdList& ids)
{
    QStringList out;
    for (const ZQId& id : ids)
        out << QString("%1/%2/%3").arg(id.m_id).arg(id.m_seq).arg(id.m_group);
    return out;
}

} // namespace

class TestSelectListQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    // QSignalSpy records arguments through Qt's type system, which has to know a type of our own
    // first.
    void initTestCase() { qRegisterMetaType<ZQId>("ZQId"); }

    void a_ticked_choice_ticks_its_whole_number()
    {
        ZQSelectListQt list;
        QCOMPARE(list.mode(), 2);
        QCOMPARE(list.mode_column(), 0);
        list.begin_refill();
        list.add_choice(ZQId(7, 2, 1), "Seven", true);
        // Added unticked but with the number 7 of the row before. The tick is kept as 7/-1/-1,
        // which covers every row of that number, so this row shows a tick too.
        list.add_choice(ZQId(7, 3, 1), "Seven again", false);
        list.add_choice(ZQId(1, 2, 1), "One", true);
        // A number ticked twice is still held once.
        list.add_choice(ZQId(1, 2, 1), "One twice", true);
        list.add_choice(ZQId(2, 0, 0), "Two", false);
        QCOMPARE(list.end_refill(), ZQErrC_ok);
        QCOMPARE(ticks(list.m_ticked), QStringList() << "7/-1/-1" << "1/-1/-1");
        QCOMPARE(list.topLevelItem(0)->text(1), QString("Seven"));
        QVERIFY(list.topLevelItem(0)->text(0).isEmpty());
        QVERIFY(shows(list.topLevelItem(0)->icon(0), CheckOn));
        QVERIFY(shows(list.topLevelItem(1)->icon(0), CheckOn));
        QVERIFY(shows(list.topLevelItem(4)->icon(0), CheckOff));
        QVERIFY(list.selectedItems().isEmpty());
    }

    void set_ticked_keeps_each_number_once()
    {
        ZQSelectListQt list;
        list.begin_refill();
        for (int i = 1; i <= 5; ++i)
            list.add_choice(ZQId(i, 0, 0), "Choice " + std::to_string(i), i == 1);
        QCOMPARE(list.end_refill(), ZQErrC_ok);
        // Replaces the earlier tick on 1, and the repeated 3 counts once.
        list.set_ticked({3, 3, 5});
        QCOMPARE(ticks(list.m_ticked), QStringList() << "3/-1/-1" << "5/-1/-1");
        // Rows count from 0 and numbers from 1, so the numbers 3 and 5 are the rows 2 and 4.
        for (int i = 0; i < 5; ++i)
            QVERIFY(shows(list.topLevelItem(i)->icon(0), (i == 2 || i == 4) ? CheckOn : CheckOff));
    }

    void a_refill_keeps_the_ticks_of_choices_still_shown()
    {
        ZQSelectListQt list;
        list.begin_refill();
        list.add_choice(ZQId(1, 0, 0), "One", true);
        list.add_choice(ZQId(2, 0, 0), "Two", true);
        QCOMPARE(list.end_refill(), ZQErrC_ok);
        list.begin_refill();
        // Added without a tick, yet it keeps the one from the first fill. Number 1 is no longer
        // among the choices, so its tick is dropped.
        list.add_choice(ZQId(2, 0, 0), "Two", false);
        list.add_choice(ZQId(3, 0, 0), "Three", false);
        QCOMPARE(list.end_refill(), ZQErrC_ok);
        QCOMPARE(ticks(list.m_ticked), QStringList() << "2/-1/-1");
        QVERIFY(shows(list.topLevelItem(0)->icon(0), CheckOn));
    }

    void presses_tick_on_column_0_and_select_on_the_text()
    {
        ZQSelectListQt list;
        list.begin_refill();
        list.add_choice(ZQId(1, 0, 0), "One", false);
        list.add_choice(ZQId(2, 0, 0), "Two", false);
        QCOMPARE(list.end_refill(), ZQErrC_ok);
        list.resize(300, 200);
        list.show();
        QVERIFY(list.update_size() == ZQErrC_ok);
        QSignalSpy ticked(&list, &ZQTreeWidgetQt::id_ticked);
        QSignalSpy selected(&list, &ZQTreeWidgetQt::idSelected);
        // Row 1, column 0: the press ticks without selecting. It keeps the row's full id 2/0/0,
        // unlike the ticks set by number, which end in -1/-1.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualRect(list.model()->index(1, 0)).center());
        QCOMPARE(ticked.count(), 1);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(ticks(list.m_ticked), QStringList() << "2/0/0");
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualRect(list.model()->index(0, 1)).center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(ticked.count(), 1);
        // Return on the current row is a press on its tick.
        list.setFocus();
        // The click on the text made row 0 the current one, so the key adds 1/0/0 behind the
        // earlier tick.
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(ticked.count(), 2);
        QCOMPARE(ticks(list.m_ticked), QStringList() << "2/0/0" << "1/0/0");
    }

    void selection_list_in_a_dialog()
    {
        ZQDialogQt dialog;
        dialog.setWindowTitle("Resources");
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQSelectListQt* list = new ZQSelectListQt(&dialog);
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        layout->addWidget(list);
        list->begin_refill();
        const char* names[] = {"Anna", "Ben", "Kitchen crew", "Workshop", "Delivery van"};
        for (int i = 0; i < 5; ++i)
            list->add_choice(ZQId(i + 1, 0, 0), names[i], i == 0 || i == 3);
        QCOMPARE(list->end_refill(), ZQErrC_ok);
        dialog.resize(300, 240);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(list->update_size() == ZQErrC_ok);
        // The tick column fits its picture; the text takes the rest.
        const int small = list->style()->pixelMetric(QStyle::PM_SmallIconSize);
        // A header section does not get narrower than its minimum, so the limit is the larger of
        // that and twice the small icon size.
        QVERIFY(list->columnWidth(0) <= std::max(list->header()->minimumSectionSize(), 2 * small));
        QVERIFY(list->columnWidth(0) + list->columnWidth(1) >= list->viewport()->width());
        QVERIFY(zq_save_screen(&dialog, "selectlist"));
    }
};

QTEST_MAIN(TestSelectListQt)
#include "tst_selectlistqt.moc"
