/*
 * Checks how the variables of a database object become items of a form, and how text given for a
 * variable is checked and stored again. One test database with two titled objects is made before
 * the first test and shared by them all, so a test that changes a title has to put it back. Each
 * test makes its own CheckedNode, fills it with add_var and hands it to the functions under test.
 * Adding a variable only registers its item: layout_items has to run before the tests look at an
 * item's widgets through kind_of and shown_of.
 */
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibDatabase/qt/ZQVariableFormQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// An object that refuses the value "bad" for any variable and calls "Sys" one of its own.
class CheckedNode : public ZQDBObject
{
public:
    // The name alone decides here. No flag is set on "Sys", so its label in
    // which_variables_and_how comes from this answer, while "Value" there is marked with
    // set_sys_value instead.
    bool is_system_variable(const std::string& name) const override { return name == "Sys"; }
    // The match is exact, so an empty value or "Bad" passes. The variable's name goes into the
    // message, which lets invalid_values tell which variable was refused: "Count" gives "Count
    // cannot be bad."
    bool validate_value(const std::string& name, const std::string&, const std::string& value,
                        std::string& message) const override
    {
        if (value != "bad")
            return true;
        message = name + " cannot be bad.";
        return false;
    }
};

// The code is a character such as 'i' passed as an int, and param is what goes with it, such as
// "%d" or a list of choices. The pointer comes back so that a caller can set a flag in the same
// statement, as with set_derived(true); nothing here deletes it.
ZQVariable* add_var(ZQDBObject& object, const std::string& tag, const std::string& value, int code,
                    const std::string& param = std::string())
{
    auto* v = new ZQVariable(ZQVarSpec(tag, std::string(), ZQFlags<ZQVarKind>(), code, param), value, true);
    ZQ_EXPECT_OK(object.add_variable(v));
    return v;
}

// Tells the kind of input from the widget's class. qobject_cast gives null for a null pointer, so
// an item without an editing widget falls through the first three tests and is then looked at
// through shown_field, where plain text has its label. The item itself must not be null.
QString kind_of(const ZQFormItemQt* item)
{
    if (qobject_cast<QCheckBox*>(item->field_widget()))
        return "check";
    if (qobject_cast<QComboBox*>(item->field_widget()))
        return "combo";
    if (qobject_cast<ZQLineEditQt*>(item->field_widget()))
        return "line edit";
    if (qobject_cast<QLabel*>(item->shown_field()))
        return "label";
    return "none";
}

// Asks in the same order as kind_of. An item with no known widget gives an empty text, which
// equals the expected text of rows such as "d empty", so codes() compares the kind first.
QString shown_of(const ZQFormItemQt* item)
{
    if (auto* c = qobject_cast<QCheckBox*>(item->field_widget()))
        return c->isChecked() ? "ticked" : "clear";
    if (auto* c = qobject_cast<QComboBox*>(item->field_widget()))
        return c->currentText();
    if (auto* e = qobject_cast<ZQLineEditQt*>(item->field_widget()))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(item->shown_field()))
        return l->text();
    return QString();
}

QString value_of(const ZQDBObject& object, const std::string& tag)
{
    const ZQVariable* v = object.find_variable(tag);
    return v ? qs(v->value()) : QString("<none>");
}

// The stored notation is C's, the field's this fixed one.
struct PinnedNumbers {
    // Members are set in the order they are declared, before the constructor's body runs. So
    // locale has to come first, and decimal and group hold the earlier separators by the time the
    // body replaces them.
    ZQLocale& locale = *ZQLocale::instance();
    const std::string decimal = locale.decimal();
    const std::string group = locale.group_sep();
    // With these separators 1234.5 under "%.2f" shows as 1.234,50, and a typed 2,25 is stored as
    // 2.25.
    PinnedNumbers()
    {
        locale.set_decimal(",");
        locale.set_group_sep(".");
    }
    // The locale is one shared instance. Restoring it in a destructor also covers a QCOMPARE that
    // fails, since that returns from the test at once.
    ~PinnedNumbers()
    {
        locale.set_decimal(decimal);
        locale.set_group_sep(group);
    }
};

} // namespace

class TestVariableForm : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QTemporaryDir m_dir;
    // Made in initTestCase, not with the test object, because the settings store has to be
    // installed first.
    std::unique_ptr<TestTreeDB> m_db;

private Q_SLOTS:
    // When a check here fails, Qt Test runs none of the test functions, so they can use m_db
    // without testing it.
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(test_install_settings_store("tst_variableform"));
        // Titles on two stored objects feed the suggestions and the reference query.
        m_db.reset(new TestTreeDB("Var", "CH"));
        QCOMPARE(m_db->create_file((m_dir.path() + "/vars.zqd").toStdString(), true), ZQErrC_ok);
        QCOMPARE(m_db->define_spec("Task", "$<Title> = init(\"\");\n", true), ZQErrC_ok);
        const ZQObjectSpec* task = m_db->find_spec_by_name("Task");
        // The loop below reads task->id(), so a spec that was not found has to stop the set-up
        // here.
        QVERIFY(task);
        for (const char* title : {"Alpha", "Beta"}) {
            std::unique_ptr<ZQDBObject> node(new TestNode);
            // add_object is handed the unique_ptr itself and may empty it, so the plain pointer is
            // taken before the call and used for set_variable after it.
            ZQDBObject* added = node.get();
            QCOMPARE(m_db->add_object(node, m_db.get(), "CH", "Item", task->id(), "Add"), ZQErrC_ok);
            QCOMPARE(added->set_variable("Title", title), ZQErrC_ok);
        }
    }
    // Lets go of the database while the application and the temporary directory its file is in
    // still exist.
    void cleanupTestCase() { m_db.reset(); }
    // Runs before each test and each data row, so an error reported by one is not still there for
    // the next.
    void init() { ZQError::instance()->clear(); }

    // Each code's input, what it shows, and the text a typed value is stored as.
    void codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Months and days count from 0.
        const QString due = qs(ZQDate(2026, 2, 13, 9, 30, 0, 0, 0).format(std::string()));
        // Worked out with the class's own to_text, so the "l" row does not fix how a point is
        // written, only that the field and the stored value both use that form.
        const QString point = qs(ZQGeoPoint(std::string("51.5, -0.125")).to_text());
        QTest::newRow("b ticked") << int('b') << "" << "1" << "check" << "ticked" << "0" << "0";
        QTest::newRow("b clear") << int('b') << "" << "0" << "check" << "clear" << "1" << "1";
        QTest::newRow("c") << int('c') << "Red,Green,Blue" << "Green" << "combo" << "Green" << "Blue" << "Blue";
        // The field shows the stored words as they are, not a date worked out from them. A typed
        // date is stored in the full form: month 2 and day 13 in due are 14 March, the day typed
        // here.
        QTest::newRow("d") << int('d') << "" << "next friday" << "line edit" << "next friday" << "2026-03-14 9:30"
                           << due;
        QTest::newRow("d empty") << int('d') << "" << "" << "line edit" << "" << "" << "";
        QTest::newRow("f") << int('f') << "%.2f" << "1234.5" << "line edit" << "1.234,50" << "2,25" << "2.25";
        QTest::newRow("f empty") << int('f') << "%.2f" << "" << "line edit" << "" << "" << "";
        // The typed text is the largest finite double in the pinned notation. The row expects an
        // empty stored value, and codes() still expects ZQErrC_ok and no message for it.
        QTest::newRow("f largest") << int('f') << "%.2f" << "1" << "line edit" << "1,00"
                                   << "1,7976931348623157e308" << "";
        QTest::newRow("i") << int('i') << "%d" << "42" << "line edit" << "42" << "17" << "17";
        // The dot is the group separator here, so 1.234 is one thousand two hundred and
        // thirty-four and not a fraction.
        QTest::newRow("i no pattern") << int('i') << "" << "42" << "line edit" << "42" << "1.234" << "1234";
        QTest::newRow("i empty") << int('i') << "%d" << "" << "line edit" << "" << "" << "";
        QTest::newRow("l") << int('l') << "" << "51.5, -0.125" << "line edit" << point << "51.5, -0.125" << point;
        QTest::newRow("n") << int('n') << "" << "Ann" << "line edit" << "Ann" << "Bob" << "Bob";
        QTest::newRow("w") << int('w') << "" << "https://a.example" << "line edit" << "https://a.example"
                           << "https://b.example" << "https://b.example";
        QTest::newRow("p") << int('p') << "" << "/tmp/a.log" << "line edit" << "/tmp/a.log" << "/tmp/b.log"
                           << "/tmp/b.log";
        // The choices are the Title values of the two stored Task objects, so both the value shown
        // and the one typed have to be among those made in initTestCase.
        QTest::newRow("r") << int('r') << "Condition: From=CH, Spec=Task;\nField: Title=Name, From=CH, Value=Title;" << "Beta" << "combo" << "Beta"
                           << "Alpha" << "Alpha";
        // The first part is padded to two digits for showing, 1:30 to 01:30. A typed 90:05 stays
        // as it is: 90 is not carried over into a third part.
        QTest::newRow("u") << int('u') << "" << "1:30" << "line edit" << "01:30" << "90:05" << "90:05";
        QTest::newRow("u seconds") << int('u') << "" << "0:10" << "line edit" << "00:10" << "1:30:15"
                                   << "01:30:15";
        QTest::newRow("u empty") << int('u') << "" << "" << "line edit" << "" << "" << "";
    }
    // Takes one row through both directions: the stored value to the widget, then a text to the
    // stored value.
    void codes()
    {
        QFETCH(int, code);
        QFETCH(QString, param);
        QFETCH(QString, value);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Has to be made before the item is, and to live until the value is stored, because both
        // directions use the separators.
        PinnedNumbers numbers;
        CheckedNode object;
        add_var(object, "Field", value.toStdString(), code, param.toStdString());
        ZQFormQt form;
        form.resize(400, 200);
        QCOMPARE(add_variable_to_form(m_db.get(), &object, ZQFlags<ZQVarField>(), "Field", "Say more", &form),
                 ZQErrC_ok);
        QCOMPARE(form.count(), 1);
        // Lays out the item added above; the kind and the text of its widget are looked at only
        // after this.
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        ZQFormItemQt* item = form.find_item("Field");
        QVERIFY(item);
        QCOMPARE(kind_of(item), kind);
        QCOMPARE(shown_of(item), shown);
        QCOMPARE(item->shown_field()->toolTip(), QString("Say more"));
        std::string error;
        // The text goes straight to the function and not through the widget, so this half depends
        // on the object and the variable's code, not on the form.
        QCOMPARE(set_variable_from_form("Field", typed.toStdString(), &object, false, error), ZQErrC_ok);
        QCOMPARE(qs(error), QString());
        QCOMPARE(value_of(object, "Field"), stored);
    }

    // The text inputs offer the values the database holds; the reference
    // choices are the query's rows; asking for no suggestions gives a plain field.
    void suggestions_and_query_choices()
    {
        CheckedNode object;
        // This object is never added to the database, which is why "Gamma" is not among the
        // suggestions expected below.
        add_var(object, "Title", "Gamma", 'n');
        add_var(object, "Ref", "Beta", 'r', "Condition: From=CH, Spec=Task;\nField: Title=Name, From=CH, Value=Title;");
        add_var(object, "Plain", "x", 'n');
        ZQFormQt form;
        QCOMPARE(add_variable_to_form(m_db.get(), &object, ZQFlags<ZQVarField>(), "Title", "", &form), ZQErrC_ok);
        QCOMPARE(add_variable_to_form(m_db.get(), &object, ZQFlags<ZQVarField>(), "Ref", "", &form), ZQErrC_ok);
        // "Title" is on the form already, so this updates its item. The suggestions from the first
        // add are still expected afterwards: asking for none the second time does not take them
        // away.
        QCOMPARE(add_variable_to_form(m_db.get(), &object, ZQVarField::NoSuggestions, "Title", "", &form), ZQErrC_ok);
        QCOMPARE(add_variable_to_form(m_db.get(), &object, ZQVarField::NoSuggestions, "Plain", "", &form), ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        auto* title = qobject_cast<ZQLineEditQt*>(form.find_item("Title")->field_widget());
        QVERIFY(title);
        QStringList offered;
        for (const std::string& c : title->completer_list().choices())
            offered << qs(c);
        // Sorted so that the comparison does not depend on the order in which the database gives
        // the values.
        offered.sort();
        QCOMPARE(offered, (QStringList{"Alpha", "Beta"}));
        auto* plain = qobject_cast<ZQLineEditQt*>(form.find_item("Plain")->field_widget());
        QVERIFY(plain);
        QCOMPARE(plain->completer_list().size(), 0);
        QStringList refs;
        for (const std::string& c : form.find_item("Ref")->choices())
            refs << qs(c);
        // Asks only that both titles are there, so further choices are allowed. On failure the
        // message shows the whole list and its length.
        QVERIFY2(refs.contains("Alpha") && refs.contains("Beta"), qPrintable(refs.join(",") + "|" + QString::number(refs.size())));

        // A query that does not compile is returned; the item is on the form already.
        add_var(object, "Broken", "", 'r', "Condition: From=e, Equal=1;");
        ZQErrorCapture capture;
        QVERIFY(
            error_is_failure(add_variable_to_form(m_db.get(), &object, ZQFlags<ZQVarField>(), "Broken", "", &form)));
        QVERIFY(form.find_item("Broken"));
    }

    // The suggestions are the stored values when the user starts typing: a
    // title changed after the form was built is offered, and a form built
    // after it was changed back offers the old one again.
    void suggestions_follow_later_edits()
    {
        // Finds the stored object by its title. The loop ends at the first match through !beta,
        // and value is declared inside it so that no text is carried over from the object before.
        ZQDBObject* beta = nullptr;
        for (int i = 0; i < m_db->object_count() && !beta; ++i) {
            std::string value;
            ZQDBObject* o = m_db->object_at(i);
            if (o && o->variable_value("Title", value) && value == "Beta")
                beta = o;
        }
        QVERIFY(beta);
        CheckedNode object;
        add_var(object, "Title", "Gamma", 'n');
        // Adds, lays out and finds the item in that order; && stops at the first step that fails,
        // and the found pointer counts as true when it is not null.
        auto build = [&](ZQFormQt& form) {
            form.resize(400, 200);
            return add_variable_to_form(m_db.get(), &object, ZQFlags<ZQVarField>(), "Title", "", &form) == ZQErrC_ok &&
                   form.layout_items() == ZQErrC_ok && form.find_item("Title");
        };
        // Reads the choices only after a key press, since that is when they are brought up to
        // date. The End key moves the cursor and leaves the text alone, so "Gamma" stays in the
        // field. The form is shown and the field focused first so that the key arrives as a user's
        // would.
        auto offered_after_a_key = [](ZQFormQt& form) {
            auto* field = qobject_cast<ZQLineEditQt*>(form.find_item("Title")->field_widget());
            if (!field)
                return QStringList{"<no field>"};
            form.show();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_End);
            QStringList offered;
            for (const std::string& c : field->completer_list().choices())
                offered << qs(c);
            offered.sort();
            return offered;
        };
        ZQFormQt form;
        QVERIFY(build(form));
        // The form exists already at this point. A list fixed when the form was built would still
        // offer "Beta", so the "Delta" expected next shows that the values are read later.
        QCOMPARE(beta->set_variable("Title", "Delta"), ZQErrC_ok);
        QCOMPARE(offered_after_a_key(form), (QStringList{"Alpha", "Delta"}));
        // Also puts the shared database back as the other tests need it: picture() has "Beta" as
        // the value of its reference.
        QCOMPARE(beta->set_variable("Title", "Beta"), ZQErrC_ok);
        ZQFormQt next;
        QVERIFY(build(next));
        QCOMPARE(offered_after_a_key(next), (QStringList{"Alpha", "Beta"}));
    }

    // Derived, system and read-only variables show plain text; hidden ones
    // and system values come only when asked; a second add updates the item.
    void which_variables_and_how_data()
    {
        QTest::addColumn<bool>("showSystem");
        QTest::addColumn<bool>("showHidden");
        QTest::addColumn<QStringList>("items");
        // "Parent" is in each row because ZQVarForm::Parents is passed each time. "Sys" is there
        // too, as plain text; only "Value" and "Secret" depend on the two switches.
        QTest::newRow("neither") << false << false << QStringList{"Count", "Total", "Sys", "Parent"};
        QTest::newRow("system values") << true << false << QStringList{"Count", "Total", "Sys", "Value", "Parent"};
        QTest::newRow("hidden") << false << true << QStringList{"Count", "Total", "Secret", "Sys", "Parent"};
    }
    void which_variables_and_how()
    {
        QFETCH(bool, showSystem);
        QFETCH(bool, showHidden);
        QFETCH(QStringList, items);
        CheckedNode parent;
        add_var(parent, "Parent", "up", 'n');
        CheckedNode object;
        // Makes parent the object above this one without any database, which is enough for the
        // variables of both to be found.
        object.attach(&parent, "CH", "Item", nullptr);
        add_var(object, "Count", "3", 'i', "%d");
        add_var(object, "Total", "9", 'i', "%d")->set_derived(true);
        add_var(object, "Secret", "s", 'n')->set_private(true);
        add_var(object, "Sys", "own", 'n');
        add_var(object, "Value", "v", 'n')->set_sys_value(true);
        ZQFormQt form;
        // The database may be null here, as these variables are numbers and names and none needs a
        // query. Each zq_flag_if adds its flag only when the row's switch is true.
        QCOMPARE(add_variables_to_form(nullptr, &object,
                                       ZQVarForm::Parents | zq_flag_if(showSystem, ZQVarForm::SystemValues) |
                                           zq_flag_if(showHidden, ZQVarForm::ShowHidden),
                                       &form),
                 ZQErrC_ok);
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        for (const QString& tag : items)
            QVERIFY2(form.find_item(tag.toStdString()), qPrintable(tag));
        // Together with the loop above this proves the exact set: each expected tag is there, and
        // the equal count leaves no room for another.
        QCOMPARE(form.count(), items.size());
        QCOMPARE(kind_of(form.find_item("Count")), QString("line edit"));
        // "Total" has the same code and pattern as "Count", so the derived flag alone makes the
        // difference between a label and a line edit.
        QCOMPARE(kind_of(form.find_item("Total")), QString("label"));
        QCOMPARE(kind_of(form.find_item("Sys")), QString("label"));
        QCOMPARE(shown_of(form.find_item("Total")), QString("9"));

        // Read only by request; the same item again, not a second one.
        QCOMPARE(add_variable_to_form(nullptr, &object, ZQVarField::ReadOnly, "Count", "", &form), ZQErrC_ok);
        QCOMPARE(form.count(), items.size());
        // The changed item needs another layout before its new widget is looked at.
        QCOMPARE(form.layout_items(), ZQErrC_ok);
        QCOMPARE(kind_of(form.find_item("Count")), QString("label"));
        // A hidden variable asked for by name needs show hidden too.
        ZQFormQt other;
        // A variable left out because it is hidden is no failure: the call returns ZQErrC_ok, so
        // only the form's count shows that nothing was added. The same holds for the unknown name
        // below.
        QCOMPARE(add_variable_to_form(nullptr, &object, ZQFlags<ZQVarField>(), "Secret", "", &other), ZQErrC_ok);
        QCOMPARE(other.count(), 0);
        QCOMPARE(add_variable_to_form(nullptr, &object, ZQVarField::ShowHidden, "Missing", "", &other), ZQErrC_ok);
        QCOMPARE(other.count(), 0);
    }

    // A refused value sets nothing; a refusal only by the final check keeps the value.
    void invalid_values()
    {
        CheckedNode object;
        add_var(object, "Count", "3", 'i', "%d");
        // Taken before the refused call and compared after it, to show that the refusal did not
        // mark the object as modified.
        const std::string marked = object.modify_location();
        std::string error;
        QCOMPARE(set_variable_from_form("Count", "bad", &object, false, error), ZQErrC_InvalidValue);
        QCOMPARE(qs(error), QString("Count cannot be bad."));
        QCOMPARE(value_of(object, "Count"), QString("3"));
        QCOMPARE(object.modify_location(), marked);

        // add_variable accepts the value, so the object now holds one that validate_value refuses.
        // That is what the next call runs into.
        add_var(object, "Other", "bad", 'n');
        // "5" passes the check of "Count" and is set; the check of the whole object then stops at
        // "Other". So ZQErrC_InvalidValue alone does not tell a caller that nothing changed: the
        // message names "Other" while "Count" already holds 5.
        QCOMPARE(set_variable_from_form("Count", "5", &object, false, error), ZQErrC_InvalidValue);
        QCOMPARE(qs(error), QString("Other cannot be bad."));
        QCOMPARE(value_of(object, "Count"), QString("5"));
    }

    // The picture: one item per code, in a window.
    void picture()
    {
        PinnedNumbers numbers;
        CheckedNode object;
        add_var(object, "Done", "1", 'b');
        add_var(object, "Colour", "Green", 'c', "Red,Green,Blue");
        add_var(object, "Due", "2026-03-14", 'd');
        add_var(object, "Rate", "12.5", 'f', "%.2f");
        add_var(object, "Count", "42", 'i', "%d");
        add_var(object, "Where", "51.5, -0.125", 'l');
        add_var(object, "Name", "Ann", 'n');
        add_var(object, "Home_Page", "https://a.example", 'w');
        add_var(object, "Log_File", "/tmp/a.log", 'p');
        add_var(object, "Related", "Beta", 'r', "Condition: From=CH, Spec=Task;\nField: Title=Name, From=CH, Value=Title;");
        add_var(object, "Length", "1:30", 'u');
        add_var(object, "Total", "99", 'i', "%d")->set_derived(true);
        // On the stack, and the parent of the layout and the form, so it deletes both at the end
        // of the test.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* form = new ZQFormQt(&window);
        layout->addWidget(form);
        layout->addStretch();
        // The width follows the font, about 60 average characters, and not a fixed number of
        // pixels.
        window.resize(QFontMetrics(window.font()).averageCharWidth() * 60, 100);
        QCOMPARE(add_variables_to_form(m_db.get(), &object, ZQFlags<ZQVarForm>(), form), ZQErrC_ok);
        // Eleven variables with a code each, and the derived "Total".
        QCOMPARE(form->count(), 12);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(form->layout_items(), ZQErrC_ok);
        // The height comes from the size hint, which is right only once the items are laid out, so
        // this follows layout_items.
        window.resize(window.width(), window.sizeHint().height());
        // Lets the resize and the painting it causes happen before the picture is taken.
        QCoreApplication::processEvents();
        QVERIFY(zq_save_screen(&window, "variable_form"));
    }
};

QTEST_MAIN(TestVariableForm)
#include "tst_variableform.moc"
