#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibDatabase/db/ZQQueryCondText.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibDatabase/qt/ZQQueryFormQt.h"

#include <QLineEdit>

using namespace ZQTarvel;

namespace {

// From twice and To once; Other names no prompt.
const char* const RangeText = "Prompt: Title=From, Value=2026-01-01;\nPrompt: Title=To;\n"
                              "Field: Title=Name, From=e, Value=Title;\n"
                              "Condition: From=e, Value=Start, Text=$<From>;\n"
                              "Condition: From=e, Value=End, Text=$<To>;\n"
                              "Condition: From=e, Value=Created, Text=$<From>;\n"
                              "Condition: From=e, Value=Note, Text=$<Other>;\n";

QLineEdit* field_of(ZQQueryFormQt* d, const std::string& title)
{
    ZQFormItemQt* item = d->form()->find_item(title);
    return item ? qobject_cast<QLineEdit*>(item->field_widget()) : nullptr;
}

QString label_of(ZQQueryFormQt* d, const std::string& title)
{
    ZQFormItemQt* item = d->form()->find_item(title);
    return item && item->label_widget() ? item->label_widget()->text() : QString("<none>");
}

std::vector<std::string> condition_texts(const ZQQuery& q)
{
    std::vector<std::string> texts;
    for (int i = 0; i < q.condition_count(); ++i) {
        const auto* c = dynamic_cast<const ZQQueryCondText*>(q.condition_at(i));
        texts.push_back(c ? c->text() : std::string("<not text>"));
    }
    return texts;
}

} // namespace

class TestQueryForm : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    EditorData& m_data = m_fx.data;

    // A stored query of the data file, compiled; its prompts come from the text.
    ZQQuery* add_query(const std::string& name, const std::string& text, bool mustCompile = true)
    {
        std::unique_ptr<ZQQuery> query(m_data.db->new_query());
        query->set_name(name);
        query->set_text(text);
        ZQQuery* added = query.get();
        if (m_data.db->add_query(query) != ZQErrC_ok)
            return nullptr;
        ZQErrorCapture capture;
        const int compiled = added->compile(false);
        if (mustCompile && compiled != ZQErrC_ok)
            return nullptr;
        ZQError::instance()->clear();
        return added;
    }

    // Opens the form on the query and runs the step once it is up; answers
    // the opener's status and whether the form came up at all.
    int open(ZQQuery* query, std::function<void(ZQQueryFormQt*)> step, bool* shown = nullptr)
    {
        auto up = std::make_shared<bool>(false);
        when_modal<ZQQueryFormQt>([step, up](ZQQueryFormQt* d) {
            *up = true;
            step(d);
        });
        const int status = ZQQueryFormQt::open_dialog(m_fx.receiver(), query, nullptr);
        // A form that never came leaves its timers with nothing to find.
        end_driving();
        if (shown)
            *shown = *up;
        return status;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_queryform")); }
    void init() { QVERIFY(m_fx.next()); }
    void cleanup() { m_fx.end(); }

    // Nothing to ask: the caller runs the query at once. The supplied marks
    // count for that run only, so the next opening asks.
    void no_form_when_nothing_to_ask_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("supply");
        QTest::addColumn<bool>("asksNext");
        QTest::newRow("no prompts") << std::string("Field: Title=Name, From=e, Value=Title;") << false << false;
        QTest::newRow("every prompt supplied") << std::string(RangeText) << true << true;
    }
    void no_form_when_nothing_to_ask()
    {
        QFETCH(std::string, text);
        QFETCH(bool, supply);
        QFETCH(bool, asksNext);
        ZQQuery* q = add_query("Range", text);
        QVERIFY(q);
        if (supply)
            q->set_prompt_values({"2026-03-01", "2026-04-01"});
        bool shown = true;
        QCOMPARE(open(q, [](ZQQueryFormQt* d) { d->cancel_pressed(); }, &shown), ZQErrC_ok);
        QVERIFY(!shown);
        QVERIFY(m_fx.closings.results.empty());
        for (int i = 0; i < q->prompt_count(); ++i)
            QVERIFY(!q->prompt_at(i)->take_supplied());

        QString seenFrom;
        const int next = open(q, [&](ZQQueryFormQt* d) {
            seenFrom = field_of(d, "From") ? field_of(d, "From")->text() : QString("<none>");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        }, &shown);
        QCOMPARE(shown, asksNext);
        QCOMPARE(next, asksNext ? ZQErrC_okNotFinished : ZQErrC_ok);
        if (asksNext) {
            QCOMPARE(seenFrom, QString("2026-03-01"));
            QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_okCancel});
        }
    }

    // One field per prompt, labelled with its title; Ok puts each typed
    // value in every place of its own placeholder, leaves a placeholder of
    // no prompt alone and inserts a value holding its own placeholder as it
    // is. Only one of two prompts supplied: the form asks for both.
    void ok_puts_the_typed_values_in_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<std::vector<std::string>>("conditions");
        QTest::newRow("plain values") << QString("2026-05-01") << QString("2026-06-30")
                                      << std::vector<std::string>{"2026-05-01", "2026-06-30", "2026-05-01", "$<Other>"};
        QTest::newRow("a value holding its own placeholder")
            << QString("$<From>") << QString("x")
            << std::vector<std::string>{"$<From>", "x", "$<From>", "$<Other>"};
    }
    void ok_puts_the_typed_values_in()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(std::vector<std::string>, conditions);
        ZQQuery* q = add_query("Range", RangeText);
        QVERIFY(q);
        q->prompt_at(1)->set_value("2026-02-01");
        QStringList labels;
        QString shownFrom, shownTo, title;
        const int status = open(q, [&](ZQQueryFormQt* d) {
            title = d->windowTitle();
            labels << label_of(d, "From") << label_of(d, "To");
            shownFrom = field_of(d, "From")->text();
            shownTo = field_of(d, "To")->text();
            retype(field_of(d, "From"), from);
            retype(field_of(d, "To"), to);
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        QCOMPARE(status, ZQErrC_okNotFinished);
        QCOMPARE(title, QString("Query Values"));
        QCOMPARE(labels, (QStringList{"From", "To"}));
        QCOMPARE(shownFrom, QString("2026-01-01"));
        QCOMPARE(shownTo, QString("2026-02-01"));
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(condition_texts(*q), conditions);
        QCOMPARE(q->field_count(), 1);
        QCOMPARE(q->prompt_values(), (std::vector<std::string>{from.toStdString(), to.toStdString()}));
        // The stored text keeps its placeholders for the next run.
        QCOMPARE(q->text(), std::string(RangeText));
        QCOMPARE(ShownErrors::count(), 0);
    }

    // Cancel (the button, then Escape) closes with ZQErrC_okCancel; what was
    // typed stays in the prompt, unmarked, and shows at the next opening.
    void cancel_keeps_the_typed_values()
    {
        ZQQuery* q = add_query("Range", RangeText);
        QVERIFY(q);
        const std::vector<std::string> conditionsBefore = condition_texts(*q);
        QCOMPARE(open(q, [&](ZQQueryFormQt* d) {
            retype(field_of(d, "To"), "2026-09-30");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        }), ZQErrC_okNotFinished);
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(q->find_prompt("To")->value(), std::string("2026-09-30"));
        QVERIFY(!q->find_prompt("To")->take_supplied());
        QCOMPARE(condition_texts(*q), conditionsBefore);

        QString shownTo;
        bool shown = false;
        QCOMPARE(open(q, [&](ZQQueryFormQt* d) {
            shownTo = field_of(d, "To")->text();
            QTest::keyClick(field_of(d, "To"), Qt::Key_Escape);
        }, &shown), ZQErrC_okNotFinished);
        QVERIFY(shown);
        QCOMPARE(shownTo, QString("2026-09-30"));
        QCOMPARE(m_fx.closings.results, (std::vector<int>{ZQErrC_okCancel, ZQErrC_okCancel}));
    }

    // An answer the query cannot take as a value, or a text that then does
    // not compile: the message shows and the form stays open, so the caller
    // never runs a query with conditions missing. A better answer then
    // closes it with ZQErrC_ok.
    void ok_on_a_failing_query_keeps_the_form_open_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("goodCloses");
        QTest::newRow("answer cannot be a value")
            << std::string("Prompt: Title=Who;\nCondition: From=e, Value=Owner, Text=Mr $<Who>;\n") << QString("a, b")
            << QString("The answer to the prompt Who cannot be put into the query as a value.") << true;
        QTest::newRow("text does not compile")
            << std::string("Prompt: Title=Who;\nCondition: From=e, Value=Owner, Text=$<Who>;\nBogus")
            << QString("Ann") << QString("Unknown symbol \"Bogus\"") << false;
    }
    void ok_on_a_failing_query_keeps_the_form_open()
    {
        QFETCH(std::string, text);
        QFETCH(QString, bad);
        QFETCH(QString, message);
        QFETCH(bool, goodCloses);
        ZQQuery* q = add_query("Owner", text, false);
        QVERIFY(q);
        QCOMPARE(q->prompt_count(), 1);
        bool openAfterBad = false;
        int errorsAfterBad = 0;
        std::string shownText;
        const int status = open(q, [&](ZQQueryFormQt* d) {
            retype(field_of(d, "Who"), bad);
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
            openAfterBad = d->isVisible();
            errorsAfterBad = ShownErrors::count();
            shownText = ShownErrors::last();
            if (goodCloses) {
                retype(field_of(d, "Who"), "Ann");
                QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
            }
            if (d->isVisible())
                QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QCOMPARE(status, ZQErrC_okNotFinished);
        QVERIFY(openAfterBad);
        QCOMPARE(errorsAfterBad, 1);
        QVERIFY2(QString::fromStdString(shownText).contains(message), shownText.c_str());
        if (goodCloses) {
            QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
            QCOMPARE(condition_texts(*q), std::vector<std::string>{"Mr Ann"});
        } else {
            QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_okCancel});
        }
    }

    // A receiver that cannot take finished_closing: the opener fails and
    // shows no form, so the caller does not run the query.
    void a_receiver_that_cannot_connect_fails_the_opener()
    {
        ZQQuery* q = add_query("Range", RangeText);
        QVERIFY(q);
        ZQErrorCapture capture;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect: No such slot.*"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect:  \\(sender name.*"));
        bool shown = false;
        when_modal<ZQQueryFormQt>([&shown](ZQQueryFormQt* d) {
            shown = true;
            d->cancel_pressed();
        });
        const int status =
            ZQQueryFormQt::open_dialog(ZQSlotQt(&m_fx.closings, "1no_such_slot(int)"), q, nullptr);
        end_driving();
        QCOMPARE(error_severity(status), ZQSevSerious);
        QVERIFY(!shown);
        QVERIFY(m_fx.closings.results.empty());
        QVERIFY(ZQError::instance()->has_error());
        QVERIFY(QString::fromStdString(ZQError::instance()->top()->detail(0)).startsWith("Could not connect"));
    }

    // The form with two prompts at its designed size.
    void picture()
    {
        ZQQuery* q = add_query("Range", RangeText);
        QVERIFY(q);
        bool saved = false;
        open(q, [&](ZQQueryFormQt* d) {
            retype(field_of(d, "To"), "2026-06-30");
            QCoreApplication::processEvents();
            saved = zq_save_screen(d, screen_name("queryform"));
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QVERIFY(saved);
    }
    void picture_at_scale_125()
    {
        if (qEnvironmentVariableIsSet("ZQ_SCREEN_SUFFIX"))
            QSKIP("already the scaled run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestQueryForm)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_queryform.moc"
