/*
 * Checks that prayer types and shortcuts survive being written to a file and read back. One test
 * builds a linked pair of objects, saves them, then opens and saves the file twice and compares
 * the two texts. The other appends records under the general ZQDBObject header to a saved file and
 * expects them to load as the specific classes. A database is closed before the same path is
 * opened again, so what a later step sees has been through the file. One test clock is held for
 * the whole run.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/LibZuvor/zuvor/PlainRecord.h"
#include "tests/LibZuvor/zuvor/prayer/PrayerFileText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

class TestPrayerFile : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // QtTest calls this once before the first test and cleanupTestCase once after the last. The
    // optional lets the clock start here and not when the test object is constructed.
    void initTestCase() { m_clock.emplace(at(2027, 3, 10, 14, 30)); }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs after each test, so an error left by one is not there when the next begins.
    void cleanup() { ZQError::instance()->clear(); }

    void types_and_shortcuts_come_back_from_the_file()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("kinds.zuv").toStdString();
        {
            ZuvorTestDb t;
            QVERIFY(t.open(path));
            std::unique_ptr<ZQDBObject> type(new ZQDPrayerType());
            // The typed pointer is taken before add_object gets the holder, so the edits below do
            // not depend on what the holder contains after the call.
            ZQDPrayerType* family = static_cast<ZQDPrayerType*>(type.get());
            QCOMPARE(t.db->add_object(type, t.db.get(), "z", "z", -1, "Add type"), ZQErrC_ok);
            std::unique_ptr<ZQDBObject> shortcut(new ZQDPrayerShortcut());
            ZQDPrayerShortcut* thanks = static_cast<ZQDPrayerShortcut*>(shortcut.get());
            QCOMPARE(t.db->add_object(shortcut, t.db.get(), "s", "s", -1, "Add shortcut"), ZQErrC_ok);
            // The two objects refer to each other by id, so both are added before either link is
            // set.
            family->set_name("Family");
            family->set_review_count(2);
            family->add_shortcut(thanks->id());
            thanks->set_name("Thanks");
            thanks->set_new_type(family->id());
            QCOMPARE(t.db->write_session("Edit"), ZQErrC_ok);
            QCOMPARE(t.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(t.db->close(), ZQErrC_ok);
        }
        // Opened and saved twice: the second save writes what the first did.
        std::string saved[2];
        // saved[0] is the text after the first reopening and saved[1] after the second. The text
        // of the very first save is not compared.
        for (std::string& text : saved) {
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            QCOMPARE(back.prayer_data().types().count(), 1);
            QCOMPARE(back.prayer_data().shortcuts().count(), 1);
            const ZQDPrayerType* family = back.prayer_data().types().get(0);
            const ZQDPrayerShortcut* thanks = back.prayer_data().shortcuts().get(0);
            QCOMPARE(family->name(), std::string("Family"));
            QCOMPARE(family->review_count(), 2);
            // The link is checked against the id of the loaded shortcut, so the test does not rely
            // on particular id numbers.
            QCOMPARE(family->shortcuts(), std::vector<int>({thanks->id()}));
            QCOMPARE(thanks->name(), std::string("Thanks"));
            QCOMPARE(thanks->new_type(), family->id());
            QCOMPARE(thanks->spec_id(), -1);
            // No value has changed since the file was opened, so the database is marked as
            // modified explicitly before the save.
            back.mark_modified(ZQ_HERE, true);
            QCOMPARE(back.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(back.close(), ZQErrC_ok);
            text = read_whole(path);
        }
        // Compared as QString because QtTest can print both texts when they differ.
        QCOMPARE(QString::fromStdString(saved[1]), QString::fromStdString(saved[0]));
    }

    // Earlier builds kept types and shortcuts as plain stored objects: they
    // load into the new classes with what their records held, and the file
    // saves the same text from then on.
    void plain_records_load_into_the_new_classes()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("plain.zuv").toStdString();
        const int zuvorId = plain_saved_zuvor(path);
        QVERIFY(zuvorId >= 0);
        // The ids 900 and 901 are chosen here so that the type can list the shortcut with !sc!901
        // and lookup can find both later. In the same way !pc!3 must come back as a prayer count
        // of 3, and !f!20 as SubtractUrgency.
        const std::string plainType = plain_record(900, zuvorId, "z", "!n!Family\n!pc!3\n!sc!901\n", "z");
        const std::string plainShortcut = plain_record(901, zuvorId, "s", "!n!Thanks\n!f!20\n!Note!kept\n", "s");
        // The first 12 characters are the brace, the ten letters of ZQDBObject and the line break.
        // Without that header the test would not exercise the change of class.
        QVERIFY2(plainType.compare(0, 12, "{ZQDBObject\n") == 0, plainType.c_str());
        plain_append(path, {plainType, plainShortcut});

        std::string firstSave;
        {
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            QCOMPARE(back.prayer_data().types().count(), 1);
            QCOMPARE(back.prayer_data().shortcuts().count(), 1);
            const ZQDPrayerType* family = back.prayer_data().types().lookup(900);
            QVERIFY(family);
            QCOMPARE(family->name(), std::string("Family"));
            QCOMPARE(family->prayer_count(), 3);
            QCOMPARE(family->shortcuts(), std::vector<int>({901}));
            QCOMPARE(family->parent_id(), zuvorId);
            QCOMPARE(family->container_tag(), std::string("z"));
            // Members took up the name, the count and the shortcut list, so nothing is left over
            // for this object.
            QCOMPARE(family->retained_entries().count(), 0);
            const ZQDPrayerShortcut* thanks = back.prayer_data().shortcuts().lookup(901);
            QVERIFY(thanks);
            QCOMPARE(thanks->name(), std::string("Thanks"));
            QCOMPARE(thanks->mod_function(), int(ZQDPrayerShortcut::SubtractUrgency));
            // An entry no member reads stays with the object.
            QCOMPARE(thanks->retained_entries().count(), 1);
            back.mark_modified(ZQ_HERE, true);
            QCOMPARE(back.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(back.close(), ZQErrC_ok);
            firstSave = read_whole(path);
        }
        // The saved records now carry the specific class names, and the last of these checks makes
        // sure that no general header remains.
        QVERIFY(firstSave.find("{ZQDPrayerType\n!n!Family\n") != std::string::npos);
        QVERIFY(firstSave.find("{ZQDPrayerShortcut\n!n!Thanks\n") != std::string::npos);
        QVERIFY(firstSave.find("!Note!kept\n") != std::string::npos);
        QVERIFY(firstSave.find("{ZQDBObject") == std::string::npos);

        ZQZuvor again(ZQZuvor::TypeName);
        QCOMPARE(again.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        // This save follows the open directly, with no mark_modified, and the file must still hold
        // the text of the first save.
        QCOMPARE(again.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QCOMPARE(again.close(), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(read_whole(path)), QString::fromStdString(firstSave));
    }
};

QTEST_GUILESS_MAIN(TestPrayerFile)
#include "tst_prayerfile.moc"
