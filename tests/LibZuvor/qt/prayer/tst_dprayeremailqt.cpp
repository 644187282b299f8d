/*
 * Drives the prayer e-mail dialog as a user would and checks what comes back from it: the return
 * code, the caller's recipient vector, the result sent on closing and the mailto link. Each test
 * fills a database opened afresh by init, hands a step to open and reads the captured values once
 * the dialog has closed. The link never reaches a real mail program, because a URL handler set for
 * the whole run puts it into m_mail. That recorder, the closing results and the id map are members
 * shared by the tests, so init empties them first.
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEmailQt.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

// The mail program's stand-in: keeps every link handed to the desktop.
class MailRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Has to stay a slot taking one QUrl, because QDesktopServices finds it by the name "record"
    // at run time; a rename would compile and still lose the links.
    void record(const QUrl& url) { urls << url; }
};

namespace {

ZQSelectListQt* email_list(QWidget* d)
{
    return d->findChild<ZQSelectListQt*>("emailList");
}

// Column 1 holds the name, as column 0 is the tick. The result is a copy, so it can be compared
// after the dialog has gone.
QStringList rows(ZQTreeWidgetQt* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(1);
    return names;
}

// A click on the row's tick, as the user ticks a person.
void tick_row(ZQTreeWidgetQt* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == name) {
            // visualRect gives viewport coordinates and an item view takes its mouse events on the
            // viewport, so the click goes there and not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(list->model()->index(i, 0)).center());
            return;
        }
    QFAIL(qPrintable("no row " + name));
}

} // namespace

class TestDPrayerEmail : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    MailRecorder m_mail;
    EditorClosings m_closings;
    // First name to person id in the current database. Lookups use operator[], so a name that was
    // not added yields 0 and not an error.
    std::map<QString, int> m_ids;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Ann, Bob and Dee have addresses, Cid has none; all of them without
    // addresses when asked.
    void add_people(bool addresses)
    {
        // The people are added out of alphabetical order, so the expected rows Ann, Bob, Dee
        // cannot come from the order of insertion.
        for (const char* name : {"Dee Young", "Ann Smith", "Cid Brown", "Bob Jones"}) {
            ZQDPerson* p = m_zuvor.add_person(name);
            QVERIFY(p);
            const QString first = QString(name).section(' ', 0, 0);
            if (addresses && first != "Cid")
                p->set_email(first.toLower().toStdString() + "@example.org");
            m_ids[first] = p->id();
        }
    }
    std::vector<int> ids_of(const QStringList& firstNames)
    {
        std::vector<int> ids;
        for (const QString& n : firstNames)
            ids.push_back(m_ids[n]);
        return ids;
    }
    [[nodiscard]] int open(std::vector<int>& recipients, const std::string& body,
                           std::function<void(ZQDPrayerEmailQt*)> step)
    {
        // The step is registered first, because open_dialog comes back only after the dialog has
        // closed; the callers read the captured values right after it. The leading 1 in the slot
        // string is the prefix that Qt's SLOT macro would add.
        when_modal<ZQDPrayerEmailQt>(step);
        return ZQDPrayerEmailQt::open_dialog(db(), "Prayer Point", body, &recipients,
                                             ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_dprayeremailqt"));
        // The handler is process-wide and holds a pointer to m_mail, so cleanupTestCase takes it
        // out again before this object is destroyed.
        QDesktopServices::setUrlHandler("mailto", &m_mail, "record");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("mailto"); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        // Qt Test runs init before each data row on the same object, so links, closing results and
        // ids of the previous row would still be here.
        m_mail.urls.clear();
        m_closings.results.clear();
        m_ids.clear();
    }
    void cleanup()
    {
        end_driving();
        // The error count is compared before the hooks are replaced and the error state is
        // cleared.
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // Only people with an address are listed, the caller's ticked; Ok keeps
    // the ticked ones and mails their addresses in list order.
    void ok_keeps_the_ticked_and_mails_them_data()
    {
        QTest::addColumn<bool>("addresses");
        QTest::addColumn<QStringList>("caller");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("to");
        const QStringList three{"Ann Smith", "Bob Jones", "Dee Young"};
        // The caller passes Dee, Ann while the rows show Ann first. Both the kept ids and the
        // addresses in the link follow the caller's order.
        QTest::newRow("two ticked, in the caller's order")
            << true << QStringList{"Dee", "Ann"} << "" << three << QStringList{"Dee", "Ann"}
            << "dee@example.org, ann@example.org";
        // A person ticked in the dialog goes after the caller's: Ann plus a click on Bob gives
        // Ann, Bob.
        QTest::newRow("one more ticked by the user") << true << QStringList{"Ann"} << "Bob Jones" << three
                                                     << QStringList{"Ann", "Bob"} << "ann@example.org, bob@example.org";
        QTest::newRow("a listed id without an address drops out")
            << true << QStringList{"Cid", "Bob"} << "" << three << QStringList{"Bob"} << "bob@example.org";
        QTest::newRow("nobody ticked: nothing sent") << true << QStringList() << "" << three << QStringList() << "";
        QTest::newRow("no address anywhere: an empty list")
            << false << QStringList{"Ann", "Cid"} << "" << QStringList() << QStringList() << "";
    }
    void ok_keeps_the_ticked_and_mails_them()
    {
        QFETCH(bool, addresses);
        QFETCH(QStringList, caller);
        QFETCH(QString, click);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, kept);
        QFETCH(QString, to);
        add_people(addresses);
        std::vector<int> recipients = ids_of(caller);
        QStringList shown;
        // Starts at -1, a count no list can have, so a step that never ran cannot pass for zero
        // ticks.
        int ticks = -1;
        QCOMPARE(open(recipients, "Healing for Tom",
                      [&](ZQDPrayerEmailQt* d) {
                          shown = rows(email_list(d));
                          ticks = email_list(d)->m_ticked.size();
                          if (!click.isEmpty())
                              tick_row(email_list(d), click);
                          ok(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(shown, listed);
        // The expected ticks are the caller's people who have an address: Cid and Bob give 1, and
        // Ann and Cid give 0 when addresses is false.
        QCOMPARE(ticks, int(std::count_if(caller.begin(), caller.end(),
                                          [&](const QString& n) { return addresses && n != "Cid"; })));
        QCOMPARE(recipients, ids_of(kept));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(m_mail.urls.size(), to.isEmpty() ? 0 : 1);
        // Without a link there is nothing to take apart, and front() on an empty list is not
        // allowed.
        if (to.isEmpty())
            return;
        const QUrl& link = m_mail.urls.front();
        QCOMPARE(link.scheme(), QString("mailto"));
        QCOMPARE(link.path(), to);
        const QUrlQuery query(link);
        // FullyDecoded undoes the percent-encoding, so the comparison is with the plain text,
        // spaces included.
        QCOMPARE(query.queryItemValue("Subject", QUrl::FullyDecoded), QString("Prayer Point"));
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), QString("Healing for Tom"));
    }

    // Cancel leaves the caller's list; the next opening ticks the same people.
    void cancel_leaves_the_list()
    {
        add_people(true);
        std::vector<int> recipients = ids_of({"Bob", "Cid"});
        const std::vector<int> before = recipients;
        // open_dialog returns ZQErrC_ok for a cancelled dialog too; the cancel shows in the
        // closing result, which is ZQErrC_okCancel.
        QCOMPARE(open(recipients, "Body",
                      [](ZQDPrayerEmailQt* d) {
                          tick_row(email_list(d), "Ann Smith");
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(recipients, before);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        QVERIFY(m_mail.urls.isEmpty());
        // The caller's vector still holds Bob and Cid here, but Cid has no row, so Bob alone comes
        // up ticked.
        std::vector<int> ticked;
        QCOMPARE(open(recipients, "Body",
                      [&](ZQDPrayerEmailQt* d) {
                          ticked = email_list(d)->m_ticked.ids();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(ticked, ids_of({"Bob"}));
    }

    // The body is data: what looks like more of the link stays in the body
    // and adds no recipient.
    void the_body_reaches_the_mail_program_whole_data()
    {
        QTest::addColumn<QString>("body");
        // Unescaped, the ampersand would begin a new query item and the # a fragment, cutting the
        // body to "Pray for Tom ".
        QTest::newRow("a header after an ampersand") << "Pray for Tom &bcc=x@y.z #1";
        QTest::newRow("a second query and lines") << "Line one?cc=a@b.c\r\nLine two & three; 100%";
    }
    void the_body_reaches_the_mail_program_whole()
    {
        QFETCH(QString, body);
        add_people(true);
        std::vector<int> recipients = ids_of({"Ann"});
        QCOMPARE(open(recipients, body.toStdString(), [](ZQDPrayerEmailQt* d) { ok(d); }), ZQErrC_ok);
        QCOMPARE(m_mail.urls.size(), 1);
        const QUrl& link = m_mail.urls.front();
        // Three checks cover the ways out of the body: no fragment, an unchanged recipient path,
        // and exactly the keys Subject and body, so neither a bcc nor a cc has become an item of
        // its own.
        QVERIFY(!link.hasFragment());
        QCOMPARE(link.path(), QString("ann@example.org"));
        const QUrlQuery query(link);
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body);
        QStringList keys;
        for (const auto& item : query.queryItems())
            keys << item.first;
        QCOMPARE(keys, QStringList({"Subject", "body"}));
    }

    void picture()
    {
        add_people(true);
        // These two come on top of the four from add_people and share one address; the long
        // surname makes the name column wide in the picture.
        for (const char* name : {"Eve Long-Surname-For-Width", "Fay Green"}) {
            ZQDPerson* p = m_zuvor.add_person(name);
            QVERIFY(p);
            p->set_email("someone@example.org");
        }
        std::vector<int> recipients = ids_of({"Ann", "Dee"});
        bool saved = false;
        QCOMPARE(open(recipients, "Body",
                      [&saved](ZQDPrayerEmailQt* d) {
                          saved = zq_save_screen(d, screen_name("prayer-email"));
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(saved);
    }
    // The string names the picture slot above, so a rename has to change both.
    void picture_at_125() { QCOMPARE(run_at_scale_125("picture"), 0); }
};

// MailRecorder and TestDPrayerEmail declare Q_OBJECT in this source file, so their moc output is
// included below and not built from a header.
QTEST_MAIN(TestDPrayerEmail)
#include "tst_dprayeremailqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
