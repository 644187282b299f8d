// Given system values of an object read from its record are supplied by the
// object itself: no variable object until one is asked for, and every reader
// sees what such a variable would show.
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQTextExpansion.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Keeps "Title" and "Done" in fields of its own.
class Card : public ZQDBObject
{
public:
    std::string title;
    bool done = false;

    Card() { Card::register_class(); }
    Card(const Card& o) : ZQDBObject(o), title(o.title), done(o.done) { Card::register_class(); }
    void register_class() override { ZQObject::register_class("TestCard", &Card::create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Card>(out, source, "TestCard"); }

    std::string system_text(const std::string& name, const std::string& assoc) const override
    {
        if (name == "Title")
            return title;
        if (name == "Done")
            return done ? "1" : "0";
        return ZQDBObject::system_text(name, assoc);
    }
    void set_system_value(const std::string& name, const std::string&, const std::string& value) override
    {
        if (name == "Title")
            title = value;
        else if (name == "Done")
            done = value == "1";
    }
};

struct RegisterCard {
    RegisterCard() { zq_register_class("TestCard", &Card::create); }
} g_registerCard;

std::string record(const ZQObject& o)
{
    std::string text;
    if (error_is_failure(zq_object_to_text(o, text, 0)))
        return "write failed";
    return text;
}

// A kind with two system values, a given variable and one derived from the title.
std::unique_ptr<ZQObjectSpec> card_spec()
{
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec("Card"));
    ZQ_EXPECT_OK(spec->add_var_spec(new ZQVarSpec("Title", std::string(), ZQVarKind::SysValue)));
    ZQ_EXPECT_OK(spec->add_var_spec(new ZQVarSpec("Done", std::string(), ZQVarKind::SysValue)));
    ZQ_EXPECT_OK(spec->add_var_spec(new ZQVarSpec("Note")));
    ZQ_EXPECT_OK(spec->add_var_spec(new ZQVarSpec("Label", "$<Title>!", ZQVarKind::Derived)));
    return spec;
}

// A card read from a record that keeps a note, with the kind applied.
void read_card(Card& card, const ZQObjectSpec& spec, const std::string& title)
{
    QCOMPARE(zq_read_object_text("{TestCard\n!V!Note#1 kept\n}\n", card, 0), 0);
    card.title = title;
    QCOMPARE(card.apply_spec(spec), 0);
}

// Tag and value of every own variable, read without making any.
std::vector<std::string> plain_reading(const ZQDBObject& o)
{
    std::vector<std::string> out;
    for (int i = 0; i < o.variable_count(); ++i)
        out.push_back(o.variable_tag_at(i) + "=" + o.variable_value_at(i));
    return out;
}

} // namespace

class TestSuppliedVariables : public QObject
{
    Q_OBJECT
private slots:
    void read_objects_supply_given_system_values()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        read_card(card, *spec, "Plan");
        QCOMPARE(card.variable_count(), 4);
        QCOMPARE(card.variable_tag_at(0), std::string("Note"));
        QVERIFY(!card.is_supplied_variable(0));
        QVERIFY(card.is_supplied_variable(1) && card.is_supplied_variable(2));
        QVERIFY(!card.is_supplied_variable(3));
        // The derived label read the title without making a variable for it.
        QCOMPARE(plain_reading(card), (std::vector<std::string>{"Note=kept", "Title=Plan", "Done=0", "Label=Plan!"}));
        QVERIFY(card.is_supplied_variable(1));
        std::string text = "[$<Title>|$<Done>]";
        QCOMPARE(zq_expand_text(card, text, false, nullptr), ZQErrC_okFinished);
        QCOMPARE(text, std::string("[Plan|0]"));
        QVERIFY(card.variable_is_initialised("Title", false));
        QVERIFY(card.is_supplied_variable(1));
        // A field changed since reads as it is now.
        card.done = true;
        std::string done;
        QVERIFY(card.variable_value("Done", done));
        QCOMPARE(done, std::string("1"));
        QVERIFY(!card.variable_value("Missing", done));
        QCOMPARE(done, std::string("1"));

        // The record writes the same whether the variables were made or not.
        const std::string before = record(card);
        for (int i = 0; i < card.variable_count(); ++i)
            QVERIFY(card.variable_at(i));
        QVERIFY(!card.is_supplied_variable(1) && !card.is_supplied_variable(2));
        QCOMPARE(record(card), before);
        QCOMPARE(plain_reading(card), (std::vector<std::string>{"Note=kept", "Title=Plan", "Done=1", "Label=Plan!"}));
    }

    // Handed out, a supplied value becomes a variable of the kind's
    // definition, given and current, that follows the field on refreshes.
    void asking_makes_the_variable()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        read_card(card, *spec, "Plan");
        card.title = "Later";
        ZQVariable* title = card.find_variable("Title");
        QVERIFY(title);
        QVERIFY(!card.is_supplied_variable(1));
        QCOMPARE(title->value(), std::string("Later"));
        QVERIFY(title->is_initialised() && title->is_cached() && title->is_sys_value() && !title->is_derived());
        QVERIFY(title->shares_definition_with(*spec->var_spec_at(0)));
        QCOMPARE(card.find_variable("Title"), title);
        QCOMPARE(card.variable_at(1), title);
        card.title = "Third";
        QCOMPARE(title->value(), std::string("Later"));
        QCOMPARE(card.update_derived_variables(), 0);
        QCOMPARE(title->value(), std::string("Third"));
        QCOMPARE(card.find_variable("Label")->value(), std::string("Third!"));

        // Setting a supplied value writes the field through the new variable.
        QCOMPARE(card.set_variable("Done", "1"), 0);
        QVERIFY(card.done);
        QVERIFY(!card.is_supplied_variable(2));
        QCOMPARE(card.find_variable("Done")->value(), std::string("1"));
    }

    // A supplied value keeps its definition alive as a sharing variable does.
    void definitions_outlive_their_kind()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        std::unique_ptr<Card> card(new Card);
        read_card(*card, *spec, "Plan");
        const ZQVarSpec& definition = *spec->var_spec_at(0);
        QCOMPARE(definition.reference_count(), 2);
        {
            Card other;
            read_card(other, *spec, "Other");
            QCOMPARE(definition.reference_count(), 3);
        }
        QCOMPARE(definition.reference_count(), 2);
        spec.reset();
        QVERIFY(card->is_supplied_variable(1));
        QCOMPARE(card->variable_tag_at(1), std::string("Title"));
        const ZQVariable* title = card->find_variable("Title");
        QVERIFY(title);
        QCOMPARE(title->value(), std::string("Plan"));
        QCOMPARE(title->reference_count(), 1);
    }

    // A copy makes its variables with definitions of their own; equality
    // compares a supplied value as the variable it stands for.
    void copies_and_equality()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        read_card(card, *spec, "Plan");
        Card copy(card);
        QCOMPARE(copy.variable_count(), 4);
        for (int i = 0; i < copy.variable_count(); ++i)
            QVERIFY(!copy.is_supplied_variable(i));
        const ZQVariable* title = copy.find_variable("Title");
        QCOMPARE(title->value(), std::string("Plan"));
        QVERIFY(title->is_initialised() && !title->is_cached());
        QVERIFY(!title->shares_definition_with(*spec->var_spec_at(0)));
        QVERIFY(card.is_supplied_variable(1));
        QVERIFY(copy == card);
        QVERIFY(card == copy);
        Card twin;
        read_card(twin, *spec, "Plan");
        QVERIFY(twin == card);
        twin.title = "Elsewhere";
        QVERIFY(twin != card);
        copy.find_variable("Title")->set_value("Changed", true);
        QVERIFY(copy != card);
    }

    // Applying a kind again: a supplied value the kind still defines stays
    // supplied; one it no longer defines goes only when it is empty.
    void applying_another_kind()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        read_card(card, *spec, std::string());
        QCOMPARE(zq_read_object_text("{TestCard\n}\n", card, 0), 0);
        QCOMPARE(card.apply_spec(*spec), 0);
        QCOMPARE(card.variable_count(), 4);
        QVERIFY(card.is_supplied_variable(1) && card.is_supplied_variable(2));
        ZQObjectSpec other("Other");
        ZQ_EXPECT_OK(other.add_var_spec(new ZQVarSpec("Done", std::string(), ZQVarKind::SysValue)));
        QCOMPARE(zq_read_object_text("{TestCard\n}\n", card, 0), 0);
        QCOMPARE(card.apply_spec(other), 0);
        // The empty title went, the done flag ("0") stayed and now follows the
        // other kind; the label no longer finds a title.
        QCOMPARE(plain_reading(card), (std::vector<std::string>{"Note=kept", "Done=0", "Label=$<Title>!"}));
        QVERIFY(card.is_supplied_variable(1));
        QVERIFY(card.find_variable("Done")->shares_definition_with(*other.var_spec_at(0)));
    }

    // Taking its kind again (each object an undo keeps does, with the kind's
    // definitions made anew) moves every value to the definition of its tag:
    // a supplied one stays supplied. Where a kind defines a tag twice, both
    // definitions go to the first value of the tag, as a look-up by name finds it.
    void taking_the_kind_again()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        QCOMPARE(zq_read_object_text("{TestCard\n}\n", card, 0), 0);
        card.title = "Plan";
        QCOMPARE(card.apply_spec(*spec), 0);
        std::unique_ptr<ZQObjectSpec> again = card_spec();
        QCOMPARE(card.apply_spec(*again), 0);
        QCOMPARE(plain_reading(card), (std::vector<std::string>{"Title=Plan", "Done=0", "Note=", "Label=Plan!"}));
        QVERIFY(card.is_supplied_variable(0) && card.is_supplied_variable(1));
        QCOMPARE(spec->var_spec_at(0)->reference_count(), 1);
        QCOMPARE(again->var_spec_at(0)->reference_count(), 2);
        QCOMPARE(again->var_spec_at(1)->reference_count(), 2);
        QVERIFY(card.find_variable("Note")->shares_definition_with(*again->var_spec_at(2)));
        QVERIFY(card.find_variable("Label")->shares_definition_with(*again->var_spec_at(3)));

        const std::string title = record(*again->var_spec_at(0));
        const std::string twice = "{ZQObjectSpec\n!name!Card\n@varSpec\n" + title + "@varSpec\n" + title + "}\n";
        ZQObjectSpec doubled;
        QCOMPARE(zq_read_object_text(twice, doubled, 0), 0);
        QCOMPARE(doubled.var_spec_count(), 2);
        Card two;
        QCOMPARE(zq_read_object_text("{TestCard\n}\n", two, 0), 0);
        two.title = "Twice";
        QCOMPARE(two.apply_spec(doubled), 0);
        QCOMPARE(two.variable_count(), 2);
        ZQObjectSpec doubledAgain;
        QCOMPARE(zq_read_object_text(twice, doubledAgain, 0), 0);
        QCOMPARE(two.apply_spec(doubledAgain), 0);
        QCOMPARE(plain_reading(two), (std::vector<std::string>{"Title=Twice", "Title=Twice"}));
        QCOMPARE(doubledAgain.var_spec_at(0)->reference_count(), 1);
        QCOMPARE(doubledAgain.var_spec_at(1)->reference_count(), 2);
        QCOMPARE(doubled.var_spec_at(0)->reference_count(), 1);
        QCOMPARE(doubled.var_spec_at(1)->reference_count(), 2);
    }

    // Variable objects of given system values, made by asking or by a copy,
    // go back to supplied slots where a read of the record gives them: the
    // values read the fields again, the record and the rest stay as they are.
    void supplying_gives_the_form_of_a_read_record()
    {
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        read_card(card, *spec, "Plan");
        Card asked;
        read_card(asked, *spec, "Plan");
        QVERIFY(asked.find_variable("Title") && asked.find_variable("Done"));
        Card copy(card);
        const std::string written = record(card);
        for (Card* c : {&asked, &copy}) {
            QVERIFY(!c->is_supplied_variable(1) && !c->is_supplied_variable(2));
            c->title = "Later";
            std::string title;
            QVERIFY(c->variable_value("Title", title));
            QCOMPARE(title, std::string("Plan"));
            QVERIFY(c->supply_given_values(*spec));
            QVERIFY(c->is_supplied_variable(1) && c->is_supplied_variable(2));
            QVERIFY(!c->is_supplied_variable(0) && !c->is_supplied_variable(3));
            QVERIFY(!c->supply_given_values(*spec));
            c->done = true;
            QCOMPARE(plain_reading(*c),
                     (std::vector<std::string>{"Note=kept", "Title=Later", "Done=1", "Label=Plan!"}));
            c->title = "Plan";
            c->done = false;
            QCOMPARE(record(*c), written);
            QVERIFY(*c == card);
        }
        QCOMPARE(spec->var_spec_at(0)->reference_count(), 4);

        // Made in memory, never read: the slots a read of its record gives.
        Card made;
        made.title = "New";
        QCOMPARE(made.apply_spec(*spec), 0);
        const std::string madeRecord = record(made);
        Card read;
        QCOMPARE(zq_read_object_text(madeRecord, read, 0), 0);
        read.title = made.title;
        QCOMPARE(read.apply_spec(*spec), 0);
        // The flag's variable took its definition's empty text; the field reads "0".
        QVERIFY(made.supply_given_values(*spec));
        QCOMPARE(made.variable_value_at(1), std::string("0"));
        QCOMPARE(record(made), madeRecord);
        QCOMPARE(made.variable_count(), read.variable_count());
        for (int i = 0; i < read.variable_count(); ++i)
            for (int k = 0; k < made.variable_count(); ++k)
                if (made.variable_tag_at(k) == read.variable_tag_at(i))
                    QCOMPARE(made.is_supplied_variable(k), read.is_supplied_variable(i));
        QVERIFY(made == read);
        // A kind that does not supply the value leaves its variable.
        ZQObjectSpec other("Other");
        ZQ_EXPECT_OK(other.add_var_spec(new ZQVarSpec("Note")));
        Card second(card);
        QVERIFY(!second.supply_given_values(other));
        QVERIFY(!second.is_supplied_variable(1) && !second.is_supplied_variable(2));
    }

    void copy_numbers_in_supplied_values_data()
    {
        QTest::addColumn<std::string>("title");
        QTest::addColumn<std::string>("numbered");
        QTest::addColumn<bool>("made");
        QTest::newRow("numbered") << std::string("Visit #1") << std::string("Visit 3") << true;
        QTest::newRow("no mark") << std::string("Visit 12") << std::string("Visit 12") << false;
    }

    void copy_numbers_in_supplied_values()
    {
        QFETCH(std::string, title);
        QFETCH(std::string, numbered);
        QFETCH(bool, made);
        std::unique_ptr<ZQObjectSpec> spec = card_spec();
        Card card;
        read_card(card, *spec, title);
        QCOMPARE(card.assign_auto_numbers(2), 0);
        QCOMPARE(card.title, numbered);
        QCOMPARE(card.is_supplied_variable(1), !made);
        QCOMPARE(card.variable_value_at(1), numbered);
    }
};

QTEST_GUILESS_MAIN(TestSuppliedVariables)
#include "tst_suppliedvariables.moc"
