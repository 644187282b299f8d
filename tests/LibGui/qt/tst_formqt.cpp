/*
 * Exercises a Qt form that arranges labelled items in a grid, with labels either beside their
 * fields or above them. Most tests add items, call layout_items() and then read the result back
 * from the grid, the focus, the signals or the widgets themselves. A later change to an item, the
 * form width or the owner is followed by another layout_items() before the outcome is checked.
 * Tests that depend on keyboard focus or save a picture put the form inside a real window, while
 * the rest leave it hidden. File-scope helpers translate grid positions into a label placement and
 * build a form holding many kinds of item.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Gives null when the form has no layout yet or its layout is not a grid.
QGridLayout* grid_of(const ZQFormQt& form)
{
    return qobject_cast<QGridLayout*>(form.layout());
}

// The point is (column, row), so x() is the column and y() the row. A widget that is not in the
// grid, or a form without a grid, gives (-1, -1), which matches no expected cell.
QPoint cell_of(const ZQFormQt& form, QWidget* widget)
{
    QGridLayout* grid = grid_of(form);
    const int index = grid ? grid->indexOf(widget) : -1;
    if (index < 0)
        return QPoint(-1, -1);
    int row = 0, column = 0, rs = 0, cs = 0;
    grid->getItemPosition(index, &row, &column, &rs, &cs);
    return QPoint(column, row);
}

// True when every item's label stands above its field, false when every one
// stands beside it; fails the test for a mix.
bool labels_above(const ZQFormQt& form, const QStringList& labels, bool* mixed)
{
    // Labels must name existing items, in form order and starting from the first, because the
    // index i stands for the item's place. A mix is reported through *mixed, which is only ever
    // set to true, so the caller starts it at false and may check it once after several calls.
    int above = 0;
    int i = 0;
    for (const QString& label : labels) {
        ZQFormItemQt* item = form.find_item(label.toStdString());
        const QPoint l = cell_of(form, item->label_widget());
        const QPoint f = cell_of(form, item->shown_field());
        // For the second item, i = 1, a label above means label (0, 2) and field (0, 3), two rows
        // per item. A label beside means label (0, 1) and field (1, 1), one row per item. Anything
        // else, including a widget missing from the grid, counts as a mix.
        if (l == QPoint(0, 2 * i) && f == QPoint(0, 2 * i + 1))
            ++above;
        else if (!(l == QPoint(0, i) && f == QPoint(1, i)))
            *mixed = true;
        ++i;
    }
    // Catches forms whose items are each well placed but not alike, such as 2 of 3 labels above.
    if (above != 0 && above != labels.size())
        *mixed = true;
    return above == labels.size();
}

// Hosts a form in a top-level window for tests that need focus or visibility. The window is the
// form's Qt parent and deletes it, so the raw pointer needs no delete. The window is declared
// first because the constructor passes its address to the form.
struct ShownForm {
    QWidget window;
    ZQFormQt* form;
    ShownForm() : form(new ZQFormQt(&window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(form);
        // The stretch takes up spare window height below the form.
        layout->addStretch();
    }
    // QApplication::focusWidget() reports a widget only while its window is active, so focus tests
    // must see this succeed first. It returns false if the window does not become active in time.
    bool show_active()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // The label must exist, since the lookup result is used unchecked. A field of another widget
    // type gives null.
    ZQLineEditQt* edit(const char* label) const
    {
        return qobject_cast<ZQLineEditQt*>(form->find_item(label)->field_widget());
    }
};

// QCOMPARE returns only from the function it stands in, so a failure here is recorded and skips
// the remaining items, but the calling test carries on.
void add_every_kind(ZQFormQt& form)
{
    QCOMPARE(form.add_item(new ZQFormItemQt("Reference", "ZQ-1042", true)), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Title", "Paint the fence", std::vector<std::string>{"Paint the shed"})),
             ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Locked", true)), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Guests", 12500, "%d")), ZQErrC_ok);
    auto* rate = new ZQFormItemQt();
    rate->set_number("Hourly_Rate", 1234.5, "%.2f");
    QCOMPARE(form.add_item(rate), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Due_Date", ZQDate(2026, 2, 14, 9, 30, 0, 0, 0))), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Length", ZQDuration(5415))), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Location", ZQGeoPoint(std::string("51.5, -0.125")))), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Log_Folder", "/var/log/planner", false, "", "/var/log")), ZQErrC_ok);
    QCOMPARE(form.add_item(new ZQFormItemQt("Colour", "Green", ZQFormItemQt::Choices({"Red", "Green", "Blue"}))),
             ZQErrC_ok);
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, whose rows it reads with QFETCH. The tests build their own forms, so items do not carry
// over from one to the next.
class TestFormQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void the_column_mode_places_labels_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("formWidth");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("above");
        // These two rows pin the boundary of the automatic mode, chosen by a column count of 0 or
        // -1. At a form width of 300, an item wanting 304 still keeps its label beside the field,
        // while 305 moves the labels above.
        QTest::newRow("automatic, 305 wanted") << 0 << 300 << 305 << true;
        QTest::newRow("automatic, 304 wanted") << -1 << 300 << 304 << false;
        // A fixed column count overrides the width: 2 stays beside even at 50 pixels, and 1 stays
        // above even at 900.
        QTest::newRow("two columns, narrow") << 2 << 50 << 305 << false;
        QTest::newRow("one column, wide") << 1 << 900 << 400 << true;
    }
    void the_column_mode_places_labels()
    {
        QFETCH(int, columns);
        QFETCH(int, formWidth);
        QFETCH(int, wanted);
        QFETCH(bool, above);
        ZQFormQt form;
        form.set_columns(columns);
        form.resize(formWidth, 100);
        QCOMPARE(form.add_item(new ZQFormItemQt("Name", "Ann", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Done", false)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        // The first item's label grows by its indent to want exactly that width.
        ZQFormItemQt* name = form.find_item("Name");
        QLabel* label = name->label_widget();
        const int without = name->preferred_width();
        // An indent can only add width, and QLabel treats a negative one as a request to compute
        // its own, so the natural width must start below the target.
        QVERIFY(without < wanted);
        // If the item wants 120 and the target is 305, the indent becomes 185. The next check
        // confirms that the preferred width grew by exactly that much.
        label->setIndent(wanted - without);
        QCOMPARE(name->preferred_width(), wanted);
        // The placement is decided during layout, so the changed width needs a second pass to take
        // effect.
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        bool mixed = false;
        QCOMPARE(labels_above(form, {"Name", "Done"}, &mixed), above);
        QVERIFY(!mixed);
    }

    // The form is never shown, and Qt holds back resize events for hidden widgets, so each new
    // width is followed by an explicit layout. Returning to 120 shows that a wide layout does not
    // stick.
    void an_automatic_form_follows_its_width_both_ways()
    {
        ZQFormQt form;
        form.resize(120, 100);
        QCOMPARE(form.add_item(new ZQFormItemQt("A long enough label", "Ann", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Colour", "Red", ZQFormItemQt::Choices({"Red"}))), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        bool mixed = false;
        QVERIFY(labels_above(form, {"A long enough label", "Colour"}, &mixed));
        form.resize(900, 100);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QVERIFY(!labels_above(form, {"A long enough label", "Colour"}, &mixed));
        form.resize(120, 100);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QVERIFY(labels_above(form, {"A long enough label", "Colour"}, &mixed));
        QVERIFY(!mixed);
    }

    void items_inserted_or_changed_later_keep_rows_apart_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("automatic") << 0;
        QTest::newRow("two columns") << 2;
        QTest::newRow("one column") << 1;
    }
    void items_inserted_or_changed_later_keep_rows_apart()
    {
        QFETCH(int, columns);
        ZQFormQt form;
        form.set_columns(columns);
        form.resize(900, 100);
        QCOMPARE(form.add_item(new ZQFormItemQt("B", "b", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("C", "c", false)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("A", "a", false), 0), ZQErrC_ok);
        // B was laid out as a text item and now becomes a boolean one, at the same time as A
        // pushes it down a row.
        form.find_item("B")->set_bool("B", true);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        bool mixed = false;
        // At 900 pixels the automatic mode has room for labels beside the fields, so only the
        // fixed single column puts them above.
        QCOMPARE(labels_above(form, {"A", "B", "C"}, &mixed), columns == 1);
        QVERIFY(!mixed);
        // Three items with one label and one field each make 6 entries. A stale widget left from
        // B's earlier text field would make 7.
        QCOMPARE(grid_of(form)->count(), 6);
    }

    void items_added_first_come_first_and_tab_follows_them()
    {
        ShownForm shown;
        ZQFormQt& form = *shown.form;
        form.set_columns(2);
        QCOMPARE(form.add_item(new ZQFormItemQt("Second", "", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("First", "", false), 0), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QCOMPARE(cell_of(form, form.find_item("First")->label_widget()), QPoint(0, 0));
        QCOMPARE(cell_of(form, form.find_item("Second")->label_widget()), QPoint(0, 1));
        // Made after the others: its place in the tab order comes with the next layout.
        QCOMPARE(form.add_item(new ZQFormItemQt("Zeroth", "", false), 0), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Third", "", false)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        // Repeating the layout with nothing changed must not disturb the tab order checked below.
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QVERIFY(shown.show_active());
        form.focus_first();
        QCOMPARE(QApplication::focusWidget(), shown.edit("Zeroth"));
        // The widgets are expected in form order, which differs from the order the items were
        // added: Second, First, Zeroth, Third.
        for (const char* next : {"First", "Second", "Third"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), shown.edit(next));
        }
        QCOMPARE(form.last_field(), shown.edit("Third"));
    }

    void focus_first_skips_a_read_only_item()
    {
        ShownForm shown;
        ZQFormQt& form = *shown.form;
        QCOMPARE(form.add_item(new ZQFormItemQt("Reference", "ZQ-1", true)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Title", "Paint", false)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QVERIFY(shown.show_active());
        form.focus_first();
        QCOMPARE(QApplication::focusWidget(), shown.edit("Title"));
        // focus_first() also selects the field's text, so typing replaces it.
        QCOMPARE(shown.edit("Title")->selectedText(), QString("Paint"));
    }

    void a_new_value_spares_the_focused_field()
    {
        ShownForm shown;
        ZQFormQt& form = *shown.form;
        QCOMPARE(form.add_item(new ZQFormItemQt("Title", "Paint", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Place", "Shed", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Done", false)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QVERIFY(shown.show_active());
        form.focus_first();
        // The text is selected by focus_first(), so the typed word replaces "Paint" and the field
        // holds "Mend", not "PaintMend".
        QTest::keyClicks(shown.edit("Title"), "Mend");
        // Created after the typing, so it counts only what the setters and the layout emit. Values
        // set from code must not come back as user changes, hence the expected count of 0.
        QSignalSpy values(&form, &ZQFormQt::value_changed);
        form.find_item("Title")->set_value("Sand");
        form.find_item("Place")->set_value("Fence");
        form.find_item("Done")->set_bool("Done", true);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        // Title has the focus and keeps what was typed, while the unfocused Place takes its new
        // value.
        QCOMPARE(shown.edit("Title")->text(), QString("Mend"));
        QCOMPARE(shown.edit("Place")->text(), QString("Fence"));
        QVERIFY(qobject_cast<QCheckBox*>(form.find_item("Done")->field_widget())->isChecked());
        QCOMPARE(values.count(), 0);
    }

    void the_form_passes_changes_on_under_label_and_id()
    {
        ZQFormQt form;
        auto* due = new ZQFormItemQt("Due_Date", "", false);
        due->set_id(7);
        QCOMPARE(form.add_item(due), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Colour", "Red", ZQFormItemQt::Choices({"Red", "Green"}))), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QSignalSpy values(&form, &ZQFormQt::value_changed);
        QSignalSpy ids(&form, &ZQFormQt::id_changed);
        // Changing the widgets directly stands in for user input; both changes must travel from
        // widget to item to form.
        qobject_cast<QLineEdit*>(due->field_widget())->setText("friday");
        qobject_cast<QComboBox*>(form.find_item("Colour")->field_widget())->setCurrentIndex(1);
        QCOMPARE(values.count(), 2);
        QCOMPARE(values.at(0), (QList<QVariant>{"Due_Date", "friday"}));
        QCOMPARE(values.at(1), (QList<QVariant>{"Colour", "Green"}));
        QCOMPARE(ids.at(0), (QList<QVariant>{7, "friday"}));
        // Colour was never given an id, so its change is reported under -1.
        QCOMPARE(ids.at(1), (QList<QVariant>{-1, "Green"}));
    }

    void the_height_is_the_rows_and_their_spacing_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("beside") << 2;
        QTest::newRow("above") << 1;
    }
    void the_height_is_the_rows_and_their_spacing()
    {
        QFETCH(int, columns);
        ZQFormQt form;
        form.set_columns(columns);
        QCOMPARE(form.add_item(new ZQFormItemQt("Done", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Kept", true)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        // Labels of 20 and 24 pixels, taller than their check boxes (or, with
        // a large font, the same four pixels apart above the tallest widget).
        int base = 20;
        for (const char* name : {"Done", "Kept"}) {
            ZQFormItemQt* item = form.find_item(name);
            // Taking the tallest hint, and at least 20, keeps the bottom margins added below from
            // being negative and lets the label decide each row's height when it stands beside its
            // field.
            base = std::max({base, item->label_widget()->sizeHint().height(),
                             item->field_widget()->sizeHint().height()});
        }
        int fields = 0;
        // The rows differ by 4 pixels, so counting one row twice would show: with a base of 20 and
        // two columns that gives 46 or 54 instead of 50.
        for (const auto& row : {std::make_pair("Done", base), std::make_pair("Kept", base + 4)}) {
            ZQFormItemQt* item = form.find_item(row.first);
            QLabel* label = item->label_widget();
            label->setContentsMargins(0, 0, 0, row.second - label->sizeHint().height());
            QCOMPARE(label->sizeHint().height(), row.second);
            fields += item->field_widget()->sizeHint().height();
        }
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        // 20 + 3 + 24 + 3 = 50 at the usual sizes.
        const int expected = columns == 2 ? base + 3 + base + 4 + 3 : base + base + 4 + fields + 2 * 6;
        // Equal minimum and maximum fix the form's height, so a surrounding layout can neither
        // stretch nor squeeze it.
        QCOMPARE(form.minimumHeight(), expected);
        QCOMPARE(form.maximumHeight(), expected);
        QCOMPARE(form.find_item("Done")->row_height(columns, 3) + form.find_item("Kept")->row_height(columns, 3),
                 expected);
    }

    void pickers_open_over_the_owner()
    {
        QWidget owner;
        ZQFormQt form;
        QCOMPARE(form.add_item(new ZQFormItemQt("Log", "", true, "", "/var")), ZQErrC_ok);
        QList<QWidget*> parents;
        // Replaces the standard file dialog with a recorder, so that a click opens no window and
        // the requested parent can be compared. The empty string stands for no file chosen.
        ZQFileSelectQt::set_standard_dialog([&parents](const ZQFileSelectQt::StandardRequest& request) {
            parents << request.parent;
            return std::string();
        });
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        auto browse = [&form] {
            qobject_cast<ZQLineEditQt*>(form.find_item("Log")->field_widget())->icon_button()->click();
        };
        // A form in no dialog's window has no owner to give.
        browse();
        form.set_owner(&owner);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        browse();
        // The hook is static and its lambda refers to the local list, so it is replaced before
        // that list goes out of scope.
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        QCOMPARE(parents, (QList<QWidget*>{nullptr, &owner}));
    }

    // Duplicate labels are accepted and both items count. The label lookup stops at the earlier
    // one, and the id tells them apart. A miss gives null.
    void find_item_answers_the_first_match_or_none()
    {
        ZQFormQt form;
        auto* first = new ZQFormItemQt("Name", "a", false);
        auto* second = new ZQFormItemQt("Name", "b", false);
        first->set_id(3);
        second->set_id(4);
        QCOMPARE(form.add_item(first), ZQErrC_ok);
        QCOMPARE(form.add_item(second), ZQErrC_ok);
        QCOMPARE(form.count(), 2);
        QCOMPARE(form.find_item("Name"), first);
        QCOMPARE(form.find_item("Nobody"), static_cast<ZQFormItemQt*>(nullptr));
        QCOMPARE(form.find_item_by_id(4), second);
        QCOMPARE(form.find_item_by_id(5), static_cast<ZQFormItemQt*>(nullptr));
    }

    void refused_items_are_neither_kept_nor_connected_data()
    {
        QTest::addColumn<bool>("null");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("message");
        // Position -1 appends. A null item is refused with the same message whether it is appended
        // or inserted.
        QTest::newRow("null appended") << true << -1 << "Assertion Failed: nentry != nullptr";
        QTest::newRow("null inserted") << true << 0 << "Assertion Failed: nentry != nullptr";
        QTest::newRow("past the end") << false << 2 << "Element 2 out of bounds (1 items)";
    }
    void refused_items_are_neither_kept_nor_connected()
    {
        QFETCH(bool, null);
        QFETCH(int, position);
        QFETCH(QString, message);
        ZQFormQt form;
        QCOMPARE(form.add_item(new ZQFormItemQt("Kept", "", false)), ZQErrC_ok);
        // The form does not take over an item it refuses, so the test keeps ownership and frees
        // it.
        std::unique_ptr<ZQFormItemQt> refused(null ? nullptr : new ZQFormItemQt("Refused", "", false));
        QSignalSpy values(&form, &ZQFormQt::value_changed);
        {
            ZQErrorCapture capture;
            int status = 0;
            // A refusal may arrive as a thrown error or as a failing status, and either is
            // accepted. When it throws, status keeps its 0.
            const int thrown = zq_caught_code([&] { status = form.add_item(refused.get(), position); });
            QVERIFY(thrown != 0 || error_is_failure(status));
            QVERIFY(qs(capture.text()).contains(message));
        }
        QCOMPARE(form.count(), 1);
        if (refused) {
            // Emits the refused item's own signal: had the form connected to it before refusing,
            // the spy would have counted one.
            emit refused->value_changed("Refused", "x");
            QCOMPARE(values.count(), 0);
        }
    }

    void clear_deletes_the_items_and_their_widgets()
    {
        ZQFormQt form;
        QCOMPARE(form.add_item(new ZQFormItemQt("Title", "Paint", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Reference", "ZQ-1", true)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        // A QPointer turns null once its object is destroyed. No event loop runs between clear()
        // and the checks, so the widgets must be gone at once, not merely scheduled for deletion.
        QPointer<QWidget> field = form.find_item("Title")->field_widget();
        QPointer<QLabel> label = form.find_item("Reference")->label_widget();
        form.clear();
        QCOMPARE(form.count(), 0);
        QVERIFY(!field);
        QVERIFY(!label);
        QCOMPARE(form.last_field(), static_cast<QWidget*>(nullptr));
        // A cleared form can be used again, and its rows start from 0.
        QCOMPARE(form.add_item(new ZQFormItemQt("Again", "", false)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QCOMPARE(cell_of(form, form.find_item("Again")->label_widget()).y(), 0);
        QCOMPARE(form.last_field(), form.find_item("Again")->field_widget());
    }

    void every_added_item_gets_the_field_width_and_shows_in_the_dump()
    {
        ZQFormQt form;
        QCOMPARE(form.add_item(new ZQFormItemQt("Title", "Paint", false)), ZQErrC_ok);
        QCOMPARE(form.add_item(new ZQFormItemQt("Reference", "ZQ-1", true)), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QCOMPARE(form.find_item("Title")->field_widget()->minimumWidth(), 100);
        QCOMPARE(form.find_item("Reference")->shown_field()->minimumWidth(), 100);
        std::ostringstream s;
        form.dump(s, 0);
        const QString text = qs(s.str());
        QVERIFY(text.startsWith("ZQFormQt\n"));
        const int first = text.indexOf(QRegularExpression("item\\[0\\]: *ZQFormItemQt"));
        const int second = text.indexOf(QRegularExpression("item\\[1\\]: *ZQFormItemQt"));
        // A missing entry gives -1 and fails here. Together with the next check this shows that
        // the items are dumped in order, each with its contents before the next heading.
        QVERIFY(first > 0 && second > first);
        QVERIFY(text.indexOf("Paint") > first && text.indexOf("Paint") < second);
        QVERIFY(text.endsWith(" fieldWidth: 100\n"));
    }

    void every_kind_in_two_columns_and_in_one()
    {
        ShownForm shown;
        ZQFormQt& form = *shown.form;
        add_every_kind(form);
        shown.window.resize(520, 400);
        QVERIFY(shown.show_active());
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        const QStringList labels = {"Reference", "Title",    "Locked",   "Guests",     "Hourly_Rate",
                                    "Due_Date",  "Length",   "Location", "Log_Folder", "Colour"};
        bool mixed = false;
        QVERIFY(!labels_above(form, labels, &mixed));
        QVERIFY(!mixed);
        shown.window.resize(520, form.minimumHeight() + 20);
        // Widgets made inside a shown form appear once the event loop has run.
        QCoreApplication::processEvents();
        QVERIFY(form.find_item("Colour")->field_widget()->isVisible());
        QVERIFY(zq_save_screen(&shown.window, "ZQFormQt_two_columns"));


        // A two-column grid keeps the form wide: the narrow one starts narrow.
        ShownForm narrow;
        add_every_kind(*narrow.form);
        // The automatic mode goes by the form's width at layout time, so the first layout must
        // already find it narrow.
        QVERIFY(narrow.form->width() < 200);
        QCOMPARE(narrow.form->layout_items(), ZQErrC_ok);
        QVERIFY(narrow.show_active());
        int widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, narrow.form->find_item(label.toStdString())->preferred_width());
        // As wide as one column may be: the widest item still wants more.
        const int margins = narrow.window.width() - narrow.form->width();
        // With a widest item of 300 the form becomes 294. The item wants 6 pixels more than that,
        // beyond the 4 that would still leave labels beside the fields.
        narrow.window.resize(widest - 6 + margins, narrow.form->minimumHeight() + 20);
        // A shown window may take its new size only after events are processed, so this keeps
        // checking until the form has followed.
        QTRY_COMPARE(narrow.form->width(), widest - 6);
        QCOMPARE(narrow.form->layout_items(), ZQErrC_ok);
        // A focused field would show its cursor or focus frame in the saved picture.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QVERIFY(labels_above(*narrow.form, labels, &mixed));
        QVERIFY(!mixed);
        QVERIFY(zq_save_screen(&narrow.window, "ZQFormQt_one_column"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestFormQt)
#include "tst_formqt.moc"
