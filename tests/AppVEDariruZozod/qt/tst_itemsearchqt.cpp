/*
 * Runs the item picker as a modal dialog over a small set of entries and checks what its caller's
 * slot hears. PickerFixture owns the entries, the picker's data and the receiving slot, and its
 * open() runs a step on the picker once it shows. The steps select rows and press buttons; after
 * open() returns, the list in PickerAnswers tells which id was answered and how often. The
 * remaining cases look at the picker while it is up, at its tree, its details and its two extra
 * buttons.
 */
#include "tests/AppVEDariruZozod/qt/ItemSearchTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QTextBrowser>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

namespace {

// The picker's answers as its caller's slot gets them.
class PickerAnswers : public QObject
{
    Q_OBJECT
public:
    // A list and not a single value, so that a slot called twice, or not at all, fails the
    // comparison.
    QList<int> answers;
public Q_SLOTS:
    void picked(int id) { answers << id; }
};

// One fixture serves one test, since answers collects over every open() made on it.
struct PickerFixture
{
    PickerFixture() : data(0), display(&t.zuvor) { data.set_user(t.ann->id()); }
    // Opens the picker and runs the step on it once it shows; returns when it closed.
    [[nodiscard]] int open(const std::vector<int>& exclude, std::function<void(ItemSearchQt*)> step)
    {
        // Waits for the picker before open_dialog is entered, because that call does not come back
        // until the picker has closed. The step is copied into the lambda.
        zq_when_modal_shown<ItemSearchQt>([step](ItemSearchQt* picker) {
            step(picker);
            // A failed check left the step early: the picker goes, so the test ends.
            if (QTest::currentTestFailed() && picker->isVisible())
                picker->close_dialog(-1, true);
        });
        // The leading 1 in the slot string is the code that Qt's SLOT() macro puts before a
        // signature.
        return ItemSearchQt::open_dialog(&t.zuvor, &data, &display, exclude, ZQSlotQt(&answers, "1picked(int)"),
                                         nullptr);
    }
    int id(const ZuvorEntry* e) const { return e->id(); }

    // Must stay the first member: members are built in the order they are declared, and display is
    // given the address of t.zuvor.
    ScreenTestZuvor t;
    ZuvorQtData data;
    ZuvorDisplay display;
    PickerAnswers answers;
};

// QIcon has no equality operator, so two icons are compared by the pixels they draw at one fixed
// size.
QImage face(const QIcon& icon)
{
    return icon.pixmap(24, 24).toImage();
}

} // namespace

class TestItemSearchQt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_itemsearchqt")); }

    void form_shows_only_the_title_column_and_opens_on_the_tree()
    {
        PickerFixture f;
        QCOMPARE(f.open({}, [&](ItemSearchQt* p) {
            QCOMPARE(p->objectName(), QString("ItemSearchQt"));
            QCOMPARE(p->windowTitle(), QString("Item Search"));
            ZuvorTreeQt* tree = p->item_list();
            QCOMPARE(tree->columnCount(), 1);
            QCOMPARE(tree->headerItem()->text(0), QString("Title"));
            QVERIFY(tree->isVisible());
            QVERIFY(!p->item_details()->isVisible());
            QVERIFY(tree->find_item(ZQId(f.t.project->id())));
            QVERIFY(tree->find_item(ZQId(f.t.call->id())));
            // Collapsed: the children wait for their branch to open.
            QVERIFY(!tree->find_item(ZQId(f.t.design->id())));
            // The expand button stands before the show button, both before Ok.
            ZQButtonQt* expand = picker_button(p, "Expand the tree.");
            // Both pointers are checked before their positions are read. mapTo() turns the
            // positions into the picker's coordinates, as x() alone counts from each button's own
            // parent.
            ZQButtonQt* show = p->show_button();
            QVERIFY(expand && show);
            QCOMPARE(show, picker_button(p, "Show the entry details."));
            QVERIFY(!show->icon().isNull() && !expand->icon().isNull());
            QVERIFY(expand->mapTo(p, QPoint()).x() < show->mapTo(p, QPoint()).x());
            QVERIFY(show->mapTo(p, QPoint()).x() < zq_bar_button(p, "Ok")->mapTo(p, QPoint()).x());
            QVERIFY(click_entry_row(tree, f.t.project->id()));
            QVERIFY(save_screen(p, "itemsearch_tree"));
            QTest::mouseClick(zq_bar_button(p, "Cancel"), Qt::LeftButton);
        }), ZQErrC_ok);
        // Cancel still calls the slot, once, with -1, although a row was selected.
        QCOMPARE(f.answers.answers, QList<int>{-1});
    }

    void answers_data()
    {
        // The -2 is needed because the entries, and with them their ids, exist only once the test
        // has built its fixture, after this table was filled.
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("excludeOther");
        QTest::addColumn<int>("answer"); // -2: the selected entry's id
        QTest::newRow("ok on an entry") << true << false << false << -2;
        QTest::newRow("ok, others excluded") << true << false << true << -2;
        QTest::newRow("ok with nothing selected") << false << false << false << -1;
        QTest::newRow("cancel with an entry selected") << true << true << false << -1;
    }
    void answers()
    {
        QFETCH(bool, select);
        QFETCH(bool, cancel);
        QFETCH(bool, excludeOther);
        QFETCH(int, answer);
        PickerFixture f;
        std::vector<int> exclude;
        // Excludes two entries other than the one picked, to show that the list blocks only what
        // it names.
        if (excludeOther)
            exclude = {f.t.project->id(), f.t.diary->id()};
        QCOMPARE(f.open(exclude, [&](ItemSearchQt* p) {
            if (select)
                QVERIFY(click_entry_row(p->item_list(), f.t.call->id()));
            QTest::mouseClick(zq_bar_button(p, cancel ? "Cancel" : "Ok"), Qt::LeftButton);
        }), ZQErrC_ok);
        // For the first row answer is -2, so the id of f.t.call is expected; for the cancel row it
        // is -1, taken as it stands.
        QCOMPARE(f.answers.answers, QList<int>{answer == -2 ? f.t.call->id() : answer});
    }

    void excluded_entry_is_refused_and_the_picker_stays_open()
    {
        PickerFixture f;
        MessageSeen seen;
        bool stayed = false;
        QCOMPARE(f.open({f.t.call->id()}, [&](ItemSearchQt* p) {
            QVERIFY(click_entry_row(p->item_list(), f.t.call->id()));
            // Armed before Ok is pressed, so the message is already expected when the refusal
            // brings it up.
            seen.expect();
            press_ok(p);
            // Keeps the event loop running until the message was counted or the time is up, so a
            // message that arrives late still counts.
            QTRY_COMPARE(seen.count, 1);
            // Taken between the two attempts: the picker must be up and the slot must have heard
            // nothing. Afterwards the accepted Diary would hide a wrong answer given here.
            stayed = p->isVisible() && f.answers.answers.isEmpty();
            QVERIFY(click_entry_row(p->item_list(), f.t.diary->id()));
            press_ok(p);
        }), ZQErrC_ok);
        QCOMPARE(seen.title, QString("Select Entry"));
        QCOMPARE(seen.text, QString("That entry is not available"));
        QVERIFY(stayed);
        QCOMPARE(f.answers.answers, QList<int>{f.t.diary->id()});
    }

    void show_switches_between_tree_and_details_that_follow_the_selection()
    {
        PickerFixture f;
        QCOMPARE(f.open({}, [&](ItemSearchQt* p) {
            QTextBrowser* details = p->findChild<QTextBrowser*>("itemDetails");
            QVERIFY(details);
            QVERIFY(click_entry_row(p->item_list(), f.t.call->id()));
            // Filled while hidden, so switching shows the current entry at once.
            QVERIFY(details->isHidden());
            QVERIFY(details->toPlainText().contains("Call the surveyor"));
            QVERIFY(click_entry_row(p->item_list(), f.t.diary->id()));
            QVERIFY(details->toPlainText().contains("Diary"));
            QVERIFY(!details->toPlainText().contains("Call the surveyor"));

            ZQButtonQt* show = p->show_button();
            // Remembered to show that the tip stays the same over both switches while the icon
            // changes.
            const QString tip = show->toolTip();
            QTest::mouseClick(show, Qt::LeftButton);
            QVERIFY(details->isVisible());
            QVERIFY(!p->item_list()->isVisible());
            // The icon tells what the next click does, so it is the hide icon while the details
            // are up.
            QCOMPARE(face(show->icon()), face(QIcon(ItemSearchQt::HideIcon)));
            QCoreApplication::processEvents(); // the layout hands the tree's room over
            QVERIFY(save_screen(p, "itemsearch_details"));
            QTest::mouseClick(show, Qt::LeftButton);
            QVERIFY(!details->isVisible());
            QVERIFY(p->item_list()->isVisible());
            QCOMPARE(face(show->icon()), face(QIcon(ItemSearchQt::ShowIcon)));
            QCOMPARE(show->toolTip(), tip);
            // Ok after switching there and back answers Diary, so the selection outlives the
            // hidden tree.
            press_ok(p);
        }), ZQErrC_ok);
        QCOMPARE(f.answers.answers, QList<int>{f.t.diary->id()});
    }

    void expand_opens_the_selected_branch_to_every_depth()
    {
        PickerFixture f;
        QCOMPARE(f.open({}, [&](ItemSearchQt* p) {
            ZuvorTreeQt* tree = p->item_list();
            QVERIFY(click_entry_row(tree, f.t.project->id()));
            QTest::mouseClick(picker_button(p, "Expand the tree."), Qt::LeftButton);
            // The collapsed tree had no item for this child, so finding one now shows that the
            // branch was filled.
            QVERIFY(tree->find_item(ZQId(f.t.design->id())));
            QVERIFY(tree->find_item(ZQId(f.t.ship->id())));
            QVERIFY(tree->find_item(ZQId(f.t.later->id()))->isExpanded());
            // The selected entry and those below it are all recorded as expanded, down to the
            // deepest, while an entry outside the branch is not.
            for (const ZuvorEntry* e : {f.t.project, f.t.design, f.t.later, f.t.ship})
                QVERIFY(tree->system_expanded().contains(ZQId(e->id())));
            QVERIFY(!tree->system_expanded().contains(ZQId(f.t.call->id())));
            QTest::mouseClick(zq_bar_button(p, "Cancel"), Qt::LeftButton);
        }), ZQErrC_ok);
    }

    void expand_on_a_leaf_or_nothing()
    {
        PickerFixture f;
        QCOMPARE(f.open({}, [&](ItemSearchQt* p) {
            ZuvorTreeQt* tree = p->item_list();
            // Nothing selected: only the refill, which shows a new entry.
            const int arrived = f.t.task("Arrived meanwhile", f.t.ann)->id();
            QVERIFY(!tree->find_item(ZQId(arrived)));
            QTest::mouseClick(picker_button(p, "Expand the tree."), Qt::LeftButton);
            QVERIFY(tree->find_item(ZQId(arrived)));
            QCOMPARE(tree->system_expanded().size(), 0);
            QVERIFY(click_entry_row(tree, f.t.call->id()));
            QTest::mouseClick(picker_button(p, "Expand the tree."), Qt::LeftButton);
            // A leaf is recorded as expanded too, although it has no children to show.
            QCOMPARE(tree->system_expanded().size(), 1);
            QVERIFY(tree->system_expanded().contains(ZQId(f.t.call->id())));
            QTest::mouseClick(zq_bar_button(p, "Cancel"), Qt::LeftButton);
        }), ZQErrC_ok);
    }
};

// The moc output covers PickerAnswers as well as the test class, so it has to follow both.
QTEST_MAIN(TestItemSearchQt)
#include "tst_itemsearchqt.moc"
