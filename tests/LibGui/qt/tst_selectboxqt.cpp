/*
 * Checks a box that offers a list of texts and hands the chosen one to a callback of the screen
 * that asked. Most tests go through pick, which registers a step, opens the box modally and
 * returns once it has closed; the step clicks and types like a user and must end by closing the
 * box. Afterwards the test looks at the answers collected by Asker and at the closing result. A
 * plain box answers on one click, an editable one on Ok, and leaving without a choice answers one
 * empty text.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QLabel>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

const std::vector<std::string> Months = {"January", "February", "March", "April"};

// The asking screen: every answer, and whether the box was still up then.
class Asker : public QObject
{
    Q_OBJECT
public:
    QStringList answers;
    // Runs parallel to answers: entry i tells whether the box was still the active modal widget
    // when answer i came.
    QList<bool> boxOpen;
    void picked(const std::string& text)
    {
        answers << qs(text);
        // The cast gives null both when no modal widget is left and when another one is active, so
        // both count as closed.
        boxOpen << (qobject_cast<ZQSelectBoxQt*>(QApplication::activeModalWidget()) != nullptr);
    }
};

QStringList row_texts(ZQTreeWidgetQt* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // Joins the row's text and its id: the first choice "Work" reads "Work=0/-1/-1/", where 0
        // is its place in the list.
        rows << QString("%1=%2").arg(row->text(0)).arg(qs(ZQTreeWidgetQt::item_id(row).to_text()));
    }
    return rows;
}

void click_row(ZQTreeWidgetQt* list, int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTreeWidgetItem* row = list->topLevelItem(index);
    // An item view takes its mouse events on the viewport, and the rectangle of the row is in
    // viewport coordinates too. The row must be laid out and in view for its centre to hit it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(row).center());
}

} // namespace

class TestSelectBoxQt : public QObject
{
    Q_OBJECT

    // Opens the box on the choices and runs the step in it; the closing
    // result lands in *result.
    static int pick(Asker& asker, const std::vector<std::string>& choices, bool editable,
                    std::function<void(ZQSelectBoxQt*)> step, int* result, const std::string& prompt = "Month:")
    {
        // Registered before the box opens, because select_from_list does not come back until the
        // box has closed. The step is captured by value and the result as a pointer, which must
        // stay valid until then.
        zq_when_modal_shown<ZQSelectBoxQt>([step, result](ZQSelectBoxQt* box) {
            // Connected before the step runs, since the step itself closes the box and the result
            // would otherwise be missed.
            QObject::connect(box, &ZQDialogQt::finished_closing, [result](int r) { *result = r; });
            step(box);
        });
        return ZQSelectBoxQt::select_from_list(&asker, &Asker::picked, "Import", prompt, choices, editable, nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_selectboxqt"));
    }

    void form_follows_the_flag_and_the_prompt_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("plain") << false << "Day type to import:" << QStringList{"Close"};
        QTest::newRow("editable") << true << "Day type to import:" << QStringList{"Cancel", "Ok"};
        QTest::newRow("no prompt") << false << "" << QStringList{"Close"};
    }
    void form_follows_the_flag_and_the_prompt()
    {
        QFETCH(bool, editable);
        QFETCH(QString, prompt);
        QFETCH(QStringList, buttons);
        ZQSelectBoxQt box("Import", prompt.toStdString(), Months, editable, nullptr);
        // A child reports itself visible only when its window is shown, so the visibility checks
        // below depend on this call.
        box.show();
        QCOMPARE(box.objectName(), QString("ZQSelectBoxQt"));
        QCOMPARE(box.windowTitle(), QString("Import"));
        QLabel* label = box.findChild<QLabel*>("titleLabel");
        QVERIFY(label);
        QCOMPARE(label->isVisible(), !prompt.isEmpty());
        if (!prompt.isEmpty())
            QCOMPARE(label->text(), prompt);
        ZQTreeWidgetQt* list = box.findChild<ZQTreeWidgetQt*>("selectList");
        QVERIFY(list);
        QVERIFY(list->isHeaderHidden());
        QCOMPARE(box.findChild<ZQLineEditQt*>("valueField")->isVisible(), editable);
        // The dialog's button box must defer to the one inside the form, whose buttons are then
        // the ones listed.
        QCOMPARE(box.button_box()->alternate_box(), box.findChild<ZQButtonBoxQt*>("mButtonBox"));
        QCOMPARE(zq_button_texts(&box), buttons);
        if (!editable)
            QVERIFY(zq_bar_button(&box, "Close")->toolTip().startsWith("Close this dialog."));
        std::ostringstream dump;
        box.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQSelectBoxQt"));
        QVERIFY(qs(dump.str()).contains("ZQDialogQt"));
    }

    void the_rows_are_the_choices_in_order()
    {
        Asker asker;
        int result = -1;
        // The marker tells a step that never ran from a box that really had no rows.
        QStringList rows{"(not opened)"}, empty{"(not opened)"};
        // Equal choices are not merged: "Work" appears twice, with the numbers 0 and 2, so a row
        // is known by its place and not by its text.
        pick(asker, {"Work", "Holiday", "Work"}, false,
             [&](ZQSelectBoxQt* box) {
                 rows = row_texts(box->select_list());
                 box->close_pressed();
             },
             &result);
        QCOMPARE(rows, (QStringList{"Work=0/-1/-1/", "Holiday=1/-1/-1/", "Work=2/-1/-1/"}));
        pick(asker, {}, false,
             [&](ZQSelectBoxQt* box) {
                 empty = row_texts(box->select_list());
                 QTest::mouseClick(zq_bar_button(box, "Close"), Qt::LeftButton);
             },
             &result);
        QCOMPARE(empty, QStringList());
        // Each of the two runs closed without a choice and so added one empty answer.
        QCOMPARE(asker.answers, (QStringList{"", ""}));
    }

    void plain_one_click_answers_and_closes()
    {
        Asker asker;
        int result = -1;
        // Row numbers start at 0, so row 2 is "March"; the click alone ends the modal call.
        QCOMPARE(pick(asker, Months, false, [](ZQSelectBoxQt* box) { click_row(box->select_list(), 2); }, &result),
                 ZQErrC_ok);
        QCOMPARE(asker.answers, QStringList{"March"});
        // Inside the click's handler, before the box closed.
        QCOMPARE(asker.boxOpen, QList<bool>{true});
        QCOMPARE(result, ZQErrC_ok);
        QCOMPARE(zq_alive<ZQSelectBoxQt>(), 0);
    }

    void editable_click_fills_the_field_and_ok_answers_it()
    {
        Asker asker;
        int result = -1;
        QString filled;
        bool stayed = false;
        pick(asker, Months, true,
             [&](ZQSelectBoxQt* box) {
                 click_row(box->select_list(), 1);
                 // Field and visibility are read inside the step, because the box is gone once
                 // pick returns.
                 filled = box->value_field()->text();
                 stayed = box->isVisible() && asker.answers.isEmpty();
                 zq_save_screen(box, "select-box-editable");
                 // The typed text lands behind the filled-in one, so "February" and " 2027" give
                 // "February 2027".
                 QTest::keyClicks(box->value_field(), " 2027");
                 QTest::mouseClick(zq_bar_button(box, "Ok"), Qt::LeftButton);
             },
             &result);
        QCOMPARE(filled, QString("February"));
        QVERIFY(stayed);
        QCOMPARE(asker.answers, QStringList{"February 2027"});
        QCOMPARE(result, ZQErrC_ok);
    }

    void editable_ok_takes_any_typed_text()
    {
        Asker asker;
        int result = -1;
        // With no choices at all the field still works, and its text need not match a row.
        pick(asker, {}, true,
             [](ZQSelectBoxQt* box) {
                 QTest::keyClicks(box->value_field(), "Sabbatical");
                 QTest::mouseClick(zq_bar_button(box, "Ok"), Qt::LeftButton);
             },
             &result);
        QCOMPARE(asker.answers, QStringList{"Sabbatical"});
        QCOMPARE(result, ZQErrC_ok);
    }

    // However the box is left without a choice, it answers one empty text.
    void every_other_way_out_answers_empty_once_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("action");
        QTest::newRow("plain, Close") << false << "Close";
        QTest::newRow("plain, Escape") << false << "Escape";
        QTest::newRow("plain, frame") << false << "frame";
        QTest::newRow("editable, Cancel") << true << "Cancel";
        QTest::newRow("editable, Escape in the field") << true << "Escape";
        QTest::newRow("editable, frame") << true << "frame";
        // Clicks a row and clicks it again with Ctrl, which takes the selection back; this must
        // end like a cancelled box.
        QTest::newRow("editable, choice taken back") << true << "deselect";
    }
    void every_other_way_out_answers_empty_once()
    {
        QFETCH(bool, editable);
        QFETCH(QString, action);
        Asker asker;
        int result = -1;
        pick(asker, Months, editable,
             [&](ZQSelectBoxQt* box) {
                 // Puts "January typed" into the field first, so that the empty answer shows that
                 // this text was really discarded.
                 if (editable) {
                     click_row(box->select_list(), 0);
                     QTest::keyClicks(box->value_field(), " typed");
                 }
                 // Escape goes to the widget a user would be in: the field when editable, else the
                 // list. An action not named in this chain is the text of the button to press,
                 // which covers Close and Cancel.
                 if (action == "Escape")
                     QTest::keyClick(editable ? static_cast<QWidget*>(box->value_field()) : box->select_list(),
                                     Qt::Key_Escape);
                 else if (action == "frame")
                     box->close();
                 else if (action == "deselect")
                     click_row(box->select_list(), 0, Qt::ControlModifier);
                 else
                     QTest::mouseClick(zq_bar_button(box, action), Qt::LeftButton);
             },
             &result);
        QCOMPARE(asker.answers, QStringList{""});
        // Differs from the ZQErrC_ok of a real choice, so a caller can tell the two apart by the
        // result as well as by the empty text.
        QCOMPARE(result, ZQErrC_okCancel);
        QCOMPARE(zq_alive<ZQSelectBoxQt>(), 0);
    }

    void picture_plain()
    {
        Asker asker;
        int result = -1;
        pick(asker, {"Standard week", "Part-time (Mon-Wed)", "Holiday", "Shift work, early"}, false,
             [](ZQSelectBoxQt* box) {
                 zq_save_screen(box, "select-box-plain");
                 box->close_pressed();
             },
             &result, "Create the data file from this template:");
        QCOMPARE(asker.answers, QStringList{""});
    }
};

QTEST_MAIN(TestSelectBoxQt)
#include "tst_selectboxqt.moc"
