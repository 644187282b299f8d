#pragma once
// Turns a quick note into a transaction: the note's words, with the amount
// and the date guessed among them, are moved into the details, organisation,
// date and amount fields; a transaction button fills the shared note
// transaction from them, deletes the note unless it is to be kept, and tells
// the opener to make the transaction.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDFinNoteQt;
}

class QPushButton;

namespace ZQTarvel {

class ZQDatabase;
class ZQDBNote;
class ZQLineEditQt;

class ZQDFinNoteQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DeleteOperation; // "Finished with note."
    enum Field { NoField = -1, DetailsField = 0, OrganisationField = 1, DateField = 2, AmountField = 3 };

    struct Word {
        std::string text;
        int field = NoField;
    };

    ~ZQDFinNoteQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Modal: returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(ZQDatabase* database, int noteId, ZQSlotQt slot, QWidget* parent);

    [[nodiscard]] int read_note();
    [[nodiscard]] int use_word(int index, int field);
    [[nodiscard]] int clear_field(int field);
    [[nodiscard]] int prepare_transaction(char type);
    [[nodiscard]] int do_update_display() override;

    const std::vector<Word>& words() const { return m_words; }

Q_SIGNALS:
    void create_transaction();

public Q_SLOTS:
    void close_pressed();
    void add_pressed();
    void remove_pressed();
    void income_transaction();
    void expense_transaction();
    void account_transaction();
    void budget_transaction();

private:
    ZQDFinNoteQt(ZQDatabase* database, int noteId, ZQSlotQt slot, QWidget* parent);
    ZQDBNote* note() const;
    void init_dialog();
    ZQLineEditQt* field_edit(int field) const;
    // The field whose add or up button sent the click; NoField for another sender.
    int sender_field(const std::vector<QPushButton*>& buttons) const;
    void transaction_pressed(char type);
    int add_word(const std::string& text);

    ZQDatabase* m_zuvor;
    // Looked up again when used: an undo rebuilds the stored objects.
    int m_noteId;
    std::vector<Word> m_words;
    std::unique_ptr<Ui::ZQDFinNoteQt> m_ui;
    ZQSlotQt m_slot;
};

} // namespace ZQTarvel
