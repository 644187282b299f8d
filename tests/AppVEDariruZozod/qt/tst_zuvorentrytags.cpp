/*
 * Drives the tags tab of the entry editor with mouse and keys: the buttons that pick one kind, the
 * filter field, the list of suggestions and the list of current tags. A test commits its entries,
 * hands when_editor() a step for the "Task" entry and then calls open(), during which the step
 * runs. The step copies what the widgets show into local variables and ends with a click on
 * Cancel. The comparisons follow once open() has returned.
 */
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Reads column 1, which holds the title in both lists; column 0 holds the icon. The texts are
// copies, so a result stays as it was when the list is refilled later.
QStringList titles(QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(1);
    return texts;
}

// A click on the row of that title, in the column.
void click_cell(QTreeWidget* list, const QString& title, int column)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == title) {
            // Row rectangle and column position are both in viewport coordinates, so the click
            // goes to the viewport. A column that starts at 20 and is 30 wide gives x = 35.
            const QRect r = list->visualItemRect(list->topLevelItem(i));
            const int x = list->columnViewportPosition(column) + list->columnWidth(column) / 2;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, r.center().y()));
            return;
        }
    // Leaves this helper only: the calling step goes on to its Cancel click, so the editor still
    // closes.
    QFAIL(qPrintable("no row " + title));
}

// The names come in the order of the array below, not of the clicks. Two buttons checked at once
// would give two names and fail the comparison with a single one.
QStringList checked(ZuvorEntryQt* d)
{
    QStringList names;
    for (const char* name : {"tagPersonButton", "tagAddressButton", "tagPlaceButton", "tagAppointmentButton",
                             "tagObjectButton", "tagTaskButton", "tagJournalButton"})
        if (d->findChild<QPushButton*>(name)->isChecked())
            names << name;
    return names;
}

} // namespace

// The steps only collect values. A failing comparison returns at once, and inside a step that
// would skip the Cancel click that ends the editor.
class TestZuvorEntryTags : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_zuvorentrytags"); }

    // One kind at most: a kind checked over another leaves only it and
    // empties the filter, which gets the focus; unchecking it leaves none
    // and the focus on its button. Typing keeps the kind.
    void one_kind_button_at_a_time()
    {
        EditorFixture f({"Task", "Other task"});
        QVERIFY(f.planner_entry("Ann", ZQKindPerson));
        QCOMPARE(f.zuvor().write_session("Setup"), 0);
        QStringList afterPerson, afterTask, afterTyping, afterUncheck;
        QString filterAfterTask, focusAfterTask, focusAfterUncheck;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "tagsTab");
            auto* filter = d->findChild<QLineEdit*>("tagFilterField");
            auto* task = d->findChild<QPushButton*>("tagTaskButton");
            QTest::mouseClick(d->findChild<QPushButton*>("tagPersonButton"), Qt::LeftButton);
            afterPerson = checked(d);
            // Gives the filter some text, so that the empty field after the next click shows it
            // was cleared.
            QTest::keyClicks(filter, "An");
            QTest::mouseClick(task, Qt::LeftButton);
            afterTask = checked(d);
            filterAfterTask = filter->text();
            // With no focused widget the name stays empty, which fails the comparison below
            // instead of crashing.
            focusAfterTask = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClicks(filter, "Oth");
            afterTyping = checked(d);
            // Second click on the same button, this time to uncheck it.
            QTest::mouseClick(task, Qt::LeftButton);
            afterUncheck = checked(d);
            focusAfterUncheck = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Task"));
        QCOMPARE(afterPerson, QStringList{"tagPersonButton"});
        QCOMPARE(afterTask, QStringList{"tagTaskButton"});
        QCOMPARE(filterAfterTask, QString());
        QCOMPARE(focusAfterTask, QString("tagFilterField"));
        QCOMPARE(afterTyping, QStringList{"tagTaskButton"});
        QCOMPARE(afterUncheck, QStringList());
        QCOMPARE(focusAfterUncheck, QString("tagTaskButton"));
    }

    // The add icon adds a suggestion and refills; the title does nothing;
    // the delete icon removes a tag. Current tags are never suggested.
    void add_and_delete_icons()
    {
        EditorFixture f({"Task", "Other task"});
        QVERIFY(f.planner_entry("Ann", ZQKindPerson));
        QVERIFY(f.planner_entry("Andy", ZQKindPerson));
        QCOMPARE(f.zuvor().write_session("Setup"), 0);
        QStringList suggested, afterTitle, tagsAfterAdd, suggestedAfterAdd, tagsAfterDelete;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "tagsTab");
            auto* add = d->findChild<QTreeWidget*>("tagAddList");
            auto* tags = d->findChild<QTreeWidget*>("tagList");
            QTest::keyClicks(d->findChild<QLineEdit*>("tagFilterField"), "An");
            suggested = titles(add);
            // Column 1 is the title, which must leave the tags alone; the same row is clicked on
            // its icon next.
            click_cell(add, "Ann", 1);
            afterTitle = titles(tags);
            click_cell(add, "Ann", 0);
            tagsAfterAdd = titles(tags);
            suggestedAfterAdd = titles(add);
            save_screen(d, "zuvorentry_tags");
            click_cell(tags, "Ann", 0);
            tagsAfterDelete = titles(tags);
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Task"));
        // Checked by content, so the order of the suggestions is left open.
        QVERIFY(suggested.contains("Ann") && suggested.contains("Andy"));
        QCOMPARE(afterTitle, QStringList());
        QCOMPARE(tagsAfterAdd, QStringList{"Ann"});
        QVERIFY(!suggestedAfterAdd.contains("Ann"));
        QVERIFY(suggestedAfterAdd.contains("Andy"));
        QCOMPARE(tagsAfterDelete, QStringList());
        // Cancel drops the tag changes with the rest of the edit.
        QVERIFY(f.entry("Task")->tags().empty());
    }
};

// The .moc file is included after the class because Q_OBJECT is used in this .cpp.
QTEST_MAIN(TestZuvorEntryTags)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentrytags.moc"
