/*
 * Checks the time zone dialog, which turns its three radio buttons, an offset field and a daylight
 * saving box into one integer code. The code is twice the offset in seconds, with its size one
 * larger for daylight saving. The dialog is shown without blocking, so a test works on it in a
 * straight line and reads the chosen code after each action. Closing it sends the final code
 * through a signal into a small record, and the test deletes the dialog at its end.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/qt/ZQTimezoneQt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// GMT+1 with daylight saving: a code that none of the choices gives by itself.
constexpr int OpenedWith = 7201;

struct Opened {
    // Becomes null by itself when the dialog is destroyed.
    QPointer<ZQTimezoneQt> dialog;
    int answer = -1;
    // Counted apart from the answer, so that a signal sent twice is noticed.
    int answers = 0;
};

void open(Opened& o, int zone = OpenedWith)
{
    o.dialog = new ZQTimezoneQt(zone, nullptr);
    // The handler keeps a reference to the record, so the record must outlive the dialog.
    QObject::connect(o.dialog, &ZQDialogQt::finished_closing, [&o](int result) {
        o.answer = result;
        ++o.answers;
    });
    o.dialog->show();
}

// Clicks on the indicator: a click beside a radio button's text misses it.
void tick(QAbstractButton* button)
{
    // The indicator sits at the left edge in a square about as high as the button, so half the
    // height serves for both coordinates.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() / 2, button->height() / 2));
}

template <class W>
W* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<W*>(QString::fromLatin1(name));
}

} // namespace

class TestTimezoneQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_timezoneqt")); }

    void typed_offset_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("shown");
        // 10 hours are 36000 seconds, doubled 72000. In the same way +5:30 is 19800 seconds and
        // gives 39600.
        QTest::newRow("10") << "10" << 72000 << "GMT+10 NODST";
        QTest::newRow("-5") << "-5" << -36000 << "GMT-05 NODST";
        QTest::newRow("+5:30") << "+5:30" << 39600 << "GMT+05:30 NODST";
        QTest::newRow("0") << "0" << 0 << "GMT NODST";
    }
    // Typing an offset ticks the other zone and reads it after "GMT".
    void typed_offset()
    {
        QFETCH(QString, typed);
        QFETCH(int, zone);
        QFETCH(QString, shown);
        Opened o;
        open(o);
        QVERIFY(child<QRadioButton>(o.dialog, "keepCurrentCheck")->isChecked());
        QCOMPARE(o.dialog->chosen_zone(), OpenedWith);
        // Typing alone must move the choice; no radio button is clicked in this test.
        QTest::keyClicks(child<QLineEdit>(o.dialog, "offsetField"), typed);
        QVERIFY(child<QRadioButton>(o.dialog, "otherZoneCheck")->isChecked());
        QVERIFY(!child<QRadioButton>(o.dialog, "keepCurrentCheck")->isChecked());
        QCOMPARE(o.dialog->chosen_zone(), zone);
        QCOMPARE(child<QLabel>(o.dialog, "zoneLabel")->text(), shown);
        if (typed == "10")
            zq_save_screen(o.dialog, "ZQTimezoneQt");
        QTest::mouseClick(child<QPushButton>(o.dialog, "okButton"), Qt::LeftButton);
        QCOMPARE(o.answers, 1);
        // The dialog's result is the code itself, so a negative result such as -36000 is a valid
        // zone.
        QCOMPARE(o.answer, zone);
        delete o.dialog;
    }

    // Daylight saving sets and clears the other zone's bit, and ticking it
    // alone chooses the other zone.
    void daylight_saving()
    {
        Opened o;
        open(o);
        QCheckBox* dst = child<QCheckBox>(o.dialog, "dstCheck");
        tick(dst);
        QVERIFY(child<QRadioButton>(o.dialog, "otherZoneCheck")->isChecked());
        // The other zone starts at offset 0 and does not take over the opening 7201, so daylight
        // saving alone gives 1.
        QCOMPARE(o.dialog->chosen_zone(), 1);
        QTest::keyClicks(child<QLineEdit>(o.dialog, "offsetField"), "-5");
        // Daylight saving moves a negative code away from zero: -5 hours is -36000, and with the
        // flag -36001, not -35999.
        QCOMPARE(o.dialog->chosen_zone(), -36001);
        QCOMPARE(child<QLabel>(o.dialog, "zoneLabel")->text(), QStringLiteral("GMT-05 DST"));
        tick(dst);
        QCOMPARE(o.dialog->chosen_zone(), -36000);
        tick(dst);
        QCOMPARE(o.dialog->chosen_zone(), -36001);
        delete o.dialog;
    }

    // The three choices: keep answers the opening code, local 90000, and
    // back to the other zone its offset again.
    void choices()
    {
        Opened o;
        open(o);
        QTest::keyClicks(child<QLineEdit>(o.dialog, "offsetField"), "3");
        // 3 hours are 10800 seconds, doubled 21600.
        QCOMPARE(o.dialog->chosen_zone(), 21600);
        tick(child<QRadioButton>(o.dialog, "localZoneCheck"));
        QCOMPARE(o.dialog->chosen_zone(), ZONE_LOCAL);
        QCOMPARE(child<QLabel>(o.dialog, "zoneLabel")->text(), QStringLiteral("Local Time"));
        tick(child<QRadioButton>(o.dialog, "keepCurrentCheck"));
        QCOMPARE(o.dialog->chosen_zone(), OpenedWith);
        tick(child<QRadioButton>(o.dialog, "otherZoneCheck"));
        // The typed offset survives the visits to the other two choices.
        QCOMPARE(o.dialog->chosen_zone(), 21600);
        delete o.dialog;
    }

    // Cancel answers the opening code whatever was chosen.
    void cancel_answers_opening_code()
    {
        Opened o;
        open(o);
        QLineEdit* offset = child<QLineEdit>(o.dialog, "offsetField");
        QTest::keyClicks(offset, "+8");
        // Shows that another zone really was chosen before Cancel: 8 hours, 28800 seconds,
        // doubled.
        QCOMPARE(o.dialog->chosen_zone(), 57600);
        QTest::mouseClick(child<QPushButton>(o.dialog, "cancelButton"), Qt::LeftButton);
        QCOMPARE(o.answers, 1);
        QCOMPARE(o.answer, OpenedWith);
        delete o.dialog;
    }
};

QTEST_MAIN(TestTimezoneQt)
#include "tst_timezoneqt.moc"
