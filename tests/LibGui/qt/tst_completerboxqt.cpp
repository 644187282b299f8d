/*
 * Drives ZQCompleterBoxQt in three ways: built directly, opened through select_completion() with
 * an Asker as receiver, and opened by the completer button of a ZQLineEditQt. Typing refills the
 * list, and closing the box by a row, Ok or Cancel hands one text back to the asking side. A
 * closed box is destroyed by a deferred delete, so open_boxes() delivers those events before it
 * looks for boxes. initTestCase() sets up the application object and the settings store before any
 * box is made.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQCompleterBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The asking screen: keeps every answer the box gives.
class Asker : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;
    using ZQDialogQt::ZQDialogQt;
    QStringList answers;
public Q_SLOTS:
    // String-based connects compare signatures as text, and moc records the type as written here.
    // The parameter must therefore stay spelled "string", as in the slot text passed to
    // select_completion(); writing std::string would break the match.
    void chosen(const string& value) { answers << qs(value); }
};

namespace {

// The entries are chosen for their overlaps, ignoring case: "p" is in all three, "app" in Apple
// and pineapple, "Pe" in Pear alone.
ZQCompleterQt fruit(bool showAll = false)
{
    ZQCompleterQt c;
    c.set_choices({"Apple", "pineapple", "Pear"});
    c.set_show_all(showAll);
    return c;
}

// Returns the first column of the rows in list order. A row with a wrong id adds an extra entry,
// so comparing the result with the expected texts checks the ids as well.
QStringList listed(const ZQCompleterBoxQt& box)
{
    QStringList out;
    ZQTreeWidgetQt* list = box.list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        out << row->text(0);
        // A row's id is its match's index.
        if (ZQTreeWidgetQt::item_id(row).m_id != i)
            out << "(wrong id)";
    }
    return out;
}

// Compares the whole button text, so callers must pass it exactly as shown, such as "Ok" or
// "Cancel".
QPushButton* bar_button(const ZQCompleterBoxQt& box, const QString& text)
{
    for (QPushButton* b : box.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QList<ZQCompleterBoxQt*> open_boxes()
{
    // deleteLater() only posts an event, and no event loop runs between a click and this call.
    // Without the flush a closed box would still be among allWidgets() and be counted as open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<ZQCompleterBoxQt*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (ZQCompleterBoxQt* box = qobject_cast<ZQCompleterBoxQt*>(w))
            out << box;
    return out;
}

void type_into(ZQCompleterBoxQt& box, const QString& text)
{
    // The box may have been opened with a text, which would otherwise stay in front of the typed
    // keys.
    box.text_field()->clear();
    QTest::keyClicks(box.text_field(), text);
}

} // namespace

class TestCompleterBoxQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        // When initTestCase() fails, Qt Test runs none of the test functions, so no box is tested
        // without its settings store.
        QVERIFY(test_install_settings_store("tst_completerboxqt") != nullptr);
    }

    void list_holds_the_entries_with_the_typed_text_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("entries");
        const QStringList all = QStringList() << "Apple" << "pineapple" << "Pear";
        // The text may stand anywhere in an entry, not just at its start: "app" also finds
        // pineapple.
        QTest::newRow("app, in the choices' order") << "app" << false << (QStringList() << "Apple" << "pineapple");
        QTest::newRow("case ignored") << "PEAR" << false << (QStringList() << "Pear");
        QTest::newRow("in all three") << "p" << false << all;
        QTest::newRow("no match") << "x" << false << QStringList();
        // An empty text lists nothing, although every string contains the empty one.
        QTest::newRow("empty") << "" << false << QStringList();
        QTest::newRow("one blank") << " " << false << QStringList();
        // With show all on, the typed text does not filter, so even a text found in no entry lists
        // all three.
        QTest::newRow("one blank, show all") << " " << true << all;
        QTest::newRow("no match, show all") << "x" << true << all;
    }
    void list_holds_the_entries_with_the_typed_text()
    {
        QFETCH(QString, typed);
        QFETCH(bool, showAll);
        QFETCH(QStringList, entries);
        // The opening text must not be empty: in the "empty" row clearing it is the only change,
        // and QLineEdit sends no change signal when an empty field is cleared.
        ZQCompleterBoxQt box("", "start", fruit(showAll), "", nullptr);
        // Every change of the text refills the list at once.
        type_into(box, typed);
        QCOMPARE(listed(box), entries);
        QCOMPARE(static_cast<int>(box.matches().size()), entries.size());
        // Deleting the text empties the list again.
        box.text_field()->clear();
        // With show all on, the three entries stay even for an empty text.
        QCOMPARE(listed(box).size(), showAll ? 3 : 0);
    }

    void each_way_of_closing_answers_once_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("picked row") << "app" << "pick pineapple" << "pineapple";
        QTest::newRow("ok with no row picked") << "app" << "Ok" << "app";
        QTest::newRow("ok with a text that matches nothing") << "Banana" << "Ok" << "Banana";
        // Cancel answers with the opening text "Pe" and drops what was typed.
        QTest::newRow("cancel after typing") << "Banana" << "Cancel" << "Pe";
        // "Pear" leaves one match, index 0, and the id selected below is 5. With no match to take,
        // the answer is the text in the field.
        QTest::newRow("selection naming no match") << "Pear" << "pick nothing" << "Pear";
    }
    void each_way_of_closing_answers_once()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        Asker asker;
        asker.show();
        // The call returns while the box is still open; the answer arrives later through the slot.
        // The leading "1" is the mark that Qt's SLOT() macro puts before a signature.
        QCOMPARE(ZQCompleterBoxQt::select_completion("Fruit", "Pe", fruit(), "1chosen( const string& )", &asker),
                 ZQErrC_ok);
        QList<ZQCompleterBoxQt*> boxes = open_boxes();
        QCOMPARE(boxes.size(), 1);
        // A QPointer turns null when its object is destroyed, which lets the end of the test check
        // the deletion without touching a dead box.
        QPointer<ZQCompleterBoxQt> box = boxes.first();
        QCOMPARE(box->parentWidget(), &asker);
        QCOMPARE(box->text_field()->text(), QString("Pe"));
        // The opening text filters the list before any key is typed.
        QCOMPARE(listed(*box), QStringList() << "Pear");
        type_into(*box, typed);
        if (how.startsWith("pick")) {
            // What the list's press handling does: the pressed row's id into
            // m_selected, then idSelected.
            ZQTreeWidgetQt* list = box->list();
            if (how == "pick pineapple") {
                // For "app" the rows are Apple and pineapple, so row 1 is pineapple.
                list->topLevelItem(1)->setSelected(true);
                list->collect_selection();
            } else {
                list->m_selected.clear();
                list->m_selected.add(ZQId(5, -1, -1));
            }
            emit list->idSelected();
        } else {
            QTest::mouseClick(bar_button(*box, how), Qt::LeftButton);
        }
        // Comparing the whole list also catches a second answer. It is read before any events are
        // delivered, so the answer must come during the emit or the click itself.
        QCOMPARE(asker.answers, QStringList() << answer);
        // Closed boxes do not linger.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(box.isNull());
        QVERIFY(open_boxes().isEmpty());
    }

    void title_shows_only_when_given()
    {
        ZQCompleterBoxQt titled("Choose a fruit", "", fruit(), "", nullptr);
        // isVisible() is false for every child of a hidden window, so both boxes must be shown or
        // the check on the second label would prove nothing.
        titled.show();
        QVERIFY(titled.title_label()->isVisible());
        QCOMPARE(titled.title_label()->text(), QString("Choose a fruit"));
        // The given title goes into the label and leaves the window title as it is.
        QCOMPARE(titled.windowTitle(), QString("Dialog"));
        ZQCompleterBoxQt plain("", "", fruit(), "", nullptr);
        plain.show();
        QVERIFY(!plain.title_label()->isVisible());
    }

    void a_slot_that_cannot_connect_leaves_the_box_working()
    {
        Asker asker;
        // Asker has no such slot, so the connect fails, yet the call reports ok and the box opens.
        QCOMPARE(ZQCompleterBoxQt::select_completion("", "Pe", fruit(), "1no_such_slot( const string& )", &asker),
                 ZQErrC_ok);
        QList<ZQCompleterBoxQt*> boxes = open_boxes();
        QCOMPARE(boxes.size(), 1);
        // Ok must still close and destroy the box, though nobody receives the answer.
        QTest::mouseClick(bar_button(*boxes.first(), "Ok"), Qt::LeftButton);
        QVERIFY(asker.answers.isEmpty());
        QVERIFY(open_boxes().isEmpty());
    }

    void line_edit_button_opens_the_box_without_a_modal_run()
    {
        Asker dialog;
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQLineEditQt* field = new ZQLineEditQt(&dialog);
        layout->addWidget(field);
        field->completer_list().set_choices({"Apple", "pineapple", "Pear"});
        field->add_completer_button();
        field->setText("Pe");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The spy is never cleared, so the counts below add up over the three openings: 1, 2 and
        // still 2.
        QSignalSpy chosen(field, &ZQLineEditQt::completer_was_chosen);

        // Cancel: the field shows its text again.
        QTest::mouseClick(field->completer_button_widget(), Qt::LeftButton);
        QList<ZQCompleterBoxQt*> boxes = open_boxes();
        QCOMPARE(boxes.size(), 1);
        ZQCompleterBoxQt* box = boxes.first();
        QVERIFY(box->isVisible());
        // The click on the button returns with the box open, which is why the test can go on to
        // type into it.
        QVERIFY(!box->isModal());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!box->title_label()->isVisible());
        QCOMPARE(box->parentWidget(), &dialog);
        type_into(*box, "Banana");
        // The field keeps its text while the user types in the box; only closing the box writes to
        // it.
        QCOMPARE(field->text(), QString("Pe"));
        QTest::mouseClick(bar_button(*box, "Cancel"), Qt::LeftButton);
        QCOMPARE(field->text(), QString("Pe"));
        // Cancel counts as a choice too, since it answers with the opening text "Pe".
        QCOMPARE(chosen.count(), 1);
        QVERIFY(open_boxes().isEmpty());

        // Ok: the field takes the box's text.
        QTest::mouseClick(field->completer_button_widget(), Qt::LeftButton);
        // The box from the first click has been destroyed, so the list must be fetched anew.
        boxes = open_boxes();
        QCOMPARE(boxes.size(), 1);
        // The opening text is selected: typing would replace it.
        QCOMPARE(boxes.first()->text_field()->selectedText(), QString("Pe"));
        // End drops the selection and puts the cursor after "Pe", so typing "ar" gives "Pear".
        QTest::keyClick(boxes.first()->text_field(), Qt::Key_End);
        QTest::keyClicks(boxes.first()->text_field(), "ar");
        QTest::mouseClick(bar_button(*boxes.first(), "Ok"), Qt::LeftButton);
        QCOMPARE(field->text(), QString("Pear"));
        QCOMPARE(chosen.count(), 2);
        QVERIFY(open_boxes().isEmpty());

        // An empty opening text comes back empty and changes nothing.
        field->setText("");
        QTest::mouseClick(field->completer_button_widget(), Qt::LeftButton);
        boxes = open_boxes();
        QCOMPARE(boxes.size(), 1);
        QTest::mouseClick(bar_button(*boxes.first(), "Cancel"), Qt::LeftButton);
        // The empty answer emits no signal, so the count stays at 2.
        QCOMPARE(chosen.count(), 2);
        QVERIFY(open_boxes().isEmpty());
    }

    void picture_with_two_matches()
    {
        ZQCompleterBoxQt box("Fruit", "app", fruit(), "", nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Refilling the list by hand must give the same two matches that the opening text "app"
        // asks for.
        QVERIFY(box.do_update_display() == ZQErrC_ok);
        QCOMPARE(listed(box), QStringList() << "Apple" << "pineapple");
        QVERIFY(zq_save_screen(&box, "completerbox"));
    }
};

QTEST_MAIN(TestCompleterBoxQt)
#include "tst_completerboxqt.moc"
