/*
 * Pins down how ZQComboBoxQt fills, selects by id and clears, and which of these steps emit
 * idSelected. Most tests work on ids from the shared abc() table, where row number and id differ.
 * Each test builds its own box and attaches its QSignalSpy after any setup, so the counts cover
 * just the calls under test.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibObject/container/ZQIdString.h"
#include "LibGui/qt/ZQComboBoxQt.h"

#include <QFormLayout>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Turns an id into text so that a failed QCOMPARE prints its three numbers: ZQId(2, 5, 1) gives
// "2/5/1".
QString id_text(const ZQId& id)
{
    return QString("%1/%2/%3").arg(id.m_id).arg(id.m_seq).arg(id.m_group);
}

// Only "b" has a nonzero m_seq and m_group, so it is the row that tells a full id comparison from
// one on m_id alone.
ZQIdString abc()
{
    ZQIdString names;
    names.add(ZQId(1, 0, 0), "a");
    names.add(ZQId(2, 5, 1), "b");
    names.add(ZQId(3, 0, 0), "c");
    names.add(ZQId(4, 0, 0), "Kitchen crew");
    return names;
}

} // namespace

class TestComboBoxQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    // QSignalSpy can record an argument only if its type is known to the meta-object system; the
    // tests read the ZQId back from the spy.
    void initTestCase() { qRegisterMetaType<ZQId>("ZQId"); }

    void fill_makes_the_selected_id_current_data()
    {
        QTest::addColumn<ZQId>("selected");
        QTest::addColumn<QString>("current");
        QTest::newRow("b") << ZQId(2, 5, 1) << "b";
        // An id that is not in the list makes the first row current.
        QTest::newRow("no such id") << ZQId(9, 0, 0) << "a";
        // Every number must be equal: a wildcard is no match here.
        QTest::newRow("wildcard") << ZQId(2, -1, -1) << "a";
    }
    void fill_makes_the_selected_id_current()
    {
        QFETCH(ZQId, selected);
        QFETCH(QString, current);
        ZQComboBoxQt box;
        // This row must be gone after fill(): the count below is 4, not 5.
        box.add_item(ZQId(8, 0, 0), "old");
        QSignalSpy spy(&box, &ZQComboBoxQt::idSelected);
        QCOMPARE(box.fill(abc(), selected), ZQErrC_ok);
        QCOMPARE(spy.count(), 0);
        // A box left with its signals blocked would swallow the user's later choices.
        QVERIFY(!box.signalsBlocked());
        QCOMPARE(box.count(), 4);
        QCOMPARE(QString::fromStdString(box.current_text()), current);
        QCOMPARE(box.current_id(), abc().id_at(box.currentIndex()));
    }

    void fill_texts_ids_are_positions()
    {
        ZQComboBoxQt box;
        QSignalSpy spy(&box, &ZQComboBoxQt::idSelected);
        QCOMPARE(box.fill_texts({"Low", "High"}, "High"), ZQErrC_ok);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(id_text(box.current_id()), QString("1/-1/-1"));
        // The text match is case-sensitive: "high" finds nothing, so the current row goes from 1
        // back to 0.
        QCOMPARE(box.fill_texts({"Low", "High"}, "high"), ZQErrC_ok);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.fill_texts({}, "High"), ZQErrC_ok);
        QCOMPARE(box.count(), 0);
        QCOMPARE(spy.count(), 0);
    }

    void select_id_needs_an_exact_match()
    {
        ZQComboBoxQt box;
        box.fill(abc(), ZQId(1, 0, 0));
        QSignalSpy spy(&box, &ZQComboBoxQt::idSelected);
        // m_seq is 6 here and 5 in the table, so the current row stays where it was.
        box.select_id(ZQId(2, 6, 1));
        QCOMPARE(box.currentIndex(), 0);
        box.select_id(ZQId(2, 5, 1));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(spy.count(), 0);
    }

    void a_users_choice_is_reported_once()
    {
        QWidget form;
        QFormLayout* layout = new QFormLayout(&form);
        ZQComboBoxQt* boxp = new ZQComboBoxQt(&form);
        ZQComboBoxQt& box = *boxp;
        layout->addRow("&Assigned to:", boxp);
        box.fill(abc(), ZQId(1, 0, 0));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy spy(&box, &ZQComboBoxQt::idSelected);
        box.setFocus();
        // Down moves from row 0 to row 1, whose id is 2/5/1.
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(id_text(spy.at(0).at(0).value<ZQId>()), QString("2/5/1"));
        QVERIFY(zq_save_screen(&form, "combobox"));
    }

    void an_empty_box_has_id_zero()
    {
        ZQComboBoxQt box;
        QCOMPARE(id_text(box.current_id()), QString("0/0/0"));
        QCOMPARE(box.current_text(), std::string());
        box.add_item(ZQId(4, 0, 0), "x");
        QSignalSpy spy(&box, &ZQComboBoxQt::idSelected);
        // Unlike fill(), clear() reports the change, with the id of an empty box.
        box.clear();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(id_text(spy.at(0).at(0).value<ZQId>()), QString("0/0/0"));
    }
};

QTEST_MAIN(TestComboBoxQt)
#include "tst_comboboxqt.moc"
