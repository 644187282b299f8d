#include "ZQTestHome.h"
#include "ZQTestSupport.h"
#include "application/ZQApplication.h"
#include "log/ZQError.h"
#include "param/ZQParam.h"
#include "param/ZQParamCmdLine.h"
#include "param/ZQParamFile.h"
#include "qt/ZQWindowQt.h"

#include <QWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestWindowQt : public QObject
{
    Q_OBJECT

    TestHome m_home;
    QString m_cfg;

    QByteArray config() const { return test_read_file(m_cfg); }

private Q_SLOTS:
    void initTestCase()
    {
        ZQParam* store = test_install_settings_store("tst_windowqt");
        QVERIFY(store != nullptr);
        m_cfg = qs(store->user_config_path());
    }

    void refresh_defaults()
    {
        ZQWindowQt w;
        QVERIFY(w.needs_update());
        QCOMPARE(w.update_data(false), ZQErrC_ok);
        QCOMPARE(w.update_display(true), ZQErrC_ok);
        QCOMPARE(w.update_level3(false), ZQErrC_ok);
        QCOMPARE(w.do_update_data(), ZQErrC_ok);
        QCOMPARE(w.do_update_display(), ZQErrC_ok);
        QCOMPARE(w.do_update_level3(), ZQErrC_ok);
        std::ostringstream s;
        w.dump(s, 0);
        QVERIFY(qs(s.str()).contains("ZQWindowQt"));
    }

    void save_geometry_writes_changed_keys_only()
    {
        QWidget window;
        window.setObjectName("editor");
        window.resize(320, 240);
        window.move(40, 50);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        ZQParam* store = ZQParam::instance();
        QCOMPARE(qs(store->get_system("editor.x", "")), QString::number(window.pos().x()));
        QCOMPARE(qs(store->get_system("editor.width", "")), QString("320"));
        QCOMPARE(qs(store->get_system("editor.height", "")), QString("240"));
        // Not maximised equals the missing key's reading: nothing to write.
        QCOMPARE(qs(store->get_system("editor.max", "")), QString());
        QVERIFY(!store->get_system("editor.y", "").empty());

        // Unchanged: the file is not rewritten.
        const QByteArray before = config();
        const QDateTime stamp = QFileInfo(m_cfg).lastModified();
        QTest::qWait(20);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(config(), before);
        QCOMPARE(QFileInfo(m_cfg).lastModified(), stamp);

        // One changed value rewrites that key alone.
        window.resize(500, 240);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(qs(store->get_system("editor.width", "")), QString("500"));
        QCOMPARE(config(), QByteArray(before).replace("editor.width=320", "editor.width=500"));
    }

    void unnamed_window_shares_plain_keys()
    {
        QWidget window;
        window.resize(111, 99);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(qs(ZQParam::instance()->get_system(".width", "")), QString("111"));
        QCOMPARE(qs(ZQParam::instance()->get_system(".height", "")), QString("99"));
    }
};

QTEST_MAIN(TestWindowQt)
#include "tst_windowqt.moc"
