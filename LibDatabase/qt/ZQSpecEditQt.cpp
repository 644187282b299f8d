/*
 * Edits the name and definition text of one object spec, leaving the shared work of building,
 * external editing and cancelling to the base class. open_dialog finds or creates the spec and
 * passes its id to edit_in_dialog, which is given a function that makes the dialog. While the
 * dialog is open the name lives in m_name, and the spec takes it only in ok_pressed. The overrides
 * for stored text and building are the points where the base reaches this particular kind of
 * object.
 */
#include "LibDatabase/qt/ZQSpecEditQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include "ui_ZQSpecEditQt.h"

#include <QSignalBlocker>

namespace ZQTarvel {

int ZQSpecEditQt::open_dialog(ZQDatabase* database, int specId, int sourceId, ZQSlotQt receiver, QWidget* parent)
{
    if (!database)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: database != nullptr");
    ZQObjectSpec* spec = nullptr;
    bool creating = false;
    if (specId < 0) {
        std::unique_ptr<ZQObjectSpec> made;
        // A negative source id gives an empty spec, a known one a copy. An unknown source makes
        // nothing, so spec stays null and the call ends in the internal error below.
        if (sourceId < 0) {
            made.reset(new ZQObjectSpec(std::string()));
        } else if (const ZQObjectSpec* source = database->find_spec(sourceId)) {
            made.reset(new ZQObjectSpec(*source));
            made->set_name(source->name() + "Copy");
        }
        if (made) {
            spec = made.get();
            // The new spec joins the database before the dialog opens, so it can be edited by id
            // like a stored one. The creating flag tells edit_in_dialog that it was made for this
            // edit.
            ZQ_CHECK(database->add_spec(made));
            creating = true;
        }
    } else {
        spec = database->find_spec(specId);
    }
    if (!spec)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: spec != nullptr");
    return edit_in_dialog(*database, spec->id(), creating, receiver,
                          [&] { return new ZQSpecEditQt(database, spec, parent); });
}

ZQSpecEditQt::ZQSpecEditQt(ZQDatabase* database, ZQObjectSpec* spec, QWidget* parent)
    : ZQDefinitionEditQt(database, spec ? spec->id() : -1, parent), m_ui(new Ui::ZQSpecEditQt), m_spec(spec)
{
    m_ui->setupUi(this);
    set_parts(m_ui->specDetails, m_ui->buildText, m_ui->buildBox);
    setup_bar(m_ui->buttonBox, m_ui->mButtonBox, "zuvor_spec.html", "This dialog lets you edit an object spec.",
              m_ui->buildCloseButton);
    m_name = m_spec->name();
}

ZQSpecEditQt::~ZQSpecEditQt() {}

std::ostream& ZQSpecEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSpecEditQt", stream, indent);
    d.add("m_testResults", test_results());
    d.section("Base Class");
    ZQDefinitionEditQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQSpecEditQt::do_update_display()
{
    // What the user typed stays on screen; it equals the stored name and text
    // until the user changes them.
    if (m_ui->specNameField->text().toStdString() != m_name) {
        // Without the blocker, setText would run on_specNameField_textChanged and mark the spec
        // modified although the user typed nothing.
        const QSignalBlocker block(m_ui->specNameField);
        m_ui->specNameField->setText(QString::fromStdString(m_name));
    }
    show_working_text();
    return show_results();
}

std::string ZQSpecEditQt::stored_text() const
{
    return m_spec->definition_text();
}

void ZQSpecEditQt::store_text(const std::string& text)
{
    m_spec->set_definition_text(text);
}

int ZQSpecEditQt::build_stored(int* errorLine)
{
    return m_database->resolve_spec(m_spec, errorLine);
}

int ZQSpecEditQt::restore_after_cancel()
{
    // The spec is looked up by id again instead of through m_spec. One that is absent or in state
    // 'D' needs no build, and that counts as success.
    ZQObjectSpec* spec = m_database->find_spec(m_objectId);
    if (!spec || spec->state() == 'D')
        return ZQErrC_ok;
    return m_database->resolve_spec(spec, nullptr);
}

void ZQSpecEditQt::on_specNameField_textChanged(QString text)
{
    m_name = text.toStdString();
    set_modified();
}

void ZQSpecEditQt::on_specDetails_textChanged()
{
    take_box_text();
}

void ZQSpecEditQt::ok_pressed()
{
    // The build comes before any renaming, so a text that fails to build leaves the name and the
    // references in other specs as they were.
    if (external_edit_running() || !build_for_ok("There is an error in this spec (see build results)."))
        return;
    if (m_name != m_spec->name()) {
        const std::string oldName = m_spec->name();
        const int renamed = guarded([&] { return m_database->rename_spec_references(oldName, m_name); });
        // Leaving here keeps the dialog open with the spec still under its old name.
        if (error_show(renamed, ZQSevSerious) > ZQSevUser)
            return;
        m_spec->set_name(m_name);
    }
    // The build made the spec's scripts anew: a trusted file keeps its trust.
    const int trusted = guarded([this] { return ZQScriptTrust::record_edit(*m_database); });
    if (error_show(trusted, ZQSevSerious) > ZQSevUser)
        return;
    finish_and_close("Edit objectspec");
}

void ZQSpecEditQt::cancel_pressed()
{
    guarded_cancel(this, &ZQSpecEditQt::confirm_cancel);
}

void ZQSpecEditQt::confirm_cancel(string option)
{
    answer_cancel(option);
}

void ZQSpecEditQt::build_pressed()
{
    run_test_build(true);
}

void ZQSpecEditQt::build_close_pressed()
{
    ZQDefinitionEditQt::build_close_pressed();
}

void ZQSpecEditQt::edit_pressed()
{
    ZQDefinitionEditQt::edit_pressed();
}

} // namespace ZQTarvel
