#include "LibDatabase/qt/ZQQueryFormQt.h"

#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include "ui_ZQQueryFormQt.h"

#include <QPointer>

namespace ZQTarvel {

int ZQQueryFormQt::open_dialog(const ZQSlotQt& slot, ZQQuery* query, QWidget* parent)
{
    if (!query)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: query != nullptr");
    const int prompts = query->prompt_count();
    int supplied = 0;
    for (int i = 0; i < prompts; ++i)
        if (ZQQueryPrompt* prompt = query->prompt_at(i))
            supplied += prompt->take_supplied() ? 1 : 0;
    if (prompts == 0 || supplied == prompts)
        return ZQErrC_ok;
    QPointer<ZQQueryFormQt> dialog = new ZQQueryFormQt(query, parent);
    const int connected = slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (error_is_failure(connected)) {
        delete dialog;
        return zq_with_context(connected, ZQ_HERE);
    }
    bool closed = false;
    connect(dialog, &ZQDialogQt::finished_closing, [&closed](int) { closed = true; });
    const int shown = ZQDialogQt::open_dialog(dialog);
    if (closed)
        return ZQErrC_okNotFinished;
    // It failed before its loop ran: nobody else would close it.
    delete dialog;
    return error_is_failure(shown) ? zq_with_context(shown, ZQ_HERE) : ZQErrC_okNotFinished;
}

ZQQueryFormQt::ZQQueryFormQt(ZQQuery* query, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQQueryFormQt), m_query(query)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQQueryFormQt::ok_pressed, this, &ZQQueryFormQt::cancel_pressed);
    connect(m_ui->queryForm, &ZQFormQt::value_changed, this, &ZQQueryFormQt::form_changed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQQueryFormQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQQueryFormQt::cancel_pressed);
}

ZQQueryFormQt::~ZQQueryFormQt() {}

std::ostream& ZQQueryFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryFormQt", stream, indent);
    d.add("m_query", m_query ? m_query->name() : std::string("(none)"));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQFormQt* ZQQueryFormQt::form() const
{
    return m_ui->queryForm;
}

int ZQQueryFormQt::do_update_display()
{
    ZQFormQt* form = m_ui->queryForm;
    for (int i = 0; i < m_query->prompt_count(); ++i) {
        const ZQQueryPrompt* prompt = m_query->prompt_at(i);
        if (!prompt)
            continue;
        ZQFormItemQt* item = form->find_item(prompt->title());
        if (!item) {
            item = new ZQFormItemQt(prompt->title(), std::string(), false);
            ZQ_CHECK(form->add_item(item));
        }
        item->set_value(prompt->value());
    }
    // The form picks labels beside or above the fields by its width, which
    // it has only once the dialog's layout has placed it.
    layout()->activate();
    ZQ_CHECK(form->layout_items());
    return ZQErrC_ok;
}

void ZQQueryFormQt::form_changed(QString field, QString value)
{
    // The form's own edit: the value only, so the next opening still asks.
    if (ZQQueryPrompt* prompt = m_query->find_prompt(field.toStdString()))
        prompt->set_value_only(value.toStdString());
}

void ZQQueryFormQt::ok_pressed()
{
    // An answer the query cannot take, or a text that then fails to compile,
    // keeps the form open: closing with success would run the query with
    // conditions missing.
    const int status = zq_guarded([this] { return zq_with_context(m_query->expand_prompts(), ZQ_HERE); });
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        return;
    }
    close_dialog(ZQErrC_ok);
}

void ZQQueryFormQt::cancel_pressed()
{
    close_dialog(ZQErrC_okCancel);
}

void ZQQueryFormQt::reject()
{
    cancel_pressed();
}

} // namespace ZQTarvel
