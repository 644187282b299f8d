/*
 * Checks that records stored under the generic ZQDBObject heading load into their own classes. The
 * test appends one food and one record that refers to it, loads the file, compares the fields and
 * saves. It then looks for the class headings in the saved text and loads the file again. The
 * clock is held fixed for the whole run.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/LibZuvor/zuvor/PlainRecord.h"
#include "tests/LibZuvor/zuvor/prayer/PrayerFileText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

class TestCalFile : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void initTestCase() { m_clock.emplace(at(2027, 3, 10, 14, 30)); }
    void cleanupTestCase() { m_clock.reset(); }

    void plain_foods_and_records_load_into_their_classes()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("plain.zuv").toStdString();
        const int zuvorId = plain_saved_zuvor(path);
        QVERIFY(zuvorId >= 0);
        const std::string food = plain_record(900, zuvorId, "i", "!n!Bread\n!c!Bakery\n!u!slice\n!a!1\n");
        const std::string eaten = plain_record(901, zuvorId, "x", "!i!900\n!q!2\n!p!1\n");
        // The twelve characters are the brace, the ten letters of ZQDBObject and the line break.
        // Without this check the test could pass on text that already named its class.
        QVERIFY2(food.compare(0, 12, "{ZQDBObject\n") == 0, food.c_str());
        plain_append(path, {food, eaten});

        std::string firstSave;
        {
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            const ZQDInput* bread = back.cal_data().inputs().lookup(900);
            QVERIFY(bread);
            QCOMPARE(bread->name(), std::string("Bread"));
            QCOMPARE(bread->category(), std::string("Bakery"));
            QCOMPARE(bread->serving_units(), std::string("slice"));
            QVERIFY(bread->favourite());
            QCOMPARE(bread->parent_id(), zuvorId);
            // All four entries of the food went into fields, so none is left over.
            QCOMPARE(bread->retained_entries().count(), 0);
            const ZQDRecord* r = back.cal_data().records().lookup(901);
            QVERIFY(r);
            QCOMPARE(r->input_id(), 900);
            QCOMPARE(r->quantity(), 2.0);
            QVERIFY(r->is_planned());
            // No field was changed here, so the modified mark is set by hand before the save.
            back.mark_modified(ZQ_HERE, true);
            QCOMPARE(back.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(back.close(), ZQErrC_ok);
            firstSave = read_whole(path);
        }
        QVERIFY(firstSave.find("{ZQDInput\n!n!Bread\n") != std::string::npos);
        QVERIFY(firstSave.find("{Record\n") != std::string::npos);
        QVERIFY(firstSave.find("{ZQDBObject") == std::string::npos);

        // This load starts from the class headings, the first one from the generic heading.
        ZQZuvor again(ZQZuvor::TypeName);
        QCOMPARE(again.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QVERIFY(again.cal_data().inputs().lookup(900));
        QVERIFY(again.cal_data().records().lookup(901));
        QCOMPARE(again.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestCalFile)
#include "tst_calfile.moc"
