/*
 * Splits a note into words and lets the user sort them into four edit fields, from which a button
 * fills a transaction. The constructor runs read_note, which files what it recognises through
 * use_word; the add and up buttons then go through use_word and clear_field, and each change ends
 * in do_update_display, which lists the words no field holds. No word is taken out of m_words
 * singly, so its index identifies it throughout. A transaction button runs prepare_transaction,
 * closes the dialog and emits create_transaction.
 */
#include "LibZuvor/qt/finance/ZQDFinNoteQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDFinNoteQt.h"

#include <QPointer>
#include <algorithm>

namespace ZQTarvel {

const char* const ZQDFinNoteQt::DeleteOperation = "Finished with note.";

namespace {

// The remembered values of the note's field lines.
struct NoteFields {
    // The flags tell an empty value from a missing line: "$<Amount>=" sets hasAmount with an empty
    // amount, and read_note then guesses none.
    std::string time, amount, details, organisation;
    bool hasTime = false, hasAmount = false, hasDetails = false, hasOrganisation = false;

    // A line "$<tag>...=value" of one of the four tags; false for any other line.
    bool take(const std::string& line)
    {
        if (line.compare(0, 2, "$<") != 0)
            return false;
        // For "$<Amount>=12.50" close is 8 and equals is 9, so the tag is the 6 characters from
        // position 2 and the value is "12.50". Text between '>' and '=' is skipped, and a later
        // line with the same tag replaces the value.
        const std::size_t close = line.find('>', 2);
        if (close == std::string::npos)
            return false;
        const std::size_t equals = line.find('=', close + 1);
        if (equals == std::string::npos)
            return false;
        const std::string tag = line.substr(2, close - 2);
        const std::string value = line.substr(equals + 1);
        const struct {
            const char* tag;
            std::string* value;
            bool* has;
        } known[] = {{"Time", &time, &hasTime},
                     {"Amount", &amount, &hasAmount},
                     {"Details", &details, &hasDetails},
                     {"Organisation", &organisation, &hasOrganisation}};
        for (const auto& k : known)
            if (tag == k.tag) {
                *k.value = value;
                *k.has = true;
                return true;
            }
        return false;
    }
};

} // namespace

ZQDFinNoteQt::ZQDFinNoteQt(ZQDatabase* database, int noteId, ZQSlotQt slot, QWidget* parent)
    : ZQDialogQt(parent), m_zuvor(database), m_noteId(noteId), m_ui(new Ui::ZQDFinNoteQt), m_slot(std::move(slot))
{
    m_ui->setupUi(this);
    init_dialog();
}

// Defined here, where the form class is complete, as deleting it through the unique_ptr requires.
ZQDFinNoteQt::~ZQDFinNoteQt() {}

std::ostream& ZQDFinNoteQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("FinanceNoteQt", stream, indent);
    d.add("m_noteId", std::to_string(m_noteId));
    for (std::size_t i = 0; i < m_words.size(); ++i)
        d.add("m_words", m_words[i].text + " " + std::to_string(m_words[i].field), static_cast<int>(i));
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDFinNoteQt::open_dialog(ZQDatabase* database, int noteId, ZQSlotQt slot, QWidget* parent)
{
    if (!database || !database->find_note(noteId))
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: note != nullptr");
    QPointer<ZQDFinNoteQt> dialog(new ZQDFinNoteQt(database, noteId, slot, parent));
    // Connected before the dialog opens, since the modal call returns only after
    // create_transaction could have been sent. If connecting fails, the dialog is deleted
    // unopened.
    if (!slot.is_empty() && error_is_failure(slot.connect(dialog, SIGNAL(create_transaction())))) {
        const int failed = error_add_context(ZQ_HERE);
        delete dialog.data();
        return failed;
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

ZQDBNote* ZQDFinNoteQt::note() const
{
    ZQDBNote* n = m_zuvor->find_note(m_noteId);
    return n && n->state() != 'D' ? n : nullptr;
}

void ZQDFinNoteQt::init_dialog()
{
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDFinNoteQt::close_pressed, "Close this window");
    // Each goes to the start: from the left income, expense, account and budget transfer.
    bar->add_button(":/ZQZuvorImages/images/32/Budget.png", "Add a budget to budget transfer.", ZQButton::AtStart, this,
                    &ZQDFinNoteQt::budget_transaction, "B");
    bar->add_button(":/ZQZuvorImages/images/32/Account.png", "Add an account to account transfer.", ZQButton::AtStart, this,
                    &ZQDFinNoteQt::account_transaction, "A");
    bar->add_button(":/ZQZuvorImages/images/32/Expense.png", "Add an expense transaction.", ZQButton::AtStart, this,
                    &ZQDFinNoteQt::expense_transaction, "E");
    bar->add_button(":/ZQZuvorImages/images/32/Income.png", "Add an income transaction.", ZQButton::AtStart, this,
                    &ZQDFinNoteQt::income_transaction, "I");
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDFinNoteQt::close_pressed);

    for (ZQLineEditQt* edit : {m_ui->detailsField, m_ui->orgField, m_ui->dateField, m_ui->amountField})
        edit->add_clear_button();
    for (QPushButton* b : {m_ui->detailsAddButton, m_ui->orgAddButton, m_ui->dateAddButton, m_ui->amountAddButton})
        connect(b, &QPushButton::clicked, this, &ZQDFinNoteQt::add_pressed);
    for (QPushButton* b : {m_ui->detailsUpButton, m_ui->orgUpButton, m_ui->dateUpButton, m_ui->amountUpButton})
        connect(b, &QPushButton::clicked, this, &ZQDFinNoteQt::remove_pressed);
    // A constructor cannot return a status, so a failed read is shown here and does not stop
    // open_dialog.
    error_show(read_note(), ZQSevSerious);
}

ZQLineEditQt* ZQDFinNoteQt::field_edit(int field) const
{
    switch (field) {
    case DetailsField:
        return m_ui->detailsField;
    case OrganisationField:
        return m_ui->orgField;
    case DateField:
        return m_ui->dateField;
    case AmountField:
        return m_ui->amountField;
    default:
        return nullptr;
    }
}

int ZQDFinNoteQt::add_word(const std::string& text)
{
    m_words.push_back(Word{text, NoField});
    return static_cast<int>(m_words.size()) - 1;
}

int ZQDFinNoteQt::read_note()
{
    m_words.clear();
    const ZQDBNote* n = note();
    if (!n)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: note != nullptr");
    NoteFields fields;
    std::string running;
    const std::string& text = n->text();
    // Lines that are no field lines are joined with a space after each, so "buy" and "milk" on two
    // lines stay two words.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!fields.take(line))
            running += line + " ";
    }
    for (std::size_t start = 0; start <= running.size();) {
        std::size_t end = running.find(' ', start);
        if (end == std::string::npos)
            end = running.size();
        std::string piece = running.substr(start, end - start);
        start = end + 1;
        // Only spaces separate words: a tab is removed, so two words with just a tab between them
        // become one. Doubled and trailing spaces give empty pieces, which are dropped.
        piece.erase(
            std::remove_if(piece.begin(), piece.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }),
            piece.end());
        if (!piece.empty())
            add_word(piece);
    }

    const ZQLocale* locale = ZQLocale::instance();
    // The amount picks before the date, and the date search looks only at words still free, so a
    // word that reads as both goes to the amount. The first word with a non-zero value wins; a
    // plain "0" is passed over.
    if (!fields.hasAmount)
        for (std::size_t i = 0; i < m_words.size(); ++i)
            if (m_words[i].field == NoField && locale->parse_double(m_words[i].text) != 0) {
                ZQ_CHECK(use_word(static_cast<int>(i), AmountField));
                break;
            }
    if (!fields.hasTime) {
        for (std::size_t i = 0; i < m_words.size(); ++i)
            if (m_words[i].field == NoField && date_from_text(m_words[i].text).is_valid())
                ZQ_CHECK(use_word(static_cast<int>(i), DateField));
    } else {
        // A field line's value becomes one more word, even with spaces in it, so the up button can
        // return it to the list like the others.
        ZQ_CHECK(use_word(add_word(fields.time), DateField));
    }
    if (fields.hasAmount)
        ZQ_CHECK(use_word(add_word(fields.amount), AmountField));
    if (fields.hasDetails)
        ZQ_CHECK(use_word(add_word(fields.details), DetailsField));
    if (fields.hasOrganisation)
        ZQ_CHECK(use_word(add_word(fields.organisation), OrganisationField));
    // The creation time goes straight into the edit with no word behind it, so the up button
    // clears it without adding to the list.
    if (m_ui->dateField->text().isEmpty())
        m_ui->dateField->setText(QString::fromStdString(n->create_time().format("%C")));
    return do_update_display();
}

// Appends to the field: "Ltd" added to "Acme" gives "Acme Ltd". The word itself stays in m_words
// and is only marked with the field. An index of -1 or NoField changes nothing and just redraws.
int ZQDFinNoteQt::use_word(int index, int field)
{
    ZQLineEditQt* edit = field_edit(field);
    if (edit && index >= 0 && index < static_cast<int>(m_words.size())) {
        Word& word = m_words[static_cast<std::size_t>(index)];
        word.field = field;
        const QString text = QString::fromStdString(word.text);
        edit->setText(edit->text().isEmpty() ? text : edit->text() + " " + text);
    }
    return do_update_display();
}

// Returned words reappear in their old places, since the list follows the order of m_words. Text
// typed by hand belongs to no word and is lost.
int ZQDFinNoteQt::clear_field(int field)
{
    if (ZQLineEditQt* edit = field_edit(field))
        edit->clear();
    for (Word& w : m_words)
        if (w.field == field)
            w.field = NoField;
    return do_update_display();
}

int ZQDFinNoteQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->wordList;
    ZQ_CHECK(list->begin_refill());
    list->clear_selection();
    bool first = true;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (m_words[i].field != NoField)
            continue;
        // The item id carries the index into m_words, not the row: with word 1 of three in a
        // field, the list holds ids 0 and 2. The first free word is selected, so repeated adding
        // works through the note in order.
        list->add_item_selected(ZQId(static_cast<int>(i), -1, -1), first, m_words[i].text);
        first = false;
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

int ZQDFinNoteQt::prepare_transaction(char type)
{
    ZQDTransaction& t = finance_note_transaction();
    // The transaction is shared, so what an earlier use left in it must go first. An empty date or
    // amount field then keeps the value from the reset.
    t.reset(true);
    t.set_trans_type(type);
    t.set_summary(m_ui->detailsField->text().toStdString());
    t.set_organisation(m_ui->orgField->text().toStdString());
    const std::string date = m_ui->dateField->text().toStdString();
    if (!date.empty()) {
        // A text that is no date leaves the time unset rather than invalid.
        const ZQDate when = date_from_text(date);
        if (when.is_valid())
            t.set_time_slot(ZQDateSlot(when));
    }
    const std::string amount = m_ui->amountField->text().toStdString();
    if (!amount.empty())
        t.set_amount(ZQLocale::instance()->parse_double(amount));
    // Deleting comes last, once the transaction is filled. note() gives null for a note already in
    // state 'D', which is then not deleted again.
    if (!m_ui->retainCheck->isChecked() && note())
        ZQ_CHECK(m_zuvor->delete_object(m_noteId, DeleteOperation));
    return ZQErrC_ok;
}

void ZQDFinNoteQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

// The position in the list is the field number, so callers must pass the buttons in the order of
// Field: details 0, organisation 1, date 2, amount 3. sender() is set only while a signal runs the
// slot.
int ZQDFinNoteQt::sender_field(const std::vector<QPushButton*>& buttons) const
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (sender() == buttons[i])
            return static_cast<int>(i);
    return NoField;
}

void ZQDFinNoteQt::add_pressed()
{
    const int field =
        sender_field({m_ui->detailsAddButton, m_ui->orgAddButton, m_ui->dateAddButton, m_ui->amountAddButton});
    const QList<QTreeWidgetItem*> selected = m_ui->wordList->selectedItems();
    const int index = selected.isEmpty() ? -1 : ZQTreeWidgetQt::item_id(selected.first()).m_id;
    error_show(use_word(index, field), ZQSevSerious);
}

void ZQDFinNoteQt::remove_pressed()
{
    const int field =
        sender_field({m_ui->detailsUpButton, m_ui->orgUpButton, m_ui->dateUpButton, m_ui->amountUpButton});
    error_show(clear_field(field), ZQSevSerious);
}

void ZQDFinNoteQt::transaction_pressed(char type)
{
    const int status = prepare_transaction(type);
    if (error_is_failure(status))
        error_show(status, ZQSevSerious);
    // A milder status does not stop the transaction; from serious upward the dialog stays open and
    // no signal is sent.
    if (error_severity(status) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
    // The dialog object must outlive close_dialog, as the signal is sent from it.
    emit create_transaction();
}

// This slot and the three after it differ only in the type they pass on; the fields are read the
// same way for each.
void ZQDFinNoteQt::income_transaction()
{
    transaction_pressed(ZQDTransaction::Income);
}

void ZQDFinNoteQt::expense_transaction()
{
    transaction_pressed(ZQDTransaction::Expense);
}

void ZQDFinNoteQt::account_transaction()
{
    transaction_pressed(ZQDTransaction::AccountTransfer);
}

void ZQDFinNoteQt::budget_transaction()
{
    transaction_pressed(ZQDTransaction::BudgetTransfer);
}

} // namespace ZQTarvel
