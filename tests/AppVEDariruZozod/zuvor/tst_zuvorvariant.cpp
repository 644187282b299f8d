/*
 * Runs one Qt test class against the application variant from which the zuvors of this process
 * take their type name. initTestCase ends with variant 1 in force, and the later slots rely on it:
 * they expect ZQTarvelProject from objects built directly, through create, on another thread and
 * after a file round trip. Because the slots share one process, none of them can test a second
 * variant. cleanup empties the shared error object after each test function, so a report provoked
 * in one does not reach the next.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>
#include <thread>

using namespace ZQTarvel;

// The variant is program-wide and fixed by the first zuvor, so this program
// chooses the project variant before it builds one.
class TestZuvorVariant : public QObject
{
    Q_OBJECT

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorvariant"));
        // Before any zuvor the choice may change.
        QCOMPARE(Zuvor::set_application_variant(7), 0);
        QCOMPARE(Zuvor::set_application_variant(1), 0);
        QCOMPARE(Zuvor::application_variant(), 1);
    }
    void cleanup() { ZQError::instance()->clear(); }

    void the_variant_names_every_zuvor()
    {
        Zuvor zuvor;
        QCOMPARE(zuvor.app_type(), std::string("ZQTarvelProject"));
        std::unique_ptr<ZQDatabase> made(zuvor.create(std::string()));
        QCOMPARE(made->app_type(), std::string("ZQTarvelProject"));
        // A zuvor built on another thread sees the same variant.
        std::string onThread;
        std::thread worker([&] { onThread = Zuvor().app_type(); });
        worker.join();
        QCOMPARE(onThread, std::string("ZQTarvelProject"));
    }

    void the_variant_is_fixed_afterwards()
    {
        Zuvor zuvor;
        // Repeating the value in force still succeeds with a zuvor alive; a different value is
        // what gets refused.
        QCOMPARE(Zuvor::set_application_variant(1), 0);
        ZQErrorCapture capture;
        // The division keeps the hundred-thousands of the code and drops the rest, so 300012, for
        // example, would give 3.
        QCOMPARE(zq_caught_code([] { (void)Zuvor::set_application_variant(0); }) / 100000,
                 3); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("once a zuvor exists") != std::string::npos);
        QCOMPARE(Zuvor::application_variant(), 1);
        QCOMPARE(Zuvor().app_type(), std::string("ZQTarvelProject"));
    }

    void a_file_keeps_its_variant()
    {
        const std::string path = m_home.path("files/project.zqd").toStdString();
        {
            // The inner scope destroys the writing zuvor before the file is inspected and opened
            // by another one.
            Zuvor zuvor;
            QCOMPARE(zuvor.create_file(path, false), 0);
            QCOMPARE(zuvor.close(), 0);
        }
        QVERIFY(test_read_file(QString::fromStdString(path)).contains("AppType!ZQTarvelProject"));
        Zuvor back;
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), 0);
        QCOMPARE(back.app_type(), std::string("ZQTarvelProject"));
        QCOMPARE(back.close(), 0);
    }

    void features_default_to_several_people_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<unsigned>("features");
        QTest::newRow("none stored") << "" << 7u;
        QTest::newRow("zero stored") << "!FT!0\n" << 7u;
        QTest::newRow("stored") << "!FT!1\n" << 1u;
    }
    void features_default_to_several_people()
    {
        QFETCH(QString, stored);
        QFETCH(unsigned, features);
        Zuvor zuvor;
        std::ostringstream out;
        QCOMPARE(zuvor.write_file(out, 0, false, std::string()), 0);
        std::string text = test_without_closing(out.str());
        const std::size_t at = text.find("!FT!0\n");
        QVERIFY(at != std::string::npos);
        // The entry is six characters long, five plus the line end. Putting an empty string in its
        // place removes the entry altogether, which is the "none stored" case.
        text.replace(at, 6, stored.toStdString());
        Zuvor back;
        std::istringstream in(text);
        QCOMPARE(back.read_file(in, ZQFlags<ZQReadFrom>()), 0);
        QCOMPARE(back.get_settings().features(), std::uint32_t(features));
    }
};

QTEST_GUILESS_MAIN(TestZuvorVariant)
#include "tst_zuvorvariant.moc"
