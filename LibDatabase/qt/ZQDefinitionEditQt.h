#pragma once
// The base of the editors of a database's definition texts (object specs and
// stored queries): the working text, the test build with its results panel,
// the external edit through a temporary file, and the Cancel that asks before
// changes are lost. The object is under edit in the database from the opening
// to the closing of the dialog.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibDatabase/qt/ZQExternalEditQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"

#include <functional>
#include <string>

class QGroupBox;
class QPushButton;
class QTextEdit;

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQDatabase;
class ZQSlotQt;

class ZQDefinitionEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const YesAnswer;   // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;    // "No#Escape#Shortcut:n"
    static const char* const CancelTitle; // "Cancel Edit"
    static const char* const CancelText;
    static const char* const PassedText;  // "Passed"

    ZQDefinitionEditQt(ZQDatabase* database, int objectId, QWidget* parent);
    ~ZQDefinitionEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int object_id() const { return m_objectId; }
    const std::string& test_results() const { return m_testResults; }
    bool is_modified() const { return m_modified; }
    // While the external editor runs the dialog takes no input and stays open.
    bool external_edit_running() const { return m_external.running(); }

public Q_SLOTS:
    virtual void ok_pressed() = 0;
    virtual void cancel_pressed() = 0;
    virtual void build_pressed() = 0;
    virtual void build_close_pressed();
    virtual void edit_pressed();

protected:
    // The openers' common end: puts the object under edit, makes the dialog
    // and runs it; its result goes to the receiver through finished_closing,
    // so what comes back is only a failure to open it.
    [[nodiscard]] static int edit_in_dialog(ZQDatabase& database, int objectId, bool creating, const ZQSlotQt& receiver,
                                            const std::function<ZQDefinitionEditQt*()>& make);

    // What the editor works on.
    virtual std::string stored_text() const = 0;
    virtual void store_text(const std::string& text) = 0;
    // Builds the stored text as the database would; the line gets the
    // failing line (or stays -1).
    virtual int build_stored(int* errorLine) = 0;
    // After a cancelled edit restored the object: what its stored form does
    // not keep is made again.
    virtual int restore_after_cancel() { return ZQErrC_ok; }

    // The form's parts that the shared steps use.
    void set_parts(QTextEdit* textBox, QTextEdit* resultsView, QGroupBox* resultsPanel);
    // The buttons of the bar (Ok and Cancel, help, test build and, with an
    // editor set, the external edit) and the connections of the panel's
    // close button and the dialog's accept and reject requests.
    void setup_bar(ZQButtonBoxQt* bar, ZQButtonBoxQt* alternate, const std::string& helpPage,
                   const std::string& intro, QPushButton* resultsClose);

    void set_modified() { m_modified = true; }
    // The text box changed: the working text follows, quotes made plain.
    void take_box_text();
    // Puts the working text into the text box unless it shows it already.
    void show_working_text();

    // The build's outcome: "Passed", or the failure's text with the report
    // taken off the stack and the cursor put on the failing line. A severe
    // failure is returned with its report pending.
    int test_build();
    int show_results();
    void show_panel(bool on);
    // Ctrl+B: applies the working text, builds and shows the outcome; with
    // panelFirst the panel shows before the build, else only after it.
    void run_test_build(bool panelFirst);
    // Ok's build: true when the build passed; a failed one shows the panel
    // and the message box with the text, an internal error its report.
    bool build_for_ok(const std::string& failureText);
    // Ends the edit under the operation name and closes with the id.
    void finish_and_close(const std::string& operation);
    // Cancel: closes at once when nothing changed, else asks first (the
    // answer goes to the receiver's slot).
    template <class R>
    void guarded_cancel(R* receiver, void (R::*answer)(string))
    {
        if (external_edit_running())
            return;
        if (!m_modified) {
            cancel_and_close();
            return;
        }
        ask_cancel([receiver, answer](const std::string& option) { (receiver->*answer)(option); });
    }
    void answer_cancel(const std::string& option);
    void cancel_and_close();

    // Runs a slot's body: a thrown report becomes its status.
    template <class Body>
    static int guarded(Body body)
    {
        return zq_guarded(body);
    }

    // Closing the window is a Cancel: it finishes nothing and may ask first.
    void closeEvent(QCloseEvent* event) override;

public:
    // Escape reaches the guarded Cancel too; nothing while the editor runs.
    void reject() override;

protected:
    ZQDatabase* m_database = nullptr;
    int m_objectId = -1;

private:
    // The question "Cancel Edit"; the answer reaches deliver from the event loop.
    void ask_cancel(std::function<void(const std::string&)> deliver);
    QTextEdit* m_textBox = nullptr;
    QTextEdit* m_resultsView = nullptr;
    QGroupBox* m_resultsPanel = nullptr;
    std::string m_text;
    std::string m_testResults;
    bool m_modified = false;
    ZQExternalEditQt m_external;
};

} // namespace ZQTarvel
