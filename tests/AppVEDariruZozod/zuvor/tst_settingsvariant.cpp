/*
 * Reads short SettingsOwner blocks from text and checks which feature bits the settings report
 * afterwards. A block that stores no value and one that stores 0 both give 7, while a stored 1
 * comes back as 1. The variant is set once, before the first row, and each row reads into an owner
 * of its own.
 */
#include "tests/AppVEDariruZozod/zuvor/SettingsOwner.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

// The variant is program-wide, so this program runs as the project variant throughout.
class TestSettingsVariant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(Zuvor::set_application_variant(1), 0); }

    void features_of_a_file_that_stores_none_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<unsigned>("features");
        QTest::newRow("no FT") << "{SettingsOwner\n}\n" << 7u;
        QTest::newRow("FT 0") << "{SettingsOwner\n!FT!0\n}\n" << 7u;
        QTest::newRow("FT stored") << "{SettingsOwner\n!FT!1\n}\n" << 1u;
    }
    void features_of_a_file_that_stores_none()
    {
        QFETCH(QString, block);
        QFETCH(unsigned, features);
        // The recalculation limits come from the owner, not from a parameter store.
        SettingsOwner o(true);
        QCOMPARE(zq_read_object_text(block.toStdString(), o, 15), 0);
        QCOMPARE(o.m_settings.features(), std::uint32_t(features));
        // Several people are expected with 7 and not with 1, so the last row also shows that a
        // stored value is not widened.
        QCOMPARE(o.m_settings.has_multiple_people(), features == 7u);
    }
};

QTEST_GUILESS_MAIN(TestSettingsVariant)
#include "tst_settingsvariant.moc"
