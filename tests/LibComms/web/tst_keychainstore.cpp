/*
 * Runs the keychain store with no session bus to reach: a write must end in a user-level error, a
 * read must fail and empty its output, and the secret must not turn up in a file under the test
 * home. initTestCase runs first and redirects HOME, so the folder searched at the end is the one
 * the store would see as the user's.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQKeychainStore.h"

#include <QDirIterator>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Without a desktop keyring the store fails and says so; it never falls back
// to keeping the secret in a file.
class TestKeychainStore : public QObject
{
    Q_OBJECT

    TestHome m_home;

    bool any_file_contains(const QString& root, const QByteArray& text)
    {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (test_read_file(it.next()).contains(text))
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("HOME", m_home.dir.path().toLocal8Bit());
    }

    void no_keyring_fails_clearly()
    {
        ZQErrorCapture capture;
        ZQKeychainStore store("tst_keychainstore");
        const int written = store.write_secret("GoogleAuthToken", "secret-value-123");
        // The status also carries a severity, checked next, so only the code in its last five
        // digits is compared.
        QCOMPARE(written % 100000, ZQErrC_SecretStore % 100000);
        QCOMPARE(error_severity(written), ZQSevUser);
        QVERIFY2(qs(ZQError::instance()->user_message()).contains("secret store"),
                 ZQError::instance()->user_message().c_str());
        QVERIFY(!qs(capture.text()).contains("secret-value-123"));
        ZQError::instance()->clear();
        // Starts non-empty, so the check below proves that a failed read clears the caller's
        // string.
        std::string value = "left over";
        const int read = store.read_secret("GoogleAuthToken", value);
        QVERIFY(error_is_failure(read));
        QCOMPARE(value, std::string());
        QVERIFY(!any_file_contains(m_home.dir.path(), "secret-value-123"));
        std::ostringstream dump;
        store.dump(dump, 0);
        QVERIFY(qs(dump.str()).contains("tst_keychainstore"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychainstore.moc"
