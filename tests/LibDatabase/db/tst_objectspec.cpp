#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

std::string block_of(const ZQObjectSpec& spec)
{
    std::ostringstream s;
    if (error_is_failure(spec.write_block(s)))
        return "write failed";
    return s.str();
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

} // namespace

class TestObjectSpec : public QObject
{
    Q_OBJECT
private slots:
    void definitions_and_children()
    {
        ZQObjectSpec spec("Task");
        QVERIFY(!spec.uses_specs());
        QVERIFY(!spec.runs_trigger_scripts());
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Due", "today", ZQVarKind::Prompt)), 0);
        // The same tag again: the old definition stays with its flags.
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Due", "never", ZQVarKind::Derived)), 0);
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("due", "x")), 0);
        QCOMPARE(spec.var_spec_count(), 2);
        QCOMPARE(spec.find_var_spec("Due")->spec(), std::string("today"));
        QVERIFY(spec.find_var_spec("Due")->is_prompt());
        QVERIFY(!spec.find_var_spec("Due")->is_derived());
        QVERIFY(!spec.find_var_spec("DUE"));

        QCOMPARE(spec.add_child(new ZQObjectSpecChild("Note", "", "notes", ZQChildRule::Array, 3)), 0);
        QCOMPARE(spec.add_child(new ZQObjectSpecChild("Memo", "Plain", "notes",
                                                      ZQChildRule::Mandatory | ZQChildRule::AddCreate, 4)),
                 0);
        QCOMPARE(spec.child_count(), 2);
        QCOMPARE(spec.find_child_def("notes")->spec_name(), std::string("Note"));
        QVERIFY(!spec.find_child_def("Notes"));
        QVERIFY(spec.child_at(1)->is_mandatory() && spec.child_at(1)->add_create());
        QCOMPARE(spec.child_at(1)->default_spec_name(), std::string("Plain"));
        QCOMPARE(spec.child_at(1)->spec_id(), -1);

        spec.add_inherit("Base");
        spec.add_inherit("Archive");
        QCOMPARE(spec.inherit_at(1), std::string("Archive"));
        QCOMPARE(joined(spec.inherit_names(true)), std::string("Archive,Base,Task"));
        QCOMPARE(joined(spec.inherit_names(false)), std::string("Archive,Base"));
        QCOMPARE(spec.inherit_count(), 2); // the sorted copy leaves the list alone
        QCOMPARE(spec.inherit_at(0), std::string("Base"));

        // A default spec name is no reference.
        QVERIFY(spec.refers_to("Base"));
        QVERIFY(spec.refers_to("Memo"));
        QVERIFY(!spec.refers_to("Plain"));
        QVERIFY(!spec.refers_to("Task"));

        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)spec.add_var_spec(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)spec.add_child(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
        QCOMPARE(spec.var_spec_count(), 2);
        QCOMPARE(spec.child_count(), 2);
    }

    void out_of_range_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 1;
        QTest::newRow("far") << 1000;
    }
    void out_of_range()
    {
        QFETCH(int, index);
        ZQObjectSpec spec("S");
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("A")), ZQErrC_ok);
        QCOMPARE(spec.add_child(new ZQObjectSpecChild("S", "", "c")), ZQErrC_ok);
        spec.add_inherit("B");
        QVERIFY(!spec.var_spec_at(index));
        QVERIFY(!spec.child_at(index));
        QCOMPARE(spec.inherit_at(index), std::string());
    }

    void merging_a_base()
    {
        ZQObjectSpec base("Base");
        QCOMPARE(base.add_var_spec(new ZQVarSpec("Price", "10")), ZQErrC_ok);
        QCOMPARE(base.add_var_spec(new ZQVarSpec("Owner", "$<User>", ZQVarKind::Derived | ZQVarKind::SysValue)),
                 ZQErrC_ok);
        QCOMPARE(base.add_var_spec(new ZQVarSpec("Colour", "red")), ZQErrC_ok);
        QCOMPARE(base.add_child(new ZQObjectSpecChild("Note", "", "notes")), ZQErrC_ok);
        QCOMPARE(base.add_child(new ZQObjectSpecChild("Item", "", "items", ZQChildRule::Array)), ZQErrC_ok);
        QCOMPARE(base.add_script(new ZQDBScript("report", "base")), ZQErrC_ok);
        QCOMPARE(base.add_script(new ZQDBScript("on_edit", "base")), ZQErrC_ok);
        base.add_inherit("Root");
        base.add_inherit("Own");

        ZQObjectSpec spec("Own");
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Price", "20")), ZQErrC_ok); // defined by the text: kept
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Owner", "", ZQVarKind::SysValue)), ZQErrC_ok); // bare system value
        QCOMPARE(spec.add_child(new ZQObjectSpecChild("Memo", "", "notes")), ZQErrC_ok);
        QCOMPARE(spec.add_script(new ZQDBScript("report", "own")), ZQErrC_ok);
        spec.add_inherit("Base");

        // An object sharing the bare definition sees the inherited one.
        ZQVariable onObject("Owner");
        onObject.share_definition(*spec.find_var_spec("Owner"));

        QCOMPARE(spec.merge_base(base), 0);
        QCOMPARE(spec.var_spec_count(), 3);
        QCOMPARE(spec.var_spec_at(0)->spec(), std::string("20"));
        QCOMPARE(spec.var_spec_at(1)->spec(), std::string("$<User>"));
        QVERIFY(spec.var_spec_at(1)->is_derived());
        QCOMPARE(onObject.spec(), std::string("$<User>"));
        QCOMPARE(spec.var_spec_at(2)->tag(), std::string("Colour"));
        QVERIFY(spec.var_spec_at(2) != base.var_spec_at(2)); // a copy
        QVERIFY(!spec.var_spec_at(2)->shares_definition_with(*base.var_spec_at(2)));
        QCOMPARE(spec.child_count(), 2);
        QCOMPARE(spec.child_at(0)->spec_name(), std::string("Memo"));
        QCOMPARE(spec.child_at(1)->member_tag(), std::string("items"));
        QCOMPARE(spec.script_count(), 2);
        QCOMPARE(spec.script_at(0)->script(), std::string("own"));
        QCOMPARE(spec.script_at(1)->name(), std::string("on_edit"));
        QCOMPARE(spec.inherit_count(), 3);
        QCOMPARE(spec.inherit_at(1), std::string("Root"));
        QCOMPARE(spec.inherit_at(2), std::string("Own"));

        // Twice adds nothing.
        QCOMPARE(spec.merge_base(base), 0);
        QCOMPARE(spec.var_spec_count(), 3);
        QCOMPARE(spec.child_count(), 2);
        QCOMPARE(spec.script_count(), 2);
        QCOMPARE(spec.inherit_count(), 3);
        // Changing the base later leaves the merged copies alone.
        base.find_var_spec("Colour")->set_spec("blue");
        QCOMPARE(spec.find_var_spec("Colour")->spec(), std::string("red"));
    }

    void renaming_references_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("renamed");
        QTest::newRow("inherits") << std::string("inherits Old;\n") << std::string("inherits New;\n");
        QTest::newRow("child line") << std::string("notes = ${Old};") << std::string("notes = ${New};");
        QTest::newRow("every one") << std::string("inherits Old; inherits Old;${Old}${Old}")
                                   << std::string("inherits New; inherits New;${New}${New}");
        QTest::newRow("two blanks") << std::string("inherits  Old;") << std::string("inherits  Old;");
        QTest::newRow("blank before ;") << std::string("inherits Old ;") << std::string("inherits Old ;");
        QTest::newRow("longer name") << std::string("inherits Older; ${Older}")
                                     << std::string("inherits Older; ${Older}");
        QTest::newRow("default spec") << std::string("notes = ${Note} = Old;")
                                      << std::string("notes = ${Note} = Old;");
        QTest::newRow("case counts") << std::string("Inherits Old; ${old}") << std::string("Inherits Old; ${old}");
    }
    void renaming_references()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, renamed);
        ZQObjectSpec spec("S");
        spec.set_definition_text(text);
        QCOMPARE(spec.rename_spec_references("Old", "New"), 0);
        QCOMPARE(spec.definition_text(), renamed);
    }

    void definition_block_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("body");
        QTest::newRow("one statement") << std::string("var x = 1;") << std::string("var x = 1;\n");
        QTest::newRow("own line end") << std::string("var x = 1;\n") << std::string("var x = 1;\n");
        QTest::newRow("empty") << std::string() << std::string("\n");
        QTest::newRow("two lines") << std::string("a;\nb;") << std::string("a;\nb;\n");
    }
    void definition_block()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, body);
        ZQObjectSpec spec("Task");
        spec.set_definition_text(text);
        QCOMPARE(zq_rule_line(), std::string(72, '#'));
        QCOMPARE(block_of(spec), zq_rule_line() + "\n{Task\n" + body + "}\n");
    }

    // The record keeps the text, never the compiled lists; older records
    // that hold them are read, and the source file is forgotten.
    void stored_record()
    {
        ZQObjectSpec spec("Task");
        spec.set_definition_text("inherits Base;\nvar x;");
        spec.set_base_only(true);
        spec.add_inherit("Base");
        ZQ_EXPECT_OK(spec.add_var_spec(new ZQVarSpec("x")));
        ZQ_EXPECT_OK(spec.add_child(new ZQObjectSpecChild("Note", "", "notes")));
        spec.set_source("defs.zqo", 40);
        spec.set_id(7, ZQDate(2024, 1, 1, 0, 0, 0, 0, 0), true);
        std::string text;
        QCOMPARE(zq_object_to_text(spec, text, 0), 0);
        QVERIFY(text.find("varSpec") == std::string::npos);
        QVERIFY(text.find("child") == std::string::npos);
        QVERIFY(text.find("!name!Task\n!baseOnly!1\n!defunct!0\n!inherit!Base\n!text!inherits Base;\\nvar x;\n!DB+I!7\n") !=
                std::string::npos);

        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        std::unique_ptr<ZQObject> owned(read);
        ZQObjectSpec* back = dynamic_cast<ZQObjectSpec*>(read);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Task"));
        QCOMPARE(back->definition_text(), spec.definition_text());
        QVERIFY(back->is_base_only() && !back->is_defunct());
        QCOMPARE(back->id(), 7);
        QCOMPARE(back->inherit_at(0), std::string("Base"));
        QCOMPARE(back->var_spec_count(), 0);
        QCOMPARE(back->child_count(), 0);

        spec.set_source("defs.zqo", 40);
        const std::string old = "{ZQObjectSpec\n!name!Old\n@varSpec\n{ZQVarSpec\n!t!Due\n}\n"
                                "@child\n{ZQObjectSpecChild\n!N!Note\n!M!notes\n!D!1\n}\n}\n";
        QCOMPARE(zq_read_object_text(old, spec, 0), 0);
        QCOMPARE(spec.var_spec_count(), 1);
        QCOMPARE(spec.var_spec_at(0)->tag(), std::string("Due"));
        QCOMPARE(spec.child_count(), 1);
        QVERIFY(spec.child_at(0)->is_mandatory());
        QCOMPARE(spec.child_at(0)->member_tag(), std::string("notes"));
        QVERIFY(spec.file_name().empty());
        QCOMPARE(spec.file_line(), 0);

        ZQErrorCapture capture;
        ZQObjectSpec bad;
        QCOMPARE(zq_caught_code(
                     [&] { (void)zq_read_object_text("{ZQObjectSpec\n@varSpec\n{ZQObjectSpecChild\n}\n}\n", bad, 0); }),
                 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Object read failed.") != std::string::npos);
        QCOMPARE(bad.var_spec_count(), 0);
    }

    void child_record()
    {
        ZQObjectSpecChild c("Note", "Plain", "notes", ZQChildRule::Mandatory | ZQChildRule::AddCreate, 12);
        c.set_spec_id(4);
        std::string text;
        QCOMPARE(zq_object_to_text(c, text, 0), 0);
        QCOMPARE(text, std::string("{ZQObjectSpecChild\n!N!Note\n!E!Plain\n!M!notes\n!D!1\n!A!0\n!C!1\n}\n"));
        ZQObjectSpecChild back;
        QCOMPARE(zq_read_object_text(text, back, 0), 0);
        QCOMPARE(back.spec_name(), std::string("Note"));
        QCOMPARE(back.default_spec_name(), std::string("Plain"));
        QVERIFY(back.is_mandatory() && !back.is_array() && back.add_create());
        QCOMPARE(back.spec_id(), -1); // ids and line are not stored
        QCOMPARE(back.line_no(), -1);
        ZQObjectSpecChild copy(c);
        QCOMPARE(copy.spec_id(), 4);
        QCOMPARE(copy.line_no(), 12);
        copy.reset();
        QVERIFY(copy.spec_name().empty() && copy.spec_id() == -1 && !copy.is_mandatory() && copy.line_no() == -1);
    }

    void copies_clear_and_create()
    {
        ZQObjectSpec spec("Task");
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("x", "1")), ZQErrC_ok);
        QCOMPARE(spec.add_child(new ZQObjectSpecChild("Note", "", "notes")), ZQErrC_ok);
        spec.add_inherit("Base");
        QCOMPARE(spec.add_script(new ZQDBScript("report")), ZQErrC_ok);
        spec.set_definition_text("var x;");
        spec.set_defunct(true);
        spec.set_source("defs.zqo", 3);

        ZQObjectSpec copy(spec);
        QCOMPARE(copy.name(), std::string("Task"));
        QCOMPARE(copy.var_spec_count(), 1);
        QVERIFY(copy.var_spec_at(0) != spec.var_spec_at(0));
        QVERIFY(copy.child_at(0) != spec.child_at(0));
        QCOMPARE(copy.inherit_at(0), std::string("Base"));
        QCOMPARE(copy.script_count(), 1);
        QVERIFY(copy.is_defunct());
        QCOMPARE(copy.file_name(), std::string("defs.zqo"));
        QCOMPARE(copy.file_line(), 3);
        copy.var_spec_at(0)->set_spec("2");
        QCOMPARE(spec.var_spec_at(0)->spec(), std::string("1"));

        QCOMPARE(copy.reset_compiled(), 0);
        QCOMPARE(copy.var_spec_count(), 0);
        QCOMPARE(copy.child_count(), 0);
        QCOMPARE(copy.inherit_count(), 0);
        QCOMPARE(copy.script_count(), 0);
        QVERIFY(!copy.is_defunct());
        QCOMPARE(copy.name(), std::string("Task"));
        QCOMPARE(copy.definition_text(), std::string("var x;"));
        QCOMPARE(copy.file_line(), 3);

        spec.set_id(5, ZQDate(2024, 1, 1, 0, 0, 0, 0, 0), true);
        spec.clear(false);
        QVERIFY(spec.name().empty() && spec.definition_text().empty() && spec.var_spec_count() == 0);
        QCOMPARE(spec.id(), 5);
        QCOMPARE(spec.script_count(), 1);
        spec.clear(true);
        QCOMPARE(spec.id(), -1);
        QCOMPARE(spec.script_count(), 0);

        ZQObject* made = nullptr;
        QCOMPARE(ZQObjectSpec::create(&made, &copy), 0);
        std::unique_ptr<ZQObject> owned(made);
        QVERIFY(dynamic_cast<ZQObjectSpec*>(made));
        QCOMPARE(dynamic_cast<ZQObjectSpec*>(made)->name(), std::string("Task"));
        ZQErrorCapture capture;
        ZQDBObject plain;
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQObjectSpec::create(&none, &plain); }), 300000 + ZQErrC_DynamicCast);
        QCOMPARE(zq_caught_code([&] { ZQObjectSpecChild::create(&none, &plain); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQObjectSpecChild failed.") != std::string::npos);
        QVERIFY(!none);
    }
};

QTEST_GUILESS_MAIN(TestObjectSpec)
#include "tst_objectspec.moc"
