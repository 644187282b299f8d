#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorQtPictures.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

const char* const g_allPictures[] = {
    ZuvorImageJournal,        ZuvorImagePerson,          ZuvorImageAddress,          ZuvorImagePlace,
    ZuvorImageObject,         ZuvorImageTodo,            ZuvorImageTodoComplete,     ZuvorImageTodoPending,
    ZuvorImageTodoOther,      ZuvorImageTodoOtherComplete, ZuvorImageTodoOtherPending, ZuvorImageAppointment,
    ZuvorImageAppointComplete, ZuvorImageAppointOther,   ZuvorImageAppointOtherComplete, ZuvorImageTimeAvail,
    ZuvorImageTimePlanned,    ZuvorImageTimePredicted,   ZuvorImageTimeSpent,        ZuvorImageDoPlanning,
    ZuvorImageCalculate,      ZuvorImageTick,            ZuvorImageEmpty,            ZuvorImageBaselineGood,
    ZuvorImageBaselineMarg,   ZuvorImageBaselinePoor,    ZuvorImageBaselineProg,     ZuvorImageZuvorAlert,
    ZuvorImageZuvorWarning,   ZuvorImageZuvorDue,        ZuvorImageZuvorNoAlert,     ZuvorImageProjectAlert,
    ZuvorImageProjectWarning, ZuvorImageProjectDue,      ZuvorImageProjectNoAlert,
};

} // namespace

class TestZuvorQtData : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the engine's variant can change only while no zuvor exists.
    void mode_table_data();
    void mode_table();
    void another_variant_than_the_zuvors_is_refused();
    void every_picture_loads();
    void icon_by_name_data();
    void icon_by_name();
    void kind_icon_data();
    void kind_icon();
    void pages_get_the_same_names_data();
    void pages_get_the_same_names();
    void entry_icon_data();
    void entry_icon();
    void grouping_entry_by_calculated_and_entered_kind();
    void entry_colour_data();
    void entry_colour();
    void text_colour_data();
    void text_colour();
    void instance_names_the_last_loaded();
    void users_and_dump();
};

void TestZuvorQtData::mode_table_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("variant");
    QTest::newRow("project") << 1 << "ZQTarvelProject" << ".zqp" << ":///images/original/ZQTarvelProject.png" << 1;
    QTest::newRow("notes") << 2 << "ZQTarvelNotes" << ".zqn" << ":///images/original/ZQTarvelNotes.png" << 2;
    QTest::newRow("other value") << 7 << "VEDariruZozod" << ".zqd" << ":///images/original/VEDariruZozod.png" << 0;
    QTest::newRow("negative") << -1 << "VEDariruZozod" << ".zqd" << ":///images/original/VEDariruZozod.png" << 0;
    // Last, so that the later tests' zuvors are of this variant.
    QTest::newRow("zuvor") << 0 << "VEDariruZozod" << ".zqd" << ":///images/original/VEDariruZozod.png" << 0;
}

void TestZuvorQtData::mode_table()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, picture);
    QFETCH(int, variant);
    ZuvorQtData data(mode);
    QCOMPARE(data.mode(), mode);
    QCOMPARE(qs(data.app_name()), name);
    QCOMPARE(qs(data.file_extension()), extension);
    QCOMPARE(qs(data.app_picture()), picture);
    QCOMPARE(Zuvor::application_variant(), variant);
    QVERIFY(QFile::exists(picture));
    QVERIFY(!QIcon(picture).pixmap(32, 32).isNull());
}

void TestZuvorQtData::another_variant_than_the_zuvors_is_refused()
{
    ZuvorQtData data(0);
    Zuvor zuvor;
    {
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([] { ZuvorQtData project(1); }) != 0);
    }
    QCOMPARE(ZuvorQtData::instance(), &data);
    QCOMPARE(Zuvor::application_variant(), 0);
    // Other values read as the zuvor, which the engine has already.
    ZuvorQtData other(5);
    QCOMPARE(ZuvorQtData::instance(), &other);
}

void TestZuvorQtData::every_picture_loads()
{
    ZuvorQtData data(0);
    const QIcon& empty = data.icon_by_name(ZuvorImageEmpty);
    QVERIFY(!empty.isNull());
    for (const char* name : g_allPictures) {
        // The names resolve as written, and written with the slash after the colon.
        QVERIFY2(QFile::exists(name), name);
        QVERIFY2(QFile::exists(QString(name).replace(QRegularExpression("^:/*"), ":/")), name);
        const QIcon& icon = data.icon_by_name(name);
        QVERIFY2(!icon.pixmap(16, 16).isNull(), name);
        if (std::string(name) != ZuvorImageEmpty)
            QVERIFY2(!same_icon(icon, empty), name);
    }
    // A sheet of every picture beside its name, to be looked at.
    QListWidget sheet;
    sheet.setViewMode(QListView::ListMode);
    sheet.setFlow(QListView::TopToBottom);
    sheet.setWrapping(true);
    sheet.setIconSize(QSize(32, 32));
    for (const char* name : g_allPictures)
        sheet.addItem(new QListWidgetItem(data.icon_by_name(name), QString(name).section('/', -1)));
    for (const QString& picture : {QString::fromStdString(data.app_picture()), QString(":///images/original/ZQTarvelProject.png"),
                                   QString(":///images/original/ZQTarvelNotes.png")})
        sheet.addItem(new QListWidgetItem(QIcon(picture), picture.section('/', -1)));
    sheet.resize(900, 520);
    sheet.show();
    QVERIFY(save_screen(&sheet, "zuvor_pictures"));
}

void TestZuvorQtData::icon_by_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::newRow("exact") << ":images/16/Tick.png" << ":images/16/Tick.png";
    QTest::newRow("exact, the toolkit's prefix") << ":/LibGui/images/16/Place.png" << ":/LibGui/images/16/Place.png";
    QTest::newRow("exact, notification") << ":images/32/ProjectDueW.png" << ":images/32/ProjectDueW.png";
    QTest::newRow("empty") << "" << ":images/16/Empty.png";
    QTest::newRow("bare file name") << "Tick.png" << ":images/16/Empty.png";
    QTest::newRow("slash after the colon") << ":/images/16/Tick.png" << ":images/16/Empty.png";
    QTest::newRow("toolkit's without its slash") << ":LibGui/images/16/Place.png" << ":images/16/Empty.png";
    QTest::newRow("other case") << ":images/16/tick.png" << ":images/16/Empty.png";
    QTest::newRow("window picture") << ":///images/original/VEDariruZozod.png" << ":images/16/Empty.png";
}

void TestZuvorQtData::icon_by_name()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    ZuvorQtData data(0);
    QVERIFY(same_icon(data.icon_by_name(name.toStdString()), data.icon_by_name(icon.toStdString())));
    if (name != icon)
        QVERIFY(same_icon(data.icon_by_name(name.toStdString()), data.icon_by_name(ZuvorImageEmpty)));
}

void TestZuvorQtData::kind_icon_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("icon");
    QTest::newRow("appointment") << 'A' << ":images/16/Appointment.png";
    QTest::newRow("address") << 'D' << ":images/16/Address.png";
    QTest::newRow("journal") << 'J' << ":images/16/Journal.png";
    QTest::newRow("place") << 'L' << ":/LibGui/images/16/Place.png";
    QTest::newRow("grouping") << 'O' << ":/LibGui/images/16/Object.png";
    QTest::newRow("person") << 'P' << ":images/16/Person.png";
    QTest::newRow("task") << 'T' << ":images/16/Todo.png";
    QTest::newRow("lower case") << 't' << ":images/16/Empty.png";
    QTest::newRow("time letter") << 'p' << ":images/16/Empty.png";
}

void TestZuvorQtData::kind_icon()
{
    QFETCH(char, letter);
    QFETCH(QString, icon);
    ZuvorQtData data(0);
    QVERIFY(same_icon(data.kind_icon(letter), data.icon_by_name(icon.toStdString())));
}

void TestZuvorQtData::pages_get_the_same_names_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("image");
    QTest::newRow("grouping") << 'O' << ":/LibGui/images/16/Object.png";
    QTest::newRow("journal") << 'J' << ":images/16/Journal.png";
    QTest::newRow("person") << 'P' << ":images/16/Person.png";
    QTest::newRow("address") << 'D' << ":images/16/Address.png";
    QTest::newRow("place") << 'L' << ":/LibGui/images/16/Place.png";
    QTest::newRow("task") << 'T' << ":images/16/Todo.png";
    QTest::newRow("appointment") << 'A' << ":images/16/Appointment.png";
    QTest::newRow("spent") << 's' << ":images/16/TimeSpent.png";
    QTest::newRow("available") << 'a' << ":images/16/TimeAvail.png";
    QTest::newRow("planned") << 'p' << ":images/16/TimePlanned.png";
    QTest::newRow("predicted") << 'r' << ":images/16/TimePredicted.png";
}

// The engine's pages name what the widgets show.
void TestZuvorQtData::pages_get_the_same_names()
{
    QFETCH(char, letter);
    QFETCH(QString, image);
    ZuvorQtData data(0);
    QCOMPARE(qs(ZuvorDisplay::kind_image(letter)), image);
}

void TestZuvorQtData::entry_icon_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("startable");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("icon");
    QTest::newRow("journal") << 'J' << true << false << true << false << false << ":images/16/Journal.png";
    QTest::newRow("person") << 'P' << true << false << true << false << false << ":images/16/Person.png";
    QTest::newRow("address") << 'D' << false << false << true << false << false << ":images/16/Address.png";
    QTest::newRow("place") << 'L' << true << false << true << false << false << ":/LibGui/images/16/Place.png";
    QTest::newRow("grouping") << 'O' << true << false << true << false << false << ":/LibGui/images/16/Object.png";
    QTest::newRow("appointment, plain") << 'A' << false << true << true << true << false
                                        << ":images/16/Appointment.png";
    QTest::newRow("appointment of the user") << 'A' << true << false << true << false << false
                                             << ":images/16/Appointment.png";
    QTest::newRow("appointment, complete") << 'A' << true << true << true << false << false
                                           << ":images/16/AppointComplete.png";
    QTest::newRow("appointment of someone else") << 'A' << false << false << true << false << false
                                                 << ":images/16/AppointOther.png";
    QTest::newRow("appointment of someone else, complete") << 'A' << false << true << true << false << false
                                                           << ":images/16/AppointOtherComplete.png";
    QTest::newRow("task, plain") << 'T' << false << true << false << true << true << ":images/16/Todo.png";
    QTest::newRow("task of the user") << 'T' << true << false << true << false << false << ":images/16/Todo.png";
    QTest::newRow("task, complete beats pending") << 'T' << true << true << false << false << true
                                                  << ":images/16/TodoComplete.png";
    QTest::newRow("task, cannot start") << 'T' << true << false << false << false << false
                                        << ":images/16/TodoPending.png";
    QTest::newRow("task, shown as pending") << 'T' << true << false << true << false << true
                                            << ":images/16/TodoPending.png";
    QTest::newRow("task of someone else") << 'T' << false << false << true << false << false
                                          << ":images/16/TodoOther.png";
    QTest::newRow("task of someone else, complete") << 'T' << false << true << false << false << true
                                                    << ":images/16/TodoOtherComplete.png";
    QTest::newRow("task of someone else, cannot start") << 'T' << false << false << false << false << false
                                                        << ":images/16/TodoOtherPending.png";
    QTest::newRow("task of someone else, shown as pending") << 'T' << false << false << true << false << true
                                                            << ":images/16/TodoOtherPending.png";
}

void TestZuvorQtData::entry_icon()
{
    QFETCH(char, kind);
    QFETCH(bool, own);
    QFETCH(bool, complete);
    QFETCH(bool, startable);
    QFETCH(bool, plain);
    QFETCH(bool, pending);
    QFETCH(QString, icon);
    ScreenTestZuvor t(false);
    ZuvorQtData data(0);
    ZuvorEntry* e = t.entry("Entry", kind, nullptr, (own ? t.ann : t.bob)->id());
    if (complete)
        ScreenTestZuvor::complete(*e);
    if (!startable)
        e->start_pair().calc = day2026(7, 1);
    QCOMPARE(e->is_startable(), startable && !complete);
    QVERIFY(same_icon(data.entry_icon(*e,
                                      EntryIcon::Calculated | zq_flag_if(plain, EntryIcon::Plain) |
                                          zq_flag_if(pending, EntryIcon::Pending),
                                      t.ann->id()),
                      data.icon_by_name(icon.toStdString())));
}

void TestZuvorQtData::grouping_entry_by_calculated_and_entered_kind()
{
    ScreenTestZuvor t(false);
    ZuvorQtData data(0);
    ZuvorEntry* group = t.entry("Group", ZQKindObject);
    t.task("First", t.bob, group);
    ZuvorEntry* mine = t.task("Second", t.bob, group);
    QVERIFY(t.recalculate());
    const QIcon& object = data.icon_by_name(ZuvorImageObject);
    QVERIFY(same_icon(data.entry_icon(*group, ZQFlags<EntryIcon>(), t.ann->id()), object));
    QVERIFY(
        same_icon(data.entry_icon(*group, EntryIcon::Calculated, t.ann->id()), data.icon_by_name(ZuvorImageTodoOther)));
    // A child of the user's makes the group the user's.
    mine->person_pair().calc = t.ann->id();
    QVERIFY(same_icon(data.entry_icon(*group, EntryIcon::Calculated, t.ann->id()), data.icon_by_name(ZuvorImageTodo)));
    QVERIFY(same_icon(data.entry_icon(*group, EntryIcon::Calculated | EntryIcon::Plain, t.ann->id()),
                      data.icon_by_name(ZuvorImageTodo)));
}

void TestZuvorQtData::entry_colour_data()
{
    QTest::addColumn<int>("alert");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("shade");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("no alert") << 0 << false << false << QColor(255, 255, 255);
    QTest::newRow("pale yellow, 90 percent blue") << 1 << false << false << QColor(255, 255, 229);
    QTest::newRow("yellow, 70 percent blue") << 2 << false << false << QColor(255, 255, 178);
    QTest::newRow("orange") << 3 << false << false << QColor(255, 191, 102);
    QTest::newRow("red") << 4 << false << false << QColor(255, 127, 127);
    QTest::newRow("complete, shaded") << 4 << true << true << QColor(204, 204, 204);
    QTest::newRow("complete, not shaded") << 4 << true << false << QColor(255, 127, 127);
}

void TestZuvorQtData::entry_colour()
{
    QFETCH(int, alert);
    QFETCH(bool, complete);
    QFETCH(bool, shade);
    QFETCH(QColor, colour);
    ScreenTestZuvor t(false);
    ZuvorEntry* e = t.task("Task", t.ann);
    e->set_alert_state(alert, false);
    if (complete)
        ScreenTestZuvor::complete(*e);
    const QColor got = ZuvorQtData::entry_colour(*e, shade, ZQDateSlot());
    QCOMPARE(got, colour);
    QCOMPARE(got.alpha(), 255);
}

void TestZuvorQtData::text_colour_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("red") << QColor(255, 127, 127) << QColor(0, 0, 0);
    QTest::newRow("grey of cut entries") << QColor(153, 153, 153) << QColor(0, 0, 0);
    QTest::newRow("dark blue") << QColor(20, 30, 120) << QColor(255, 255, 255);
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(255, 255, 255);
    // Green above 75 percent always takes black.
    QTest::newRow("bright green") << QColor(0, 200, 0) << QColor(0, 0, 0);
    // 58 + 29 + 62 percent in whole numbers: just under the line.
    QTest::newRow("just dark") << QColor(150, 75, 160) << QColor(255, 255, 255);
    QTest::newRow("translucent background") << QColor(0, 0, 0, 10) << QColor(255, 255, 255);
}

void TestZuvorQtData::text_colour()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    const QColor got = zq_text_colour_for(background);
    QCOMPARE(got, text);
    QCOMPARE(got.alpha(), 255);
}

void TestZuvorQtData::instance_names_the_last_loaded()
{
    auto first = std::make_unique<ZuvorQtData>(0);
    QCOMPARE(ZuvorQtData::instance(), first.get());
    {
        ZuvorQtData second(0);
        QCOMPARE(ZuvorQtData::instance(), &second);
        QVERIFY(first->load_icons() == ZQErrC_ok);
        QCOMPARE(ZuvorQtData::instance(), first.get());
        QVERIFY(second.load_icons() == ZQErrC_ok);
    }
    // The last loaded is gone: nobody is named, and an older one does not come back.
    QCOMPARE(ZuvorQtData::instance(), static_cast<ZuvorQtData*>(nullptr));
    QVERIFY(first->load_icons() == ZQErrC_ok);
    QCOMPARE(ZuvorQtData::instance(), first.get());
    first.reset();
    QCOMPARE(ZuvorQtData::instance(), static_cast<ZuvorQtData*>(nullptr));
}

void TestZuvorQtData::users_and_dump()
{
    ZuvorQtData data(0);
    QCOMPARE(data.user(), -1);
    QCOMPARE(data.startup_user(), std::string());
    data.set_startup_user("Ann");
    data.set_user(12);
    std::ostringstream out;
    data.dump(out, 0);
    const QString text = qs(out.str());
    QVERIFY2(text.startsWith("ZuvorQtData"), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("\\bmode:\\s+0\\n")), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("\\bstartupUser:\\s+Ann\\n")), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("\\buser:\\s+12\\n")), qPrintable(text));
    // The pictures are not dumped.
    QCOMPARE(text.count('\n'), 4);
    // Loading again forgets the user, not the name to start as.
    QVERIFY(data.load_icons() == ZQErrC_ok);
    QCOMPARE(data.user(), -1);
    QCOMPARE(data.startup_user(), std::string("Ann"));
}

QTEST_MAIN(TestZuvorQtData)
#include "tst_zuvorqtdata.moc"
