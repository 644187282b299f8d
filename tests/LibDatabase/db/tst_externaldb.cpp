/*
 * Checks what a link to an external database copy stores and decides: its merge records, its text
 * form, whether the copy holds new data and whether it may be written. Small helpers build times,
 * turn a link into text and back, and join the merge hosts into one string, so many results are
 * compared as plain strings. Qt Test runs initTestCase first, then init before each test function
 * and data row; a slot ending in _data supplies the rows for the slot it is named after. The tests
 * share the home, the settings store and the global error state.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibComms/cloud/ZQGCloudFile.h"
#include "LibComms/cloud/ZQLocalFile.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/param/ZQParam.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A negative offset lies in the past: -8 * 86400 gives the moment eight days ago. Needed where the
// tested rule compares with the present.
ZQDate seconds_from_now(std::int64_t seconds)
{
    ZQDate d = date_now();
    d.add(0, seconds, 0);
    return d;
}

// Takes seconds since the epoch, so at(1772445601) is exactly one second after at(1772445600) and
// comparisons can be tested right at their limit.
ZQDate at(std::int64_t t)
{
    ZQDate d;
    d.set_from_time_t(t, 0);
    return d;
}

std::string text_of(const ZQObject& object)
{
    std::string text;
    // A failure leaves a text no expected one equals.
    (void)zq_object_to_text(object, text, 0);
    return text;
}

// The reader hands back a raw pointer that has to be freed here. An object of another type fails
// the cast, is deleted and gives a null result; a link passes to the caller. The status is stored
// before the cast, so it is available even when the result is null.
std::unique_ptr<ZQExternalDB> read_link(const std::string& text, int* status = nullptr)
{
    ZQObject* object = nullptr;
    const int s = zq_read_new_object_text(text, object, 0);
    if (status)
        *status = s;
    ZQExternalDB* link = dynamic_cast<ZQExternalDB*>(object);
    if (!link)
        delete object;
    return std::unique_ptr<ZQExternalDB>(link);
}

// Keeps the order of the list: hosts six and recent give "six|recent". A null entry shows as "-".
std::string hosts_of(const ZQExternalDB& link)
{
    std::string out;
    for (const ZQExternalDBMerge* m : link.merges())
        out += (out.empty() ? "" : "|") + (m ? m->m_host : std::string("-"));
    return out;
}

} // namespace

class TestExternalDB : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        ZQParam* store = test_install_settings_store("tst_externaldb");
        QVERIFY(store);
        QCOMPARE(store->set_system("Hostname", "alpha"), ZQErrC_ok);
    }
    void init() { ZQError::instance()->clear(); }

    // Only merge records with a host and a valid time from the last week are kept.
    void merges_are_pruned()
    {
        // Six records go in and four must go: an empty host, an unset time, the endless time and
        // one eight days old. Six days and one minute are inside the limit.
        ZQExternalDB link('l', "data.zqd");
        link.record_merge(seconds_from_now(-60), "");
        link.record_merge(ZQDate(), "unset");
        link.record_merge(ZQDate::END_OF_TIME, "endless");
        link.record_merge(seconds_from_now(-8 * 86400), "eight");
        link.record_merge(seconds_from_now(-6 * 86400), "six");
        link.record_merge(seconds_from_now(-60), "recent");
        // Recording alone prunes nothing. The count must be taken before text_of, since writing
        // the text also drops the records from the link itself.
        QCOMPARE(link.merges().count(), 6);
        const std::string text = text_of(link);
        QCOMPARE(qs(hosts_of(link)), QString("six|recent"));
        QVERIFY(text.find("!host!six") != std::string::npos);
        QVERIFY(text.find("eight") == std::string::npos);

        std::unique_ptr<ZQExternalDB> back = read_link(text);
        QVERIFY(back);
        QCOMPARE(qs(hosts_of(*back)), QString("six|recent"));
        QCOMPARE(qs(text_of(*back)), qs(text));

        // Reading prunes too: a record that aged past the week since it was written goes.
        std::ostringstream old;
        // This text is put together by hand because text_of would already have dropped the old
        // record. The type 108 is the character code of 'l'.
        old << seconds_from_now(-8 * 86400);
        const std::string stale = "{ZQExternalDB\n!dbType!108\n!manual!0\n!fileName!data.zqd\n"
                                  "@merge\n{ZQExternalDBMerge\n!host!old\n!write!" +
                                  old.str() + "\n}\n}\n";
        std::unique_ptr<ZQExternalDB> aged = read_link(stale);
        QVERIFY(aged);
        QCOMPARE(aged->merges().count(), 0);
        QCOMPARE(qs(aged->file_name()), QString("data.zqd"));
    }

    void stored_form()
    {
        ZQExternalDB link('g', "data.zqd");
        link.set_manual(true);
        link.set_last_push_time(at(1772445600));
        // A recent time is needed here, as an older record would be pruned on writing and hosts_of
        // would come back empty.
        link.record_merge(seconds_from_now(-60), "beta");
        const std::string text = text_of(link);
        std::unique_ptr<ZQExternalDB> back = read_link(text);
        QVERIFY(back);
        QCOMPARE(back->m_dbType, int('g'));
        QVERIFY(back->manual());
        QCOMPARE(qs(back->file_name()), QString("data.zqd"));
        QVERIFY(back->last_push_time() == at(1772445600));
        QVERIFY(!back->last_replace_time().is_valid());
        QCOMPARE(qs(hosts_of(*back)), QString("beta"));
        QCOMPARE(qs(text_of(*back)), qs(text));
        // A default link from the registry reads the kind and gets its cloud file.
        QCOMPARE(back->cloud_instance().file_type(), int('g'));
        QVERIFY(dynamic_cast<const ZQGCloudFile*>(back->cloud_instance().cloud_file()));
        QCOMPARE(qs(back->cloud_instance().cloud_file()->file_name()), QString("data.zqd"));

        // Keys in order; an empty name leaves its line out.
        ZQExternalDB nameless('l', "");
        const QString plain = qs(text_of(nameless));
        // Both times are matched by wildcards, which stop at the line end, so the pattern still
        // fixes the order and number of lines. With no records there is no @merge line either.
        QVERIFY2(QRegularExpression("^\\{ZQExternalDB\\n!dbType!108\\n!manual!0\\n!lastSyncTime!.*\\n!repTime!.*\\n\\}\\n$")
                     .match(plain)
                     .hasMatch(),
                 qPrintable(plain));
        QVERIFY(qs(text).indexOf("!dbType!103\n!manual!1\n!fileName!data.zqd\n") > 0);
    }

    void merge_holds_only_merge_records()
    {
        const std::string text = "{ZQExternalDB\n!dbType!108\n!manual!0\n!fileName!data.zqd\n"
                                 "@merge\n{ZQCFile\n!f!data.zqd\n!h!beta\n}\n}\n";
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // The failure may arrive as a thrown code or as a returned status. If the reader throws,
        // status keeps its starting value ZQErrC_ok, so both are checked.
        const int thrown = zq_caught_code([&] { read_link(text, &status); });
        QVERIFY(error_is_failure(thrown) || error_is_failure(status));
        QVERIFY2(capture.text().find("Object read failed.") != std::string::npos, capture.text().c_str());
    }

    void has_new_data_data()
    {
        QTest::addColumn<ZQDate>("copyWrite");
        QTest::addColumn<ZQDate>("lastPush");
        QTest::addColumn<ZQDate>("merged");
        QTest::addColumn<bool>("news");
        const ZQDate t = at(1772445600);
        const ZQDate later = at(1772445601);
        const ZQDate earlier = at(1772445599);
        // A write equal to our last push is no news, even with no merge record for the host; the
        // same write with no push recorded counts as new in "host never merged".
        QTest::newRow("our own push, no merge record") << t << t << ZQDate() << false;
        QTest::newRow("our own push, merged earlier") << t << t << earlier << false;
        QTest::newRow("unset write") << ZQDate() << ZQDate() << ZQDate() << false;
        QTest::newRow("end-of-time write") << ZQDate::END_OF_TIME << t << ZQDate() << false;
        QTest::newRow("host never merged") << t << ZQDate() << ZQDate() << true;
        // Once a host has a record, a write must be strictly later to be news: with a merge at
        // 1772445600, a write at 1772445601 counts, while 1772445600 and 1772445599 do not.
        QTest::newRow("later than the merge") << later << earlier << t << true;
        QTest::newRow("the merged write again") << t << earlier << t << false;
        QTest::newRow("older than the merge") << earlier << ZQDate() << t << false;
    }
    void has_new_data()
    {
        QFETCH(ZQDate, copyWrite);
        QFETCH(ZQDate, lastPush);
        QFETCH(ZQDate, merged);
        QFETCH(bool, news);
        ZQExternalDB link('l', "data.zqd");
        // A record of another host, 600 seconds before the time t of the rows. It must not stand
        // in for beta when beta has none.
        link.record_merge(at(1772445000), "gamma");
        if (merged.is_valid())
            link.record_merge(merged, "beta");
        QCOMPARE(link.has_new_data(copyWrite, lastPush, "beta"), news);
    }

    void is_after_last_sync_data()
    {
        QTest::addColumn<int>("pushOffset"); // 0: no push
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("timeOffset");
        QTest::addColumn<bool>("after");
        // The time must lie after both the push and the replacement. The replacement happens as
        // the test runs, so -50 is later than the push at -100 but too early for the replacement.
        QTest::newRow("after both") << -100 << true << 100 << true;
        QTest::newRow("between push and replace") << -100 << true << -50 << false;
        // If either event is unset the answer is false, however late the time.
        QTest::newRow("never replaced") << -100 << false << 100 << false;
        QTest::newRow("never pushed") << 0 << true << 100 << false;
        QTest::newRow("neither") << 0 << false << 100 << false;
    }
    void is_after_last_sync()
    {
        QFETCH(int, pushOffset);
        QFETCH(bool, replaced);
        QFETCH(int, timeOffset);
        QFETCH(bool, after);
        ZQExternalDB link('l', "data.zqd");
        if (pushOffset)
            link.set_last_push_time(seconds_from_now(pushOffset));
        if (replaced)
            link.mark_replaced();
        QCOMPARE(link.is_after_last_sync(seconds_from_now(timeOffset)), after);
        QVERIFY(!link.is_after_last_sync(ZQDate()));
        QVERIFY(!link.is_after_last_sync(ZQDate::END_OF_TIME));
    }

    void merge_records_one_per_host()
    {
        ZQExternalDB link('l', "data.zqd");
        QVERIFY(link.merged_write_time("beta") == ZQDate::END_OF_TIME);
        link.record_merge(at(100000), "beta");
        link.record_merge(at(200000), "gamma");
        link.record_merge(at(300000), "beta");
        // The second beta record updates the first in its place, so beta stays ahead of gamma.
        QCOMPARE(qs(hosts_of(link)), QString("beta|gamma"));
        QVERIFY(link.merged_write_time("beta") == at(300000));
        // Host names are compared with case, and an unknown host gives END_OF_TIME.
        QVERIFY(link.merged_write_time("Beta") == ZQDate::END_OF_TIME);
    }

    void file_name_follows_for_cloud_kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("shared folder keeps its name") << int('l') << "data.zqd";
        QTest::newRow("cloud drive follows") << int('g') << "renamed.zqd";
        QTest::newRow("synchronised folder follows") << int('i') << "renamed.zqd";
    }
    void file_name_follows_for_cloud_kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        ZQExternalDB link(kind, "data.zqd");
        link.follow_file_name("renamed.zqd");
        QCOMPARE(qs(link.file_name()), name);
        if (const ZQCloudFile* file = link.cloud_instance().cloud_file())
            QCOMPARE(qs(file->file_name()), name);
    }

    void a_copy_has_no_cloud_file()
    {
        ZQExternalDB link('l', "data.zqd");
        link.record_merge(seconds_from_now(-60), "beta");
        link.set_details("Merged.");
        QCOMPARE(link.state(), 4);
        ZQExternalDB copy(link);
        // Copying takes over the stored fields and the details but not the cloud state, so the
        // copy can't write until its cloud instance is set from its own kind and name.
        QCOMPARE(copy.state(), 1);
        QVERIFY(!copy.can_write());
        QCOMPARE(qs(copy.description()), QString("???"));
        QCOMPARE(qs(text_of(copy)), qs(text_of(link)));
        QCOMPARE(qs(copy.m_details), QString("Merged."));
        // The copy's records are its own.
        link.record_merge(seconds_from_now(-30), "gamma");
        QCOMPARE(qs(hosts_of(copy)), QString("beta"));
        copy.cloud_instance().set(ZQCloudInstance::clamp_type(copy.m_dbType), copy.file_name());
        QCOMPARE(copy.state(), 4);
    }

    void can_write_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("writable");
        // The one writable row. The other rows each change a single value of it, so a failure
        // points to the condition concerned.
        QTest::newRow("shared folder") << int('l') << "data.zqd" << false << true;
        QTest::newRow("no file name") << int('l') << "" << false << false;
        QTest::newRow("newer release seen") << int('l') << "data.zqd" << true << false;
        QTest::newRow("drive without credentials") << int('g') << "data.zqd" << false << false;
        QTest::newRow("synchronised folder") << int('i') << "data.zqd" << false << false;
        QTest::newRow("unknown kind") << int('x') << "data.zqd" << false << false;
    }
    void can_write()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(bool, newer);
        QFETCH(bool, writable);
        ZQExternalDB link(kind, name.toStdString());
        link.m_dbWarning = newer;
        QCOMPARE(link.can_write(), writable);
        QVERIFY(!link.has_update());
    }

    void reports()
    {
        ZQExternalDB link('l', "data.zqd");
        QCOMPARE(qs(link.summary()), QString("File: data.zqd\n\nNo new data to merge."));
        link.set_details("");
        link.set_details("Merged my data.");
        QCOMPARE(qs(link.summary()), QString("File: data.zqd\n\nMerged my data."));
        QVERIFY(qs(link.sync_report()).startsWith("No complete reload from File: data.zqd yet.\n"
                                              "No write to File: data.zqd yet.\n"));
        const ZQDate t = at(1772445600);
        link.record_merge(seconds_from_now(-60), "beta");
        link.set_last_push_time(t);
        link.mark_replaced();
        const QString history = qs(link.sync_report());
        // mark_replaced takes the time itself, so the expected text is built from the dates the
        // link holds. The report lists reload, merge, write, although the calls above run merge,
        // write, reload.
        const QString expected = "Complete reload from File: data.zqd: " + qs(link.last_replace_time().format("%C")) +
                                 ".\nLast merge from beta: " + qs(link.merges().get(0)->m_write.format("%C")) +
                                 ".\nLast write to File: data.zqd: " + qs(t.format("%C")) + ".\n";
        QVERIFY2(history.startsWith(expected), qPrintable(history));
        // The service's status text and a line end close it.
        QVERIFY(history.endsWith("\n"));
    }
};

QTEST_GUILESS_MAIN(TestExternalDB)
#include "tst_externaldb.moc"
