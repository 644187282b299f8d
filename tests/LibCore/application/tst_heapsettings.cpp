/*
 * Checks a heap setting that is passed to a restarted program through the environment. The first
 * test feeds zq_heap_tunables a current variable value and a mode line and compares the string it
 * returns, where an empty result means that nothing is to be changed. The second puts the process
 * environment into the state a restart leaves, calls zq_apply_heap_settings and looks at which
 * variables remain.
 */
#include "LibCore/application/ZQHeapSettings.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestHeapSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tunables_data()
    {
        QTest::addColumn<QString>("current");
        // Tells a variable that is not set, passed as a null pointer, from one set to empty text;
        // a QString column alone would show both as "". Both rows expect the same result.
        QTest::addColumn<bool>("unset");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("wanted");
        const QString onRequest = "always [madvise] never";
        QTest::newRow("unset, on request") << "" << true << onRequest << "glibc.malloc.hugetlb=1";
        QTest::newRow("empty, on request") << "" << false << onRequest << "glibc.malloc.hugetlb=1";
        // Entries are joined by a colon, and the user's own comes first and unchanged.
        QTest::newRow("others kept") << "glibc.malloc.check=3" << false << onRequest
                                     << "glibc.malloc.check=3:glibc.malloc.hugetlb=1";
        // Whatever the user chose for huge pages stands, and a restarted
        // program finds its own setting and does not restart again.
        QTest::newRow("user's choice") << "glibc.malloc.hugetlb=0" << false << onRequest << "";
        QTest::newRow("already restarted") << "glibc.malloc.check=3:glibc.malloc.hugetlb=1" << false << onRequest
                                           << "";
        QTest::newRow("always huge") << "" << true << "[always] madvise never" << "";
        QTest::newRow("never huge") << "" << true << "always madvise [never]" << "";
        QTest::newRow("no such file") << "" << true << "" << "";
    }

    void tunables()
    {
        QFETCH(QString, current);
        QFETCH(bool, unset);
        QFETCH(QString, mode);
        QFETCH(QString, wanted);
        // constData() points into this array, so it has to live until the call has returned.
        const QByteArray now = current.toUtf8();
        const std::string got = zq_heap_tunables(unset ? nullptr : now.constData(), mode.toStdString());
        QCOMPARE(QString::fromStdString(got), wanted);
    }

    void the_restarted_program_gives_back_the_users_settings_data()
    {
        QTest::addColumn<bool>("hadValue");
        QTest::newRow("the user had a value") << true;
        QTest::newRow("the user had none") << false;
    }

    // The restart itself replaces the process; what the restarted one does
    // with the environment runs here, with the marks the restart leaves.
    void the_restarted_program_gives_back_the_users_settings()
    {
        QFETCH(bool, hadValue);
        qputenv("ZQ_HEAP_RESTARTED", "1");
        qputenv("GLIBC_TUNABLES", hadValue ? "glibc.malloc.check=3:glibc.malloc.hugetlb=1" : "glibc.malloc.hugetlb=1");
        // Without this variable the user had no value, so GLIBC_TUNABLES has to be gone
        // afterwards, not merely empty. The second row relies on the call having removed it in the
        // first.
        if (hadValue)
            qputenv("ZQ_HEAP_TUNABLES_BEFORE", "glibc.malloc.check=3");
        // argv holds pointers to writable char, so the name is an array and not a literal.
        char program[] = "planner";
        char* argv[] = {program, nullptr};
        zq_apply_heap_settings(argv);
        QCOMPARE(qEnvironmentVariableIsSet("GLIBC_TUNABLES"), hadValue);
        if (hadValue)
            QCOMPARE(qgetenv("GLIBC_TUNABLES"), QByteArray("glibc.malloc.check=3"));
        QVERIFY(!qEnvironmentVariableIsSet("ZQ_HEAP_RESTARTED"));
        QVERIFY(!qEnvironmentVariableIsSet("ZQ_HEAP_TUNABLES_BEFORE"));
        // After the first row the user's value is still set and would reach whatever runs next in
        // this process.
        qunsetenv("GLIBC_TUNABLES");
    }
};

QTEST_GUILESS_MAIN(TestHeapSettings)
#include "tst_heapsettings.moc"
