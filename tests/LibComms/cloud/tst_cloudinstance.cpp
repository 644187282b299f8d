/*
 * Checks how ZQCloudInstance turns a one-letter kind into a cloud file and keeps a file name
 * beside it. Control goes through set(): the same kind again renames the object already held,
 * another kind swaps it, and a kind without a cloud file leaves a null pointer that the remaining
 * calls have to cope with. The data-driven tests compare letters as int, the type the instance
 * takes and answers.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibComms/cloud/ZQCloudInstance.h"
#include "LibComms/cloud/ZQGCloudFile.h"
#include "LibComms/cloud/ZQLocalFile.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

class TestCloudInstance : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        ZQParam* store = test_install_settings_store("tst_cloudinstance");
        QVERIFY(store);
        QCOMPARE(store->set_system("Hostname", "alpha"), ZQErrC_ok);
    }

    void clamp_type_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::newRow("shared folder") << int('l') << int('l');
        QTest::newRow("synchronised folder") << int('i') << int('i');
        QTest::newRow("cloud drive") << int('g') << int('g');
        QTest::newRow("none") << int('n') << int('n');
        QTest::newRow("zero of a default link") << 0 << int('n');
        QTest::newRow("upper case") << int('G') << int('n');
        QTest::newRow("negative") << -103 << int('n');
        // 103 is 'g', so 359 has the same low byte; the row fails if the code is cut down to a
        // char before it is compared.
        QTest::newRow("beyond a byte") << 103 + 256 << int('n');
    }
    void clamp_type()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QCOMPARE(ZQCloudInstance::clamp_type(code), kind);
        // A shared folder 'l' has a cloud file but does not count as a cloud type.
        QCOMPARE(ZQCloudInstance::is_cloud_type(kind), kind == 'g' || kind == 'i');
    }

    void same_kind_only_renames()
    {
        ZQCloudInstance instance;
        QCOMPARE(instance.state(), 1);
        QCOMPARE(instance.set('g', "data.zqd"), ZQErrC_ok);
        const ZQCloudFile* file = instance.cloud_file();
        QVERIFY(dynamic_cast<const ZQGCloudFile*>(file));
        QCOMPARE(qs(file->file_name()), QString("data.zqd"));
        QCOMPARE(qs(instance.description()), QString("Google Drive"));

        QCOMPARE(instance.set('g', "renamed.zqd"), ZQErrC_ok);
        // The same address means the object was renamed in place, so the pointer taken earlier may
        // still be used. It is not used again once the kind changes.
        QCOMPARE(instance.cloud_file(), file);
        QCOMPARE(qs(file->file_name()), QString("renamed.zqd"));
        QCOMPARE(qs(instance.file_name()), QString("renamed.zqd"));

        // A new kind replaces the cloud file and keeps the name.
        QCOMPARE(instance.set('l', "renamed.zqd"), ZQErrC_ok);
        QVERIFY(dynamic_cast<const ZQLocalFile*>(instance.cloud_file()));
        QCOMPARE(qs(instance.description()), QString("File: renamed.zqd"));
        QCOMPARE(instance.file_type(), int('l'));

        // The cloud file takes a new name; the instance keeps its own.
        instance.set_file_name("/elsewhere/other.zqd");
        // The folder part is cut off: "/elsewhere/other.zqd" leaves "other.zqd".
        QCOMPARE(qs(instance.cloud_file()->file_name()), QString("other.zqd"));
        QCOMPARE(qs(instance.file_name()), QString("renamed.zqd"));

        std::ostringstream dump;
        instance.dump(dump, 0);
        QCOMPARE(qs(dump.str()), QString("ZQCloudInstance\n fileType: l\n fileName: renamed.zqd\n"));
    }

    void kinds_without_a_cloud_file_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("synchronised folder") << int('i');
        QTest::newRow("none") << int('n');
    }
    void kinds_without_a_cloud_file()
    {
        QFETCH(int, kind);
        ZQCloudInstance instance;
        // Starting from a drive file makes the null check below show that set() drops an existing
        // object, not merely that none was made.
        QCOMPARE(instance.set('g', "data.zqd"), ZQErrC_ok);
        QCOMPARE(instance.set(kind, "data.zqd"), ZQErrC_ok);
        // Kind 'i' passes is_cloud_type() and still has no cloud file here, so callers must test
        // the pointer and not the kind.
        QVERIFY(instance.cloud_file() == nullptr);
        QCOMPARE(instance.state(), 1);
        QVERIFY(!instance.is_available());
        QVERIFY(!instance.is_downloading());
        QVERIFY(!instance.is_uploading());
        QVERIFY(!instance.is_starting());
        QVERIFY(!instance.has_update());
        QVERIFY(instance.read().empty());
        // With no cloud file a write answers ZQErrC_ok and the text goes nowhere, so this status
        // alone does not prove that a copy exists.
        QCOMPARE(instance.write("nowhere"), ZQErrC_ok);
        QCOMPARE(qs(instance.description()), QString("???"));
        QCOMPARE(qs(instance.status_text()), QString("???"));
        instance.set_file_name("x.zqd");
        QCOMPARE(qs(instance.file_name()), QString("data.zqd"));
    }
};

QTEST_GUILESS_MAIN(TestCloudInstance)
#include "tst_cloudinstance.moc"
