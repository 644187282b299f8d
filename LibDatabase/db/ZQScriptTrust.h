#pragma once
// Whether the scripts stored in a data file may run. A file's scripts run only
// when the user trusts that file: the trust is kept in the user settings under
// the file's canonical path, with a SHA-256 of all script texts of the
// database, so a file whose scripts changed elsewhere asks again. A database
// without scripts, or without a file, needs no trust. The question goes to an
// asker that the GUI layer installs; with none, nothing is trusted that the
// settings do not already trust.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDBObject;
class ZQDBStore;
class ZQDatabase;

// An outcome, never a failure: the scripts were not run because the file is
// not trusted. A load or an edit goes on.
extern int ZQErrC_okScriptsNotTrusted;

class ZQScriptTrustAsker
{
public:
    virtual ~ZQScriptTrustAsker() {}
    // Whether the scripts of the data file may run; changed tells that the
    // file was trusted before with other scripts. Called on the GUI thread only.
    virtual bool ask_trust(const std::string& path, bool changed) = 0;
    // Tells the user why the scripts of a data file did not run. Called on the
    // GUI thread only.
    virtual void show_notice(const std::string& text) = 0;
};

class ZQScriptTrust
{
public:
    // The setting key is this prefix followed by the hex SHA-256 of the path.
    static const char* const SettingPrefix; // "ScriptTrust"
    static const char* const LogName;       // "scripts"

    // Not owned; null removes it.
    static void install_asker(ZQScriptTrustAsker* asker);

    // ZQErrC_ok when the scripts of the object's database may run,
    // ZQErrC_okScriptsNotTrusted when they may not. Every script run goes
    // through here. The first refusal for a file in a run logs a notice and
    // shows it through the asker.
    static int check_object(ZQDBObject& object);
    // The database of the tree the object hangs in; null when none.
    static ZQDatabase* database_of(ZQDBObject& object);
    [[nodiscard]] static int check(ZQDatabase& db);

    // Trusts the present scripts of the database's file: a file created
    // here, or one the user accepted on a data-file screen.
    static int trust(ZQDatabase& db);
    // After the user edited scripts inside the program: a trusted file stays
    // trusted with its new scripts; an untrusted one stays untrusted.
    static int record_edit(ZQDatabase& db);
    // After the database took in objects from another copy of its file:
    // scripts that came with them (the hash differs from the one before) are
    // not covered by this run's trust, and no edit makes them trusted; they
    // run once the settings or the user trust exactly these scripts.
    static void scripts_arrived(ZQDatabase& db, const std::string& hashBefore);

    // The hex SHA-256 of every script's name and text, empty without scripts.
    static std::string script_hash(const ZQDatabase& db);
    static std::string canonical_path(const std::string& path);
    static std::string setting_key(const std::string& canonicalPath);
    // The notice for a refused file.
    static std::string notice_text(const std::string& path, bool changed);

    // Forgets the answers and notices of this run.
    static void reset_run_state();
    // What this run knows: per file, its trust and whether it was asked.
    static std::ostream& dump(std::ostream& stream, int indent);
};

} // namespace ZQTarvel
