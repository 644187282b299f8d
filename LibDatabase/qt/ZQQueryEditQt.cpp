/*
 * Puts one stored query into a dialog, with its name field and text box tied to it, while the base
 * ZQDefinitionEditQt supplies the external edit, the test build and the closing steps. open_dialog
 * finds the query or adds a new one to the database before the dialog is made, so the dialog edits
 * an object the database already holds. The base reaches the text through stored_text, store_text
 * and build_stored, which hand on to the query. A typed name goes straight into the query, whereas
 * typed text passes through the base's take_box_text.
 */
#include "LibDatabase/qt/ZQQueryEditQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include "ui_ZQQueryEditQt.h"

#include <QSignalBlocker>

namespace ZQTarvel {

// queryId decides first: 5 with source 3 edits query 5 and ignores the source, -1 with 3 copies
// query 3, and -1 with -1 starts a blank one.
int ZQQueryEditQt::open_dialog(ZQDatabase* database, int queryId, int sourceId, ZQSlotQt receiver, QWidget* parent)
{
    if (!database)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: database != nullptr");
    ZQQuery* query = nullptr;
    bool creating = false;
    if (queryId < 0) {
        // The database's own query class, for a copy too.
        std::unique_ptr<ZQQuery> made;
        const ZQQuery* source = sourceId >= 0 ? database->find_query(sourceId) : nullptr;
        // A source id that finds no query leaves made empty, so the call ends in the error below
        // and adds nothing to the database.
        if (sourceId < 0 || source)
            made.reset(database->new_query());
        if (made && source) {
            // Conditions, fields and prompts are cloned: the copy shares none.
            *made = *source;
            // Set after the assignment, which would overwrite it: a source named Sales gives
            // SalesCopy.
            made->set_name(source->name() + "Copy");
        }
        if (made) {
            // Taken before add_query is handed the owning pointer, because made may no longer hold
            // the query afterwards.
            query = made.get();
            ZQ_CHECK(database->add_query(made));
            creating = true;
        }
    } else {
        query = database->find_query(queryId);
    }
    if (!query)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: query != nullptr");
    // The lambda refers to locals of this call, so the dialog has to be made before open_dialog
    // returns.
    return edit_in_dialog(*database, query->id(), creating, receiver,
                          [&] { return new ZQQueryEditQt(database, query, parent); });
}

ZQQueryEditQt::ZQQueryEditQt(ZQDatabase* database, ZQQuery* query, QWidget* parent)
    : ZQDefinitionEditQt(database, query ? query->id() : -1, parent), m_ui(new Ui::ZQQueryEditQt), m_query(query)
{
    // Creates the widgets handed on below, and connects slots such as
    // on_queryNameField_textChanged by name: renaming a widget or its slot breaks that link
    // without a compile error.
    m_ui->setupUi(this);
    set_parts(m_ui->queryDetails, m_ui->buildText, m_ui->buildBox);
    setup_bar(m_ui->buttonBox, m_ui->mButtonBox, "zuvor_query.html",
              "This window lets you edit the details of a query.", m_ui->buildCloseButton);
}

ZQQueryEditQt::~ZQQueryEditQt() {}

std::ostream& ZQQueryEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryEditQt", stream, indent);
    d.add("m_testResults", test_results());
    d.section("Base Class");
    ZQDefinitionEditQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQQueryEditQt::do_update_display()
{
    // Writing the same text again would move the cursor to the end while the user types. The
    // blocker keeps a refresh from counting as a change of name.
    if (m_ui->queryNameField->text().toStdString() != m_query->name()) {
        const QSignalBlocker block(m_ui->queryNameField);
        m_ui->queryNameField->setText(QString::fromStdString(m_query->name()));
    }
    show_working_text();
    return show_results();
}

std::string ZQQueryEditQt::stored_text() const
{
    return m_query->text();
}

void ZQQueryEditQt::store_text(const std::string& text)
{
    m_query->set_text(text);
}

int ZQQueryEditQt::build_stored(int* errorLine)
{
    // The prompts are made again from the text's prompt statements.
    return m_query->compile(false, errorLine);
}

void ZQQueryEditQt::on_queryNameField_textChanged(QString text)
{
    m_query->set_name(text.toStdString());
    set_modified();
}

void ZQQueryEditQt::on_queryDetails_textChanged()
{
    take_box_text();
}

void ZQQueryEditQt::ok_pressed()
{
    // The running editor is tested first, so that no build starts while it still has the text.
    if (external_edit_running() || !build_for_ok("There is an error in this query (see build results)."))
        return;
    finish_and_close("Edit objectquery");
}

void ZQQueryEditQt::cancel_pressed()
{
    guarded_cancel(this, &ZQQueryEditQt::cancel_confirmed);
}

void ZQQueryEditQt::cancel_confirmed(string option)
{
    answer_cancel(option);
}

void ZQQueryEditQt::build_pressed()
{
    run_test_build(false);
}

void ZQQueryEditQt::build_close_pressed()
{
    ZQDefinitionEditQt::build_close_pressed();
}

void ZQQueryEditQt::edit_pressed()
{
    ZQDefinitionEditQt::edit_pressed();
}

} // namespace ZQTarvel
