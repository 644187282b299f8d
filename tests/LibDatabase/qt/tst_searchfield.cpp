#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "tests/support/ZQTestDbObjects.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ZQTarvel;

namespace {

// What the bar emitted: the titles of the objects it selected, and how many
// times it handed its result over.
struct Emitted {
    std::vector<int> ids;
    int done = 0;
};

std::vector<std::string> titles_of(const ZQQueryResult& result)
{
    std::vector<std::string> titles;
    for (int r = 0; r < result.row_count(); ++r)
        titles.push_back(result.cell(0, r).text());
    return titles;
}

} // namespace

class TestSearchField : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    EditorData& m_data = m_fx.data;
    std::unique_ptr<ZQSearchFieldQt> m_bar;
    Emitted m_seen;
    std::map<int, std::string> m_titleOf;

    // An object under the tag "e" of the spec, with "Name=value" variables.
    int add_object(const std::string& spec, const std::vector<std::string>& variables)
    {
        ZQDBObject* o = zq_test_enter_object(*m_data.db, "e", variables);
        o->set_spec_id(m_data.spec_id(spec));
        o->variable_value("Title", m_titleOf[o->id()]);
        return o->id();
    }

    std::vector<std::string> selected_titles() const
    {
        std::vector<std::string> titles;
        for (int id : m_seen.ids)
            titles.push_back(m_titleOf.count(id) ? m_titleOf.at(id) : "#" + std::to_string(id));
        return titles;
    }
    std::vector<std::string> found() const
    {
        ZQQueryResult result;
        m_bar->get_result(result);
        return titles_of(result);
    }
    QPushButton* button() const { return m_bar->findChild<QPushButton*>("searchButton"); }
    QLineEdit* field() const { return m_bar->findChild<QLineEdit*>("searchField"); }
    void press() { QTest::mouseClick(button(), Qt::LeftButton); }
    void search_for(const QString& phrase)
    {
        retype(field(), phrase);
        QTest::keyClick(field(), Qt::Key_Return);
    }
    void start() { QCOMPARE(m_bar->start_search(m_data.db.get(), "e", "Title", std::string()), ZQErrC_ok); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_searchfield")); }
    void init()
    {
        QVERIFY(m_fx.next());
        QVERIFY(m_data.add_spec("Note", "$<Title> = init(\"\");"));
        m_titleOf.clear();
        add_object("Task", {"Title=Plan the week", "Status=Open"});
        add_object("Other", {"Title=PLAN B", "Status=open"});
        add_object("Note", {"Title=planned trip", "Status=Opened"});
        add_object("Note", {"Title=abc", "Status=Closed"});
        add_object("Note", {"Title=see $<Spec>=Task", "Status=Done"});
        add_object("Note", {"Title=lower", "spec=Task"});
        add_object("Note", {"Title=minutes", "Text=First line\nnext steps: the Zeta draft"});
        m_bar.reset(new ZQSearchFieldQt);
        m_seen = Emitted();
        connect(m_bar.get(), &ZQSearchFieldQt::select_id, [this](ZQId id) { m_seen.ids.push_back(id.m_id); });
        connect(m_bar.get(), &ZQSearchFieldQt::search_done, [this] { ++m_seen.done; });
    }
    void cleanup()
    {
        m_bar.reset();
        m_fx.end();
    }

    // A phrase is a pattern over all variable values, ignoring case;
    // "$<Spec>=" at the start names a spec (and those that inherit it),
    // anywhere else it is part of the pattern; "$<" name ">=" value is an
    // exact variable value, the name spelt as typed.
    void phrases_find_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<std::vector<std::string>>("titles");
        QTest::newRow("plan: any case, inside words")
            << QString("plan") << std::vector<std::string>{"Plan the week", "PLAN B", "planned trip"};
        QTest::newRow("a.c is a pattern") << QString("a.c") << std::vector<std::string>{"abc"};
        QTest::newRow("spec and its heirs") << QString("$<Spec>=Task") << std::vector<std::string>{"Plan the week", "PLAN B"};
        QTest::newRow("spec, no heir") << QString("$<Spec>=Other") << std::vector<std::string>{"PLAN B"};
        QTest::newRow("spec prefix not at the start") << QString("\\$<Spec>=Task")
                                                      << std::vector<std::string>{"see $<Spec>=Task"};
        QTest::newRow("spec prefix after a blank") << QString(" $<Spec>=Task") << std::vector<std::string>{};
        QTest::newRow("small s: a variable named spec") << QString("$<spec>=Task") << std::vector<std::string>{"lower"};
        QTest::newRow("exact value") << QString("$<Status>=Open") << std::vector<std::string>{"Plan the week"};
        QTest::newRow("past a line end") << QString("zeta") << std::vector<std::string>{"minutes"};
        QTest::newRow("nothing matches") << QString("zzz") << std::vector<std::string>{};
        QTest::newRow("invalid pattern") << QString("(") << std::vector<std::string>{};
    }
    void phrases_find()
    {
        QFETCH(QString, phrase);
        QFETCH(std::vector<std::string>, titles);
        m_bar->show();
        start();
        search_for(phrase);
        QCOMPARE(found(), titles);
        QCOMPARE(m_seen.done, 0);
        QCOMPARE(ShownErrors::count(), 0);
        if (titles.empty()) {
            QVERIFY(m_seen.ids.empty());
        } else {
            QCOMPARE(selected_titles(), std::vector<std::string>{titles.front()});
        }
        ZQQueryResult result;
        m_bar->get_result(result);
        QVERIFY(!result.use_row_headers());
        QCOMPARE(result.column_header(0).text(), std::string("Title"));
    }

    // A variable search without a name or value asks nothing: the result
    // stays, nothing is selected or emitted, and the next press tries again.
    void an_empty_name_or_value_does_nothing_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<std::string>("then");
        QTest::newRow("no value") << QString("$<Status>=") << QString("Open") << std::string("Plan the week");
        QTest::newRow("no name") << QString("$<>=Open") << QString("$<Status>=Open") << std::string("Plan the week");
        QTest::newRow("no >=") << QString("$<Status") << QString("$<Status>=Closed") << std::string("abc");
    }
    void an_empty_name_or_value_does_nothing()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, completion);
        QFETCH(std::string, then);
        start();
        search_for("abc");
        QCOMPARE(m_seen.ids.size(), std::size_t(1));
        m_seen = Emitted();
        m_bar->tab_check_box()->setChecked(true);
        search_for(phrase);
        press();
        QVERIFY(m_seen.ids.empty());
        QCOMPARE(m_seen.done, 0);
        QCOMPARE(found(), std::vector<std::string>{"abc"});
        m_bar->tab_check_box()->setChecked(false);
        if (completion.startsWith("$<"))
            retype(field(), completion);
        else
            QTest::keyClicks(field(), completion);
        press();
        QCOMPARE(selected_titles(), std::vector<std::string>{then});
    }

    // Each press selects the next result, round again after the last; an
    // edit of the phrase starts over at the first.
    void presses_step_through_the_results()
    {
        start();
        search_for("PLAN ");
        QCOMPARE(found(), (std::vector<std::string>{"Plan the week", "PLAN B"}));
        press();
        press();
        QCOMPARE(selected_titles(), (std::vector<std::string>{"Plan the week", "PLAN B", "Plan the week"}));
        m_seen = Emitted();
        press();
        QTest::keyClick(field(), Qt::Key_End);
        QTest::keyClick(field(), Qt::Key_Space);
        QTest::keyClick(field(), Qt::Key_Backspace);
        press();
        QCOMPARE(selected_titles(), (std::vector<std::string>{"PLAN B", "Plan the week"}));
    }

    // Ticked, every press hands the result over, the stepping ones too,
    // and selects nothing; the position still moves, so the first press
    // after unticking selects the one after it. With no result the
    // hand-over still comes.
    void results_page_hands_every_press_over()
    {
        start();
        m_bar->tab_check_box()->setChecked(true);
        search_for("plan");
        press();
        QCOMPARE(m_seen.done, 2);
        QVERIFY(m_seen.ids.empty());
        QCOMPARE(found().size(), std::size_t(3));
        QTest::mouseClick(m_bar->tab_check_box(), Qt::LeftButton);
        QVERIFY(!m_bar->tab_check_box()->isChecked());
        press();
        QCOMPARE(selected_titles(), std::vector<std::string>{"planned trip"});
        QCOMPARE(m_seen.done, 2);

        m_seen = Emitted();
        m_bar->tab_check_box()->setChecked(true);
        search_for("zzz");
        QCOMPARE(m_seen.done, 1);
        QVERIFY(m_seen.ids.empty());
        QVERIFY(found().empty());
    }

    // Idle until start_search gives it a database; start_search with a
    // phrase searches at once, without one it shows the bar with the last
    // phrase selected and searches nothing. The close button hides the bar,
    // which keeps its phrase and result.
    void start_search_and_close()
    {
        m_bar->show();
        QTest::keyClicks(field(), "plan");
        press();
        QTest::keyClick(field(), Qt::Key_Return);
        QVERIFY(m_seen.ids.empty());
        QVERIFY(found().empty());

        QCOMPARE(m_bar->start_search(m_data.db.get(), "e", "Title", "abc"), ZQErrC_ok);
        QCOMPARE(m_bar->phrase(), std::string("abc"));
        QCOMPARE(selected_titles(), std::vector<std::string>{"abc"});
        QTest::mouseClick(m_bar->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(!m_bar->isVisible());
        QCOMPARE(found(), std::vector<std::string>{"abc"});

        m_seen = Emitted();
        start();
        QVERIFY(m_bar->isVisible());
        QCOMPARE(field()->selectedText(), QString("abc"));
        QVERIFY(m_seen.ids.empty());
        // A fresh start: the same phrase searches anew, from the first result.
        press();
        QCOMPARE(selected_titles(), std::vector<std::string>{"abc"});
    }

    void picture()
    {
        start();
        m_bar->resize(700, m_bar->sizeHint().height());
        m_bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
        search_for("plan");
        QVERIFY(!button()->icon().isNull());
        QVERIFY(!m_bar->findChild<QPushButton*>("closeButton")->icon().isNull());
        QVERIFY(zq_save_screen(m_bar.get(), screen_name("searchfield")));
    }
    void picture_at_scale_125()
    {
        if (qEnvironmentVariableIsSet("ZQ_SCREEN_SUFFIX"))
            QSKIP("already the scaled run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestSearchField)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_searchfield.moc"
