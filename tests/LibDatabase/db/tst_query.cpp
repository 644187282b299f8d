#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryCondDate.h"
#include "LibDatabase/db/ZQQueryCondNum.h"
#include "LibDatabase/db/ZQQueryCondText.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

const char* const Text = "Prompt: Title=Who, Value=Ann;\n"
                         "Condition: From=e, Value=Cost, GreaterThan=2;\n"
                         "Condition: From=e, Value=Owner, Text=$<Who>;\n"
                         "Condition: From=e, Value=Due, MinDate=2026-01-01 0:00;\n"
                         "Field: Title=Name, From=e, Value=Name, Format=%s;\n";

std::string date_text(const ZQDate& d)
{
    return d.format("%Y-%m-%d");
}

// The lines of the outermost block (or of a bare member list) that start
// with the given characters; nested blocks are passed over.
QStringList lines_starting(const std::string& text, const QString& start)
{
    QStringList out;
    int depth = 0;
    for (const QString& line : qs(text).split('\n')) {
        if (line.startsWith('{'))
            ++depth;
        else if (line.startsWith('}'))
            --depth;
        else if (depth <= 1 && line.startsWith(start))
            out << line;
    }
    return out;
}

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT
private slots:
    void reset_empties_everything()
    {
        ZQQuery q;
        QCOMPARE(q.date_range(), ZQDateSlot(ZQDate::EndOfTime));
        QCOMPARE(q.file_line(), -1);
        q.set_id(7, ZQDate(), true);
        q.set_name("Open");
        q.set_text(Text);
        q.set_file_position("/tmp/q.zqo", 12);
        QCOMPARE(q.compile(false), 0);
        ZQQueryCondNum cond("e", "Cost", "Start=2026-01-01 0:00,End=2026-02-01 0:00,Format=%d", 1, 0, 0);
        QCOMPARE(q.set_parameters(cond), 0);

        q.reset(false);
        QCOMPARE(q.id(), 7);
        QCOMPARE(q.date_range(), ZQDateSlot(ZQDate::EndOfTime));
        QCOMPARE(qs(q.format() + q.name() + q.text() + q.expanded() + q.file_name()), QString());
        QCOMPARE(q.file_line(), -1);
        QCOMPARE(q.condition_count() + q.field_count() + q.prompt_count(), 0);
        std::ostringstream dump;
        q.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQQuery"));
        QVERIFY(qs(dump.str()).contains("Base Class"));
        q.reset(true);
        QCOMPARE(q.id(), -1);
    }

    void parameters_data()
    {
        QTest::addColumn<std::string>("qualifiers");
        QTest::addColumn<std::string>("range");
        QTest::addColumn<std::string>("format");
        const std::string eot = date_text(ZQDate(ZQDate::EndOfTime));
        QTest::newRow("in order") << std::string("Start=2026-01-01 0:00,End=2026-02-01 0:00,Format=%d")
                                  << std::string("2026-01-01..2026-02-01") << std::string("%d");
        QTest::newRow("start after end") << std::string("Start=2026-05-01 0:00,End=2026-02-01 0:00")
                                         << std::string("2026-02-01..2026-05-01") << std::string();
        QTest::newRow("only a start") << std::string("Start=2026-05-01 0:00") << eot + ".." + eot << std::string();
        QTest::newRow("only an end") << std::string("End=2026-05-01 0:00,Format=x") << eot + ".." + eot
                                     << std::string("x");
    }
    void parameters()
    {
        QFETCH(std::string, qualifiers);
        QFETCH(std::string, range);
        QFETCH(std::string, format);
        ZQQuery q;
        // Whatever an earlier condition left behind is replaced.
        ZQQueryCondNum earlier("e", "Cost", "Start=2020-01-01 0:00,End=2020-02-01 0:00,Format=%e", 1, 0, 0);
        QCOMPARE(q.set_parameters(earlier), 0);
        ZQQueryCondNum cond("e", "Cost", qualifiers, 1, 0, 0);
        QCOMPARE(q.set_parameters(cond), 0);
        QCOMPARE(qs(date_text(q.date_range().start()) + ".." + date_text(q.date_range().end())), qs(range));
        QCOMPARE(qs(q.format()), qs(format));
    }

    void stored_form_round_trip()
    {
        ZQQuery q;
        q.set_id(12, ZQDate(), true);
        q.set_name("Open");
        q.set_text(Text);
        QCOMPARE(q.compile(false), 0);
        q.set_prompt_values({"Bob"});
        QCOMPARE(q.expand_prompts(), 0);
        QVERIFY(q.expanded() != q.text());

        std::string stored;
        QCOMPARE(zq_object_to_text(q, stored, 0), 0);
        QCOMPARE(lines_starting(stored, "!name!"), QStringList() << "!name!Open");
        QCOMPARE(lines_starting(stored, "!text!").size(), 1);
        QCOMPARE(lines_starting(stored, "@cond").size(), 3);
        QCOMPARE(lines_starting(stored, "@field").size(), 1);
        QCOMPARE(lines_starting(stored, "@prompt").size(), 1);
        QVERIFY(!lines_starting(stored, "!ZQDBObject+").isEmpty());
        // Writing compiles from the text, so answers put in before are gone.
        QCOMPARE(q.prompt_values(), std::vector<std::string>{"Ann"});
        QCOMPARE(qs(q.expanded()), qs(q.text()));

        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(stored, read, 0), 0);
        std::unique_ptr<ZQObject> owner(read);
        ZQQuery* back = dynamic_cast<ZQQuery*>(read);
        QVERIFY(back);
        QCOMPARE(back->id(), 12);
        QCOMPARE(qs(back->name()), QString("Open"));
        QCOMPARE(qs(back->text()), qs(Text));
        QCOMPARE(qs(back->expanded()), qs(Text));
        QCOMPARE(back->condition_count(), 3);
        QVERIFY(dynamic_cast<ZQQueryCondNum*>(back->condition_at(0)));
        const auto* text = dynamic_cast<ZQQueryCondText*>(back->condition_at(1));
        QVERIFY(text);
        QCOMPARE(qs(text->text()), QString("$<Who>"));
        QVERIFY(dynamic_cast<ZQQueryCondDate*>(back->condition_at(2)));
        QCOMPARE(back->field_count(), 1);
        QCOMPARE(qs(back->field_at(0)->qualifier_text()), QString("Format=%s"));
        QCOMPARE(back->prompt_count(), 1);
        QCOMPARE(qs(back->prompt_at(0)->title()), QString("Who"));
        QCOMPARE(qs(back->prompt_at(0)->value()), QString("Ann"));
        std::string again;
        QCOMPARE(zq_object_to_text(*back, again, 0), 0);
        QCOMPARE(qs(again), qs(stored));
    }

    void query_part_under_a_prefix()
    {
        ZQQuery q;
        q.set_id(5, ZQDate(), true);
        q.set_name("Open");
        q.set_text("Field: Title=N, From=e, Value=Name;");
        std::ostringstream out;
        QCOMPARE(q.serialise(nullptr, &out, "ZQQuery", 0), 0);
        const std::string text = out.str();
        QCOMPARE(lines_starting(text, "!ZQQuery+name!"), QStringList() << "!ZQQuery+name!Open");
        QCOMPARE(lines_starting(text, "!ZQQuery+text!").size(), 1);
        QCOMPARE(lines_starting(text, "@ZQQuery+field").size(), 1);
        QVERIFY(!lines_starting(text, "!ZQDBObject+").isEmpty());
        QVERIFY(!qs(text).contains("ZQQuery+ZQDBObject"));
        QVERIFY(lines_starting(text, "!name").isEmpty());
    }

    void a_query_that_does_not_compile_is_still_written()
    {
        ZQErrorCapture capture;
        ZQQuery q;
        q.set_id(31, ZQDate(), true);
        q.set_name("Broken");
        q.set_text("Field: Title=N, From=e, Value=Name;\nCondition: From=e;\n");
        std::string stored;
        QCOMPARE(zq_object_to_text(q, stored, 0), 0);
        QVERIFY(ZQError::instance()->top() == nullptr);
        QCOMPARE(lines_starting(stored, "!name!"), QStringList() << "!name!Broken");
        QCOMPARE(lines_starting(stored, "!text!").size(), 1);
        QVERIFY(lines_starting(stored, "@").isEmpty());
        QCOMPARE(q.field_count(), 0);

        // The error becomes a notification about the query.
        QCOMPARE(q.notify_count(), 1);
        ZQNotifyList list;
        list.begin_update();
        QCOMPARE(q.post_notify_items(list), 0);
        list.update_notifications();
        QCOMPARE(list.notifications().count(), 1);
        const ZQNotifyItem* item = list.notifications().get(0);
        QCOMPARE(qs(item->message()), QString("Broken:2: error  Missing Value for Field"));
        QCOMPARE(item->object_id(), ZQId(31, -1, -1));

        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(stored, read, 0), 0);
        std::unique_ptr<ZQObject> owner(read);
        QCOMPARE(qs(dynamic_cast<ZQQuery*>(read)->text()), qs(q.text()));

        // Mended, the next write compiles and the notification goes.
        q.set_text("Field: Title=N, From=e, Value=Name;\n");
        QCOMPARE(zq_object_to_text(q, stored, 0), 0);
        QCOMPARE(q.notify_count(), 0);
        QCOMPARE(lines_starting(stored, "@field").size(), 1);
    }

    void a_bad_query_leaves_the_data_file_saveable()
    {
        ZQErrorCapture capture;
        ZQDatabase db("Plain");
        const char* texts[] = {"Condition: From=e, Value=Cost, Equal=1;\n", "Condition: From=e;\n"};
        const char* names[] = {"Good", "Bad"};
        for (int i = 0; i < 2; ++i) {
            ZQQuery* q = db.new_query();
            q->set_id(db.next_unique_id(), date_now(), true);
            q->set_name(names[i]);
            q->set_text(texts[i]);
            q->attach(&db, "QU", "", &db);
            ZQ_EXPECT_OK(db.queries().add(q));
            QCOMPARE(db.enter_object(q), ZQErrC_ok);
        }
        std::ostringstream out;
        QCOMPARE(db.write_file(out, 0, false, std::string()), 0);
        QCOMPARE(db.find_query_by_name("Bad")->notify_count(), 1);

        ZQDatabase back;
        std::istringstream in(out.str());
        QCOMPARE(back.read_file(in, ZQReadFrom::SkipSaved), 0);
        QCOMPARE(back.relink(), 0);
        QCOMPARE(back.queries().count(), 2);
        const ZQQuery* good = back.find_query_by_name("Good");
        const ZQQuery* bad = back.find_query_by_name("Bad");
        QVERIFY(good && bad);
        QCOMPARE(good->condition_count(), 1);
        QCOMPARE(qs(bad->text()), QString(texts[1]));
        QCOMPARE(bad->condition_count(), 0);
    }

    void reading_an_element_of_the_wrong_class_fails()
    {
        ZQQuery q;
        q.set_text("Prompt: Title=Who;\nCondition: From=e, Value=x, Equal=1;");
        std::string stored;
        QCOMPARE(zq_object_to_text(q, stored, 0), 0);
        const std::size_t cond = stored.find("{ZQQueryCondNum");
        QVERIFY(cond != std::string::npos);
        stored.replace(cond, std::string("{ZQQueryCondNum").size(), "{ZQQueryPrompt");
        ZQErrorCapture capture;
        ZQObject* read = nullptr;
        const int code = zq_caught_code([&] { (void)zq_read_new_object_text(stored, read, 0); });
        delete read;
        QCOMPARE(code, 300000 + ZQErrC_DynamicCast);
    }

    void definition_block_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("block");
        const std::string hashes(72, '#');
        QTest::newRow("empty text") << std::string() << hashes + "\n<Open\n>\n";
        QTest::newRow("text without line end") << std::string("# a") << hashes + "\n<Open\n# a\n>\n";
        QTest::newRow("text with line end") << std::string("# a\n") << hashes + "\n<Open\n# a\n>\n";
    }
    void definition_block()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, block);
        ZQQuery q;
        q.set_name("Open");
        q.set_text(text);
        std::ostringstream out;
        QCOMPARE(q.write_definition(out), 0);
        QCOMPARE(qs(out.str()), qs(block));
    }

    void create_and_copy()
    {
        ZQQuery q;
        q.set_name("Open");
        q.set_text(Text);
        q.set_file_position("/tmp/a.zqo", 4);
        QCOMPARE(q.compile(false), 0);
        ZQObject* made = nullptr;
        QCOMPARE(ZQQuery::create(&made, &q), 0);
        std::unique_ptr<ZQObject> owner(made);
        ZQQuery* copy = dynamic_cast<ZQQuery*>(made);
        QVERIFY(copy);
        QCOMPARE(qs(copy->name()), QString("Open"));
        QCOMPARE(qs(copy->file_name()), QString("/tmp/a.zqo"));
        QCOMPARE(copy->file_line(), 4);
        QCOMPARE(copy->condition_count(), 3);
        QVERIFY(copy->condition_at(0) != q.condition_at(0));
        QVERIFY(dynamic_cast<ZQQueryCondDate*>(copy->condition_at(2)));
        QCOMPARE(copy->prompt_count(), 1);

        ZQQuery& self = *copy;
        *copy = self;
        QCOMPARE(copy->condition_count(), 3);

        ZQErrorCapture capture;
        ZQQueryPrompt notAQuery("x", "y");
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQQuery::create(&none, &notAQuery); }), 300000 + ZQErrC_DynamicCast);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Dynamic cast to ZQQuery failed."));
        QVERIFY(none == nullptr);
        QCOMPARE(zq_caught_code([&] { ZQQueryPrompt::create(&none, &q); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(none == nullptr);
    }

    void added_elements()
    {
        ZQErrorCapture capture;
        ZQQuery q;
        QCOMPARE(q.add_condition(new ZQQueryCondNum("e", "Cost", "", 1, 2, 0)), 0);
        QCOMPARE(q.add_field(new ZQQueryField("T", "e", "Cost", "")), 0);
        QCOMPARE(zq_caught_code([&] { (void)q.add_condition(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Assertion Failed: nentry != nullptr"));
        QCOMPARE(zq_caught_code([&] { (void)q.add_field(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
        QCOMPARE(q.condition_count(), 1);
        QCOMPARE(q.field_count(), 1);
        QVERIFY(q.condition_at(1) == nullptr);
        QVERIFY(q.field_at(-1) == nullptr);
    }

    void prompt_stored_form()
    {
        ZQQueryPrompt p("Who", "");
        std::string stored;
        QCOMPARE(zq_object_to_text(p, stored, 0), 0);
        QCOMPARE(lines_starting(stored, "!"), QStringList() << "!Title!Who"
                                                            << "!Value!");
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
