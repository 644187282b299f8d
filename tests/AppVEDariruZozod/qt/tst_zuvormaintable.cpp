// The main window's rows of actions against its designer form and the
// engine's rows: every action of the form has one row, every row's action
// is one of the form's, and a new action needs only its rows.
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"

#include <QAction>
#include <QFile>
#include <QXmlStreamReader>
#include <QtTest/QtTest>

#include <set>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

// The object names of the actions the designer form declares.
QStringList form_actions()
{
    // The variable names the tests folder of the tree.
    QFile file(qEnvironmentVariable("ZQ_TEST_SOURCE_DIR") + "/../AppVEDariruZozod/qt/ZuvorMainQt.ui");
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("action"))
            names << xml.attributes().value("name").toString();
    return names;
}

int archived = 0;

int archive_step(ZuvorMainQt&, ZuvorMainQt::UiCall& call)
{
    archived += call.id.m_id < 0 ? 1 : 100;
    return ZQErrC_ok;
}

} // namespace

class TestZuvorMainTable : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    ZuvorMainQt* w() { return f.window; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.begin_suite(m_home, "tst_zuvormaintable", Noon)); }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }
    void cleanupTestCase() { ZuvorMainWindowFixture::end_suite(); }

    void every_action_of_the_form_has_one_row()
    {
        const QStringList form = form_actions();
        QCOMPARE(form.size(), 120);
        QStringList missing;
        QStringList twice;
        for (const QString& name : form) {
            int rows = 0;
            for (const ZuvorMainQt::ActionRow& row : w()->action_rows())
                if (row.action && row.action->objectName() == name)
                    ++rows;
            if (rows == 0)
                missing << name;
            else if (rows > 1)
                twice << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable("no row: " + missing.join(", ")));
        QVERIFY2(twice.isEmpty(), qPrintable("more than one row: " + twice.join(", ")));
    }

    void every_row_is_an_action_of_the_form_or_a_window_step()
    {
        const QStringList form = form_actions();
        for (const ZuvorMainQt::ActionRow& row : w()->action_rows()) {
            if (row.action) {
                QVERIFY2(form.contains(row.action->objectName()), qPrintable(row.action->objectName()));
                QCOMPARE(row.action->parent(), static_cast<QObject*>(w()));
                // A row without an engine name is never bound.
                if (!row.name)
                    QVERIFY(row.wiring == ZuvorMainQt::Wiring::None && !row.step && !row.byEngine);
                else
                    QCOMPARE(w()->qt_actions().action_name(row.action), std::string(row.name));
            } else {
                // An engine name that only the hook reaches.
                QVERIFY(row.name && row.step);
                QVERIFY(row.wiring == ZuvorMainQt::Wiring::None && row.bars.empty());
            }
        }
    }

    // The window's names are the engine's, and back: only the engine's
    // own session records have no row in the window.
    void the_window_and_the_engine_name_the_same_actions()
    {
        std::set<std::string> window;
        std::set<std::string> engine;
        for (const ZuvorMainQt::ActionRow& row : w()->action_rows())
            if (row.name)
                window.insert(row.name);
        for (const ZuvorActionRow& row : w()->rows())
            engine.insert(row.name);
        QStringList engineOnly;
        QStringList windowOnly;
        for (const std::string& name : engine)
            if (!window.count(name))
                engineOnly << QString::fromStdString(name);
        for (const std::string& name : window)
            if (!engine.count(name))
                windowOnly << QString::fromStdString(name);
        QCOMPARE(engineOnly, (QStringList{"AddSession", "ClearSession"}));
        QCOMPARE(windowOnly, QStringList());
    }

    // The bindings follow the rows: 85 pairs, the form's own slots bound
    // only, Close Tab queued.
    void the_bindings_follow_the_rows()
    {
        QCOMPARE(w()->qt_actions().count(), 85);
        int own = 0;
        for (const ZuvorMainQt::ActionRow& row : w()->action_rows())
            if (row.action && row.wiring == ZuvorMainQt::Wiring::OwnSlot)
                ++own;
        QCOMPARE(own, 18);
    }

    // A new action: its engine row and its window row, and it is bound,
    // enabled by the engine's answer and run through the window's step.
    void a_new_action_needs_its_rows()
    {
        auto* action = new QAction("Archive", w());
        action->setObjectName("actionArchive");
        w()->add_row({"Archive", ZuvorActionNeeds::Entry, nullptr, ZuvorActionScope::Once, nullptr, "Archive"});
        w()->add_action_row({action, "Archive", ZuvorMainQt::Wiring::Generic, archive_step, true, {}});
        QCOMPARE(w()->qt_actions().action_name(action), std::string("Archive"));

        w()->set_selection(ZQIdList(), ZQDate());
        w()->update_actions();
        QVERIFY(!action->isEnabled());
        QVERIFY(action->toolTip().contains("No item has been selected."));

        w()->selected_id(ZQId(f.tasks[0], -1, -1));
        w()->update_actions();
        QTRY_VERIFY(action->isEnabled());
        archived = 0;
        action->trigger();
        QCOMPARE(archived, 1);
        QCOMPARE(static_cast<ZuvorActionMgr*>(w())->undo_label(), std::string("Archive"));
    }
};

QTEST_MAIN(TestZuvorMainTable)
#include "tst_zuvormaintable.moc"
