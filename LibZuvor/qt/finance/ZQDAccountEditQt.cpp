/*
 * Lets the user edit one finance account through the shared ZQDFinObjectEditQt dialog, for which
 * it supplies the account's wording, form and data access. The static entry points find or make
 * the account and pass open_editor a function that builds the dialog. After that the dialog works
 * from m_zuvor and m_id: the overrides look the account up anew on each call or put their question
 * to the finance manager. Form text and account meet in fill_fields and save_fields.
 */
#include "LibZuvor/qt/finance/ZQDAccountEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDAccountEditQt.h"

namespace ZQTarvel {

const char* const ZQDAccountEditQt::EditOperation = "Edit Account";
const char* const ZQDAccountEditQt::CreateOperation = "Open Account";
const char* const ZQDAccountEditQt::DeleteOperation = "Delete an account.";

namespace {

const ZQDFinObjectEditQt::Words& account_edit_words()
{
    // Built on the first call and kept for the rest of the run, so the reference passed to the
    // base constructor stays valid.
    static const ZQDFinObjectEditQt::Words words{ZQDAccountEditQt::EditOperation,
                                                 ZQDAccountEditQt::DeleteOperation,
                                                 "Delete Account",
                                                 "Delete this account",
                                                 "Close this account.",
                                                 "fin_accounts.html",
                                                 "This page lets you edit the details of an account."};
    return words;
}

} // namespace

// The account must not be null, since its id is read for the base class before the body runs;
// open_dialog makes sure of that. The pointer itself is not kept.
ZQDAccountEditQt::ZQDAccountEditQt(ZQZuvor* zuvor, ZQDAccount* account, bool creating, QWidget* parent)
    : ZQDFinObjectEditQt(zuvor, account->id(), creating, account_edit_words(), parent),
      m_ui(new Ui::ZQDAccountEditQt)
{
    // setupUi has to come first: it creates the two button boxes that setup_bar receives.
    m_ui->setupUi(this);
    setup_bar(m_ui->buttonBox, m_ui->mButtonBox);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDFinObjectEditQt::ok_pressed);
}

// Defined here, where the full Ui class is known; the header only forward declares it, and
// unique_ptr needs the complete type to delete it.
ZQDAccountEditQt::~ZQDAccountEditQt() {}

std::ostream& ZQDAccountEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("AccountEditQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// A null zuvor and an unknown id end in the same error, before a dialog is built.
int ZQDAccountEditQt::open_dialog(ZQZuvor* zuvor, int id, bool creating, ZQSlotQt slot, QWidget* parent)
{
    ZQDAccount* account = zuvor ? zuvor->finance_mgr().find_account(id) : nullptr;
    if (!account)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", id);
    ZQ_CHECK(open_editor(zuvor, id, creating, slot,
                         [&] { return new ZQDAccountEditQt(zuvor, account, creating, parent); }));
    return ZQErrC_ok;
}

// The new account is passed on by its id, so open_dialog finds it again through the manager, with
// creating set to true.
int ZQDAccountEditQt::create_account(ZQZuvor* zuvor, ZQSlotQt slot, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    ZQDAccount* account = nullptr;
    ZQ_CHECK(zuvor->finance_mgr().new_account(account));
    ZQ_CHECK(open_dialog(zuvor, account->id(), true, slot, parent));
    return ZQErrC_ok;
}

ZQDAccount* ZQDAccountEditQt::account() const
{
    return m_zuvor->finance_mgr().find_account(m_id);
}

// An account that can no longer be found gives an empty name here and counts as not closed in
// object_closed.
std::string ZQDAccountEditQt::object_name() const
{
    const ZQDAccount* a = account();
    return a ? a->name() : std::string();
}

bool ZQDAccountEditQt::object_closed() const
{
    const ZQDAccount* a = account();
    return a && a->is_closed();
}

void ZQDAccountEditQt::set_object_closed(bool closed)
{
    if (ZQDAccount* a = account())
        a->set_closed(closed);
}

bool ZQDAccountEditQt::object_can_close() const
{
    return m_zuvor->finance_mgr().account_can_close(m_id);
}

bool ZQDAccountEditQt::object_unused() const
{
    return m_zuvor->finance_mgr().account_unused(m_id);
}

// A missing account is no failure: the fields stay as they are and the result is ok. save_fields
// treats it the same way.
int ZQDAccountEditQt::fill_fields()
{
    const ZQDAccount* a = account();
    if (!a)
        return ZQErrC_ok;
    // The amounts are written with the same locale instance that save_fields parses them with; a
    // change of format on one side needs the matching change on the other.
    const ZQLocale& locale = *ZQLocale::instance();
    zq_line_edit_set_text(m_ui->nameField, a->name());
    zq_line_edit_set_text(m_ui->limitField, locale.format_money(a->limit(), std::string(), std::string()));
    zq_line_edit_set_text(m_ui->warningField, locale.format_money(a->warning(), std::string(), std::string()));
    return ZQErrC_ok;
}

// Writes name, limit and warning together, whether or not the user touched them.
int ZQDAccountEditQt::save_fields()
{
    ZQDAccount* a = account();
    if (!a)
        return ZQErrC_ok;
    const ZQLocale& locale = *ZQLocale::instance();
    a->set_name(zq_line_edit_text(m_ui->nameField));
    a->set_limit(locale.parse_double(zq_line_edit_text(m_ui->limitField)));
    a->set_warning(locale.parse_double(zq_line_edit_text(m_ui->warningField)));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
