/*
 * Decides whether the scripts of a data file may run. A hash over all scripts is compared with
 * what this run knows of the file, then with the hash kept in the settings, and only then is the
 * user asked through the installed asker. Edits made in a file that already has trust carry it to
 * the new hash, while scripts that arrive from elsewhere take it away. The run state is shared
 * between threads under g_lock, which is released for settings access and questions.
 */
#include "LibDatabase/db/ZQScriptTrust.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace ZQTarvel {

int ZQErrC_okScriptsNotTrusted =
    error_register_code("ZQErrC_okScriptsNotTrusted", "The scripts of the data file were not run: it is not trusted.");

const char* const ZQScriptTrust::SettingPrefix = "ScriptTrust";
const char* const ZQScriptTrust::LogName = "scripts";

namespace {

// Held but not owned: nothing here deletes it, so it must outlive its use or be replaced by null
// first.
std::atomic<ZQScriptTrustAsker*> g_asker{nullptr};

// What this run knows of a file, by canonical path.
struct RunState {
    std::string hash;        // the scripts the answer below is for
    bool trusted = false;
    bool declined = false;   // the user said no to these scripts
    bool asking = false;     // a question is open
    bool noticed = false;    // the one notice of this run was given
};

// Guards g_state. It is not recursive, so no function may call another one that locks while
// holding it.
std::mutex g_lock;
std::map<std::string, RunState> g_state;

// False as well when there is no application object, so questions and shown notices are left out
// then.
bool on_gui_thread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::string stored_hash(const std::string& key)
{
    // An empty answer means that no hash was ever stored for the file.
    return ZQParam::instance()->get_system(key, std::string());
}

// A settings write that fails is shown to the user; the trust then holds
// for this run only.
void store_hash(const std::string& key, const std::string& hash)
{
    const int status = ZQParam::instance()->set_system(key, hash);
    if (error_is_failure(status))
        error_show(status, ZQSevFatal);
}

// The length goes in front of the text, so "ab" with "c" and "a" with "bc" give different hashes.
// It is written low byte first on any machine: 300 becomes 44, 1 and six zeros.
void add_field(QCryptographicHash& hash, const std::string& text)
{
    const std::uint64_t size = text.size();
    char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    hash.addData(length, 8);
    hash.addData(text.data(), static_cast<int>(text.size()));
}

// The log is tried from any thread, the asker only from the GUI thread. Errors queued by the log
// write are popped down to the earlier count, which leaves older pending ones in place.
void give_notice(const std::string& path, bool changed)
{
    const std::string text = ZQScriptTrust::notice_text(path, changed);
    {
        // The notice must not turn into a failure of the run it explains.
        ZQError* err = ZQError::instance();
        const int before = err->pending_count();
        try {
            (void)ZQLog::instance()->write(ZQScriptTrust::LogName,
                                           text); // A log line is a help, not part of the operation.
        } catch (const ZQErrDetails&) {
        }
        while (err->pending_count() > before)
            err->pop();
    }
    ZQScriptTrustAsker* asker = g_asker.load();
    if (asker && on_gui_thread())
        asker->show_notice(text);
}

} // namespace

void ZQScriptTrust::install_asker(ZQScriptTrustAsker* asker)
{
    g_asker.store(asker);
}

ZQDatabase* ZQScriptTrust::database_of(ZQDBObject& object)
{
    // The database object itself has no store above it.
    int depth = 0;
    // Climbs from the object to its parents until one is a database or has a store. The first
    // store found decides, even if it leads to no database. The depth limit ends the walk should
    // the parents form a ring.
    for (ZQDBObject* o = &object; o && depth < 100000; o = o->parent(), ++depth) {
        if (ZQDatabase* db = dynamic_cast<ZQDatabase*>(o))
            return db;
        if (ZQDBStore* store = o->database()) {
            ZQDatabase* db = dynamic_cast<ZQDatabase*>(store);
            return db ? db : dynamic_cast<ZQDatabase*>(store->store_object());
        }
    }
    return nullptr;
}

int ZQScriptTrust::check_object(ZQDBObject& object)
{
    ZQDatabase* db = database_of(object);
    // A store that is no database has no data file.
    return db ? check(*db) : ZQErrC_ok;
}

int ZQScriptTrust::check(ZQDatabase& db)
{
    // A database without a file name has nothing to look up, so it passes unchecked.
    if (db.file_name().empty())
        return ZQErrC_ok;
    const std::string path = canonical_path(db.file_name());
    const std::string hash = script_hash(db);

    std::unique_lock<std::mutex> lock(g_lock);
    RunState& state = g_state[path];
    if (hash.empty()) {
        // Nothing to run; scripts the user adds here later keep this trust.
        if (!state.trusted || state.hash != hash) {
            state = RunState();
            state.trusted = true;
        }
        return ZQErrC_ok;
    }
    if (state.hash == hash && state.trusted)
        return ZQErrC_ok;
    // While a question on this file is open, a further check is refused at once instead of opening
    // a second one.
    if (state.asking)
        return ZQErrC_okScriptsNotTrusted;
    // An earlier yes or no was given for other scripts and does not count for these. The notice
    // mark stays.
    if (state.hash != hash) {
        state.hash = hash;
        state.trusted = false;
        state.declined = false;
    }

    const std::string key = setting_key(path);
    // The settings are read without the lock. The state is then looked up again, as the map may
    // have been changed or cleared meanwhile, and a different hash there means the comparison no
    // longer fits.
    lock.unlock();
    const std::string stored = stored_hash(key);
    lock.lock();
    RunState& now = g_state[path];
    if (now.hash != hash)
        return ZQErrC_okScriptsNotTrusted;
    if (stored == hash) {
        now.trusted = true;
        return ZQErrC_ok;
    }

    // The stored hash did not match, so if there is one at all, the scripts differ from those
    // accepted before.
    const bool changed = !stored.empty();
    ZQScriptTrustAsker* asker = g_asker.load();
    if (!now.declined && asker && on_gui_thread()) {
        // Set before the lock is released, so that other checks see the open question.
        now.asking = true;
        lock.unlock();
        const bool yes = asker->ask_trust(db.file_name(), changed);
        if (yes)
            store_hash(key, hash);
        lock.lock();
        RunState& after = g_state[path];
        after.asking = false;
        // The answer belongs to the scripts that were asked about. If the state moved on to
        // another hash meanwhile, it is not recorded there.
        if (after.hash == hash) {
            after.trusted = yes;
            after.declined = !yes;
        }
        if (yes)
            return ZQErrC_ok;
    }

    // Reached after a no, now or earlier, and when nobody can be asked. The notice is given
    // outside the lock and once per run state, while the refusal is returned each time.
    RunState& refused = g_state[path];
    const bool notify = !refused.noticed;
    refused.noticed = true;
    lock.unlock();
    if (notify)
        give_notice(db.file_name(), changed);
    return ZQErrC_okScriptsNotTrusted;
}

int ZQScriptTrust::trust(ZQDatabase& db)
{
    if (db.file_name().empty())
        return ZQErrC_ok;
    const std::string path = canonical_path(db.file_name());
    const std::string hash = script_hash(db);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        RunState& state = g_state[path];
        state.hash = hash;
        state.trusted = true;
        state.declined = false;
    }
    // An empty hash is not written, since an empty setting stands for no stored answer.
    if (!hash.empty())
        store_hash(setting_key(path), hash);
    return ZQErrC_ok;
}

// To be called after the edit, because trust hashes the scripts as they are now. A file unknown to
// this run or without trust is left alone, so an edit never grants trust by itself.
int ZQScriptTrust::record_edit(ZQDatabase& db)
{
    if (db.file_name().empty())
        return ZQErrC_ok;
    const std::string path = canonical_path(db.file_name());
    {
        // The block ends the lock before trust takes it again.
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_state.find(path);
        if (it == g_state.end() || !it->second.trusted)
            return ZQErrC_ok;
    }
    return trust(db);
}

// hashBefore is the script_hash from before the arrival; if it is unchanged, no new script came
// in. Otherwise the state starts over without trust, so that a following record_edit cannot extend
// the old trust to the new scripts.
void ZQScriptTrust::scripts_arrived(ZQDatabase& db, const std::string& hashBefore)
{
    if (db.file_name().empty())
        return;
    const std::string hash = script_hash(db);
    if (hash.empty() || hash == hashBefore)
        return;
    const std::string path = canonical_path(db.file_name());
    std::lock_guard<std::mutex> lock(g_lock);
    RunState& state = g_state[path];
    // A check since the arrival already judged these very scripts.
    if (state.hash == hash)
        return;
    state = RunState();
    state.hash = hash;
}

// Names and texts enter in object and script order, so renaming or reordering changes the hash
// too. Without scripts the result is empty rather than the hash of nothing, which check uses to
// tell the two apart.
std::string ZQScriptTrust::script_hash(const ZQDatabase& db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool any = false;
    const int count = db.object_count();
    for (int i = 0; i < count; ++i) {
        const ZQDBObject* object = db.object_at(i);
        if (!object)
            continue;
        const int scripts = object->script_count();
        for (int s = 0; s < scripts; ++s) {
            const ZQDBScript* script = object->script_at(s);
            if (!script)
                continue;
            add_field(hash, script->m_name);
            add_field(hash, script->m_script);
            any = true;
        }
    }
    return any ? hash.result().toHex().toStdString() : std::string();
}

std::string ZQScriptTrust::canonical_path(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    QString canonical = info.canonicalFilePath();
    // Qt gives an empty canonical path for a file that does not exist; the cleaned absolute path
    // stands in.
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    return canonical.toStdString();
}

// The path is hashed, so the key has a fixed length and only plain characters: 11 from the prefix
// and 64 hex digits.
std::string ZQScriptTrust::setting_key(const std::string& canonicalPath)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonicalPath), QCryptographicHash::Sha256);
    return std::string(SettingPrefix) + digest.toHex().toStdString();
}

std::string ZQScriptTrust::notice_text(const std::string& path, bool changed)
{
    if (changed)
        return text_format("The scripts of %s were not run: they changed since the file was trusted.", path.c_str());
    return text_format("The scripts of %s were not run: the file is not trusted.", path.c_str());
}

// Forgets answers and notices of this run only. Hashes in the settings remain and are found by the
// next check.
void ZQScriptTrust::reset_run_state()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_state.clear();
}

std::ostream& ZQScriptTrust::dump(std::ostream& stream, int indent)
{
    ZQDump d("ZQScriptTrust", stream, indent);
    d.add_value("installedAsker", g_asker.load() != nullptr);
    std::lock_guard<std::mutex> lock(g_lock);
    int i = 0;
    for (const auto& entry : g_state) {
        const RunState& st = entry.second;
        d.add("m_state", entry.first + (st.trusted ? " trusted" : st.declined ? " declined" : " not trusted") +
                             (st.noticed ? ", noticed" : ""),
              i++);
    }
    return stream;
}

} // namespace ZQTarvel
