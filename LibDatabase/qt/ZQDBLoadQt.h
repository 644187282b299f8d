#pragma once
// The translucent page that covers a database window while it opens or
// creates its data file. It walks the file through its steps (first run,
// existence, template, lock, load, recovery), asking the user where a step
// needs an answer, and ends with one of its four signals after it closed.
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/qt/ZQLoadFile.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class ZQDBLoadQt;
}

namespace ZQTarvel {

class ZQDatabase;
enum class ZQOpen;
class ZQDBManagerQt;
class ZQSlotQt;

// What the load page does: makes a new file, makes the file when it is
// missing, unloads the loaded one first.
enum class ZQLoadMode { Create = 1, CreateIfMissing = 2, UnloadFirst = 4 };
ZQ_FLAGS(ZQLoadMode)
// The ending of a recovery or creation load: made anew, the leftovers cleaned up.
enum class ZQLoadEnd { Create = 1, CleanUp = 2 };
ZQ_FLAGS(ZQLoadEnd)

class ZQDBLoadQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    using string = std::string;

    // The chain starts once the page has been painted, so that it shows
    // while the first steps run; a page that is never painted (a hidden
    // window) starts after this long.
    static constexpr int StartDelayMs = 200;
    // The label shows a load's progress in steps of this many thousandths.
    static constexpr int ProgressShownStep = 50;
    static const char* const YesOption;       // "Yes#Default#Shortcut:y"
    static const char* const NoOption;        // "No#Escape#Shortcut:n"
    static const char* const QuitOption;      // "Quit#Shortcut:q"
    static const char* const FindOption;      // "Find It"
    static const char* const CreateOption;    // "Create New"
    static const char* const PreviousOption;  // "Previous"
    static const char* const OpenAnywayOption; // "Open Anyway"
    static const char* const TryAgainOption;  // "Try Again"
    static const char* const DeleteOption;    // "Delete#Shortcut:d"
    static const char* const OkOption;        // "Ok#Default"
    static const char* const AutoSavedOption; // "Auto-Saved"
    static const char* const CancelOption;    // "Cancel#Escape"

    ZQDBLoadQt(ZQDatabase* database, ZQDBManagerQt* manager, const std::string& loadFileName,
               const std::string& fallbackFileName, ZQFlags<ZQLoadMode> mode);
    ~ZQDBLoadQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool event(QEvent* event) override;

    // Both return at once; the outcome reaches the receivers later.
    [[nodiscard]] static int load_or_create(ZQDatabase* database, const std::string& fileName,
                                            const std::string& fallbackFileName, ZQFlags<ZQLoadFile> load,
                                            ZQDBManagerQt* manager, const ZQSlotQt& complete, const ZQSlotQt& create,
                                            const ZQSlotQt& failed, const ZQSlotQt& cancelled);
    [[nodiscard]] static int create(ZQDatabase* database, const std::string& fileName,
                                    const std::string& fallbackFileName, bool unloadFirst, ZQDBManagerQt* manager,
                                    const ZQSlotQt& complete, const ZQSlotQt& failed, const ZQSlotQt& cancelled);

    // What the label shows while a load has come this far (thousandths).
    static QString progress_text(int permille);
    // Shows the page over the whole of the window.
    static void cover(QWidget* page, QWidget* manager);
    // Where the templates are looked for; empty (the default) is the program's folder.
    static void set_template_dir(const std::string& folder);
    static std::string template_dir();
    // A file that can be read and does not begin as a data file does: not
    // one this program wrote (a look that fails says nothing of the kind).
    static bool plainly_not_a_data_file(const std::string& path);
    // What the user is told when asked to open one.
    static std::string not_a_data_file_text(const std::string& path);

    const std::string& load_file_name() const { return m_loadFileName; }
    const std::string& fallback_file_name() const { return m_fallbackFileName; }
    // The chain failed on a report (a damaged file, an error), not on the user's own Quit.
    bool failed_on_error() const { return m_failedOnError; }

Q_SIGNALS:
    void load_complete(string loadFileName);
    void do_create(string loadFileName);
    void load_failed();
    void load_cancelled();

public Q_SLOTS:
    void load_step1();
    void load_step2(int result);
    void load_step3();
    void file_create_choice(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void find_base(bool useFirst);
    void load_base_selected(const string& fileName);
    void load_file_selected(string fileName);
    void load_step4();
    void lock_choice(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void load_step5();
    void handle_partial(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void handle_load_fail(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void handle_delete_corrupt(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void create_step1();
    void create_choice(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void create_base_selected(const string& fileName);
    void create_step2();
    void create_step3();
    void complete();
    void cancelled();
    void failed();
    void reload();

private:
    enum Ending { Completed, Creating, Failed, Cancelled };
    // Runs the first step once: after the page's first paint, or the delay.
    void start_chain(void (ZQDBLoadQt::*first)());
    void run_first_step();
    // Closes the page, then emits; after a completion the notices and a
    // report the load left pending are shown once. A chain that ends
    // without a file resets the database.
    void end_chain(Ending ending, const std::string& name);
    // Puts up a question; one closed without an answer fails the chain.
    template <class M>
    void ask(M member, const std::string& title, const std::string& text, const std::string& o1,
             const std::string& o2, const std::string& o3, const std::string& o4);
    void unanswered(int question);
    bool answered();
    // The chooser's answer came while it was open; else the chain fails.
    void end_unless_answered();
    // Takes the lock; false when the chain stopped or went on to the lock question.
    bool take_lock(bool force);
    // After a refused load, before another try or at the chain's end: the
    // objects read so far go, and the lock is let go without the working
    // files being cleaned up.
    void reset_database();
    // Sets the file aside under a free ".bak" name, noted for the user;
    // false (the chain ended) when the move failed.
    bool set_aside(const std::string& path);
    // The recovery answer is the one wanted; else the refused load's report
    // goes to the handlers and the chain fails.
    bool confirmed(const std::string& option, const char* wanted);
    // The refused load answered: its report goes, and the window lets the file go.
    bool close_for_recovery();
    // The database's load of the file, its progress shown on the label while it runs.
    [[nodiscard]] int load_showing_progress(ZQFlags<ZQOpen> how);
    // The load of a recovery or a creation, without replay; then the ending.
    void load_and_end(ZQFlags<ZQLoadEnd> end);
    // Reports still pending from a refused load go to the handlers only.
    void pass_report_on();
    // The refused load's report leaves the program's stack while its question
    // is up: another window's update must neither show it nor end the program
    // for it. It has been through the handlers by then; only the dialog is left.
    void hold_report();
    void show_held_report();
    void note(const std::string& text);
    // Something is at the name to load (a file, a link, or what a save left).
    bool file_to_open() const;

    std::unique_ptr<Ui::ZQDBLoadQt> m_ui;
    ZQDatabase* m_db;
    ZQDBManagerQt* m_manager;
    std::string m_loadFileName;
    std::string m_fallbackFileName;
    std::string m_baseFileName;
    std::vector<std::pair<std::string, std::string>> m_bases;
    bool m_createMode;
    bool m_createIfMissing;
    bool m_create = false;
    bool m_unloadFirst;
    // The create steps run (also inside a load chain, after a confirmed delete).
    bool m_inCreate = false;
    // "Yes" to the overwrite question: the old file goes once the lock is held.
    bool m_overwrite = false;
    bool m_answered = false;
    int m_question = 0;
    int m_answeredQuestion = 0;
    bool m_ended = false;
    // What was set aside, told after the chain.
    std::string m_notice;
    std::unique_ptr<ZQErrDetails> m_heldReport;
    void (ZQDBLoadQt::*m_firstStep)() = nullptr;
    bool m_chainStarted = false;
    bool m_failedOnError = false;
};

} // namespace ZQTarvel
