/*
 * Operates the location dialog the way a form would: a small receiver widget owns the dialog, and
 * its slot collects the text that is answered. The modal tests first register a step for the
 * dialog, then call select_location, and afterwards check what the step and the receiver gathered.
 * That order matters, because the call does not return until the step has pressed a button. The
 * dump and picture tests construct the dialog directly and involve no receiver.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQLocationQt.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

// The asking form field: keeps every text it is given.
class Receiver : public QWidget
{
    Q_OBJECT
public:
    QStringList texts;
public Q_SLOTS:
    void located(const QString& text) { texts << text; }
};

namespace {

void type_into(QLineEdit* field, const QString& text)
{
    // Selecting everything and pressing Backspace empties the field, so an empty text leaves it
    // blank instead of keeping the old value.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

ZQGeoPoint point(double lat, double lon, double alt)
{
    ZQGeoPoint p;
    p.set_latitude(lat);
    p.set_longitude(lon);
    p.set_altitude(alt);
    return p;
}

} // namespace

class TestLocationQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase() { QVERIFY(test_install_settings_store("tst_locationqt") != nullptr); }

    void a_new_point_shows_zeros()
    {
        Receiver receiver;
        QStringList shown;
        // The step runs while select_location is still waiting, so the local list can be captured
        // by reference.
        zq_when_modal_shown<ZQLocationQt>([&shown](ZQLocationQt* dialog) {
            shown << dialog->lat_field()->text() << dialog->lon_field()->text() << dialog->alt_field()->text();
            QTest::mouseClick(zq_bar_button(dialog, "Cancel"), Qt::LeftButton);
        });
        // The leading 1 is what Qt's SLOT() macro puts before a signature; string-based
        // connections expect it.
        QCOMPARE(ZQLocationQt::select_location(ZQSlotQt(&receiver, "1located( const QString& )"), ZQGeoPoint(),
                                               &receiver),
                 int(ZQErrC_ok));
        QCOMPARE(shown, QStringList({"0.000000", "0.000000", "0.000000"}));
        // Cancel reports the blank point it started with.
        QCOMPARE(receiver.texts, QStringList({""}));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("wantLat");
        QTest::addColumn<double>("wantLon");
        QTest::addColumn<double>("wantAlt");
        // The opening point is 51.5, -0.125, 35.
        QTest::newRow("ok, edited") << "48.25" << "11.5" << "520" << "Ok" << 48.25 << 11.5 << 520.0;
        // An empty latitude tells the step to type nothing, so the opening values themselves must
        // come back.
        QTest::newRow("ok, untouched") << "" << "" << "" << "Ok" << 51.5 << -0.125 << 35.0;
        // The "-" stands for a field left blank, because the step turns it into an empty string.
        // Words and a blank field alike are read as 0.
        QTest::newRow("ok, not numbers") << "north" << "-" << "high" << "Ok" << 0.0 << 0.0 << 0.0;
        QTest::newRow("cancel after editing") << "48.25" << "11.5" << "520" << "Cancel" << 51.5 << -0.125 << 35.0;
    }
    void answers()
    {
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        QFETCH(QString, alt);
        QFETCH(QString, button);
        QFETCH(double, wantLat);
        QFETCH(double, wantLon);
        QFETCH(double, wantAlt);
        Receiver receiver;
        QStringList shown;
        zq_when_modal_shown<ZQLocationQt>([&](ZQLocationQt* dialog) {
            shown << dialog->lat_field()->text() << dialog->lon_field()->text() << dialog->alt_field()->text();
            // Latitude alone decides whether anything is typed: a row that fills only the
            // longitude or altitude would leave all three fields untouched.
            if (!lat.isEmpty()) {
                type_into(dialog->lat_field(), lat == "-" ? QString() : lat);
                type_into(dialog->lon_field(), lon == "-" ? QString() : lon);
                type_into(dialog->alt_field(), alt == "-" ? QString() : alt);
            }
            QTest::mouseClick(zq_bar_button(dialog, button), Qt::LeftButton);
        });
        QCOMPARE(ZQLocationQt::select_location(ZQSlotQt(&receiver, "1located( const QString& )"),
                                               point(51.5, -0.125, 35), &receiver),
                 int(ZQErrC_ok));
        // The fields were read before any typing, so every row sees the opening point here,
        // written with six decimals: -0.125 shows as -0.125000.
        QCOMPARE(shown, QStringList({"51.500000", "-0.125000", "35.000000"}));
        // The expected text comes from to_text as well, so this checks which point was answered
        // and not how a point is written.
        QCOMPARE(receiver.texts, QStringList({qs(point(wantLat, wantLon, wantAlt).to_text())}));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void a_slot_that_cannot_connect_opens_nothing()
    {
        Receiver receiver;
        // Closes a dialog that should not have come up, so a fault fails instead of hanging.
        auto opened = std::make_shared<bool>(false);
        // The step shares ownership of the flag, so it can still write to it if it runs after this
        // function has returned.
        zq_when_modal_shown<ZQLocationQt>([opened](ZQLocationQt* dialog) {
            *opened = true;
            dialog->cancel_pressed();
        }, 20);
        const int status = ZQLocationQt::select_location(ZQSlotQt(&receiver, "1no_such_slot( const QString& )"),
                                                         ZQGeoPoint(), &receiver);
        QVERIFY(error_is_failure(status));
        // The error object is shared by the whole process, so it is emptied before later tests
        // run.
        ZQError::instance()->clear();
        QVERIFY(!*opened);
        // Objects given to deleteLater stay among their parent's children until this event is
        // delivered, and would be counted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(receiver.findChildren<ZQLocationQt*>().size(), 0);
    }

    void dump_holds_both_points()
    {
        ZQLocationQt dialog;
        dialog.set_location(point(1.5, 2.5, 0));
        std::ostringstream out;
        dialog.dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY(text.startsWith("ZQLocationQt"));
        QVERIFY(text.indexOf("location") < text.indexOf("original"));
        QVERIFY(text.contains("Base Class"));
    }

    void picture()
    {
        ZQLocationQt dialog;
        QCOMPARE(dialog.size(), QSize(269, 206));
        dialog.set_location(point(51.477928, -0.001545, 46));
        dialog.show();
        QCOMPARE(dialog.do_update_display(), int(ZQErrC_ok));
        QVERIFY(zq_save_screen(&dialog, "location_dialog"));
    }
};

QTEST_MAIN(TestLocationQt)
#include "tst_locationqt.moc"
