// The entry editor's tags tab on a narrow screen, and its first fill of a
// run. A program of its own: the screen is made narrow before the
// application starts, and no editor has filled its suggestions before.
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QGridLayout>
#include <QScreen>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestZuvorEntryTagsNarrow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        start_calendar_dialog_tests("tst_zuvorentrytagsnarrow");
        QVERIFY(QGuiApplication::primaryScreen()->geometry().width() < 600);
    }
    void cleanup() { ZQError::instance()->clear(); }

    // The first suggestion fill of the run fills once more, sized by rows
    // that exist; later editors fill once. Runs first: no editor before it.
    void first_fill_of_a_run_fills_twice()
    {
        EditorFixture f({"Task", "Other"});
        QVector<int> fills;
        for (const char* title : {"Task", "Other"}) {
            ZuvorEntryQt editor(&f.zuvor(), f.entry(title), -1, false, &f.data, nullptr, nullptr);
            QCOMPARE(editor.setup_tabs(), int(ZQErrC_ok));
            fills << editor.suggestion_fills();
        }
        QCOMPARE(fills, QVector<int>({2, 1}));
    }

    void tag_list_height_is_capped_data()
    {
        QTest::addColumn<int>("tags");
        QTest::addColumn<bool>("byRows");
        QTest::newRow("three tags: at most 140 pixels") << 3 << false;
        QTest::newRow("six tags: at most five rows") << 6 << true;
    }
    // The suggestions stand below the tags, which stay short.
    void tag_list_height_is_capped()
    {
        QFETCH(int, tags);
        QFETCH(bool, byRows);
        QStringList titles{"Task"};
        for (int i = 0; i < tags; ++i)
            titles << QString("Tag %1").arg(i + 1);
        EditorFixture f(titles);
        ZuvorEntry* task = f.entry("Task");
        for (int i = 0; i < tags; ++i)
            QCOMPARE(task->add_tag(f.zuvor(), f.z->id(QString("Tag %1").arg(i + 1).toStdString())), int(ZQErrC_ok));
        QCOMPARE(f.zuvor().write_session("Tags"), 0);
        int rows = -1, height = -1, limit = -1, cap = -1, addRow = -1, tagRow = -1;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* editor) {
            show_tab(editor, "tagsTab");
            auto* list = editor->findChild<ZQTreeWidgetQt*>("tagList");
            auto* grid = editor->findChild<QGridLayout*>("tabGridLayout");
            int span = 0, column = 0;
            grid->getItemPosition(grid->indexOf(editor->findChild<QWidget*>("tagAddFrame")), &addRow, &column, &span,
                                  &span);
            grid->getItemPosition(grid->indexOf(list), &tagRow, &column, &span, &span);
            rows = list->topLevelItemCount();
            const int rowHeight = rows > 0 ? list->visualItemRect(list->topLevelItem(0)).height() : 0;
            cap = byRows ? 5 * rowHeight : 140;
            // Once the shown editor has redrawn with rows of a real height.
            QTRY_COMPARE(list->maximumHeight(), cap);
            limit = list->maximumHeight();
            height = list->height();
            save_screen(editor, byRows ? "zuvorentry_tags_narrow" : "zuvorentry_tags_narrow_three");
            editor->close_dialog(ZQErrC_okCancel, true);
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(rows, tags);
        QCOMPARE(tagRow, 0);
        QCOMPARE(addRow, 1);
        QVERIFY(cap > 0);
        QCOMPARE(limit, cap);
        QVERIFY2(height <= cap, qPrintable(QString("%1 > %2").arg(height).arg(cap)));
    }
};

int main(int argc, char** argv)
{
    // Twice the scale of the test screen (800 pixels): 400 pixels wide.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestZuvorEntryTagsNarrow test;
    return QTest::qExec(&test, argc, argv);
}

#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentrytagsnarrow.moc"
