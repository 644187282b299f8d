#include "ZQTestSupport.h"
#include "db/ZQDBObject.h"
#include "object/ZQSerialisation.h"
#include "zuvor/Zuvor.h"
#include "zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// A stored object that keeps settings in its own block, as the zuvor does.
class SettingsOwner : public ZQDBObject
{
public:
    SettingsOwner()
    {
        m_settings.set_parent(this, nullptr);
        // The recalculation limits come from here, not from a parameter store.
        m_settings.use_fixed_user_values(ZuvorSettings::UserValues());
        register_class();
    }
    void register_class() override { ZQObject::register_class("SettingsOwner", &SettingsOwner::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<SettingsOwner>(out, source, "SettingsOwner");
    }
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        ZQ_CHECK(m_settings.serialise(in, out, prefix, flags));
        ZQ_CHECK(ZQDBObject::serialise(in, out, "D", flags));
        return ZQErrC_ok;
    }
    ZuvorSettings m_settings;
};

} // namespace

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
        SettingsOwner o;
        QCOMPARE(zq_read_object_text(block.toStdString(), o, 15), 0);
        QCOMPARE(o.m_settings.features(), std::uint32_t(features));
        QCOMPARE(o.m_settings.has_multiple_people(), features == 7u);
    }
};

QTEST_GUILESS_MAIN(TestSettingsVariant)
#include "tst_settingsvariant.moc"
