/*
 * Fills an in-memory food database on a loader thread, from a CSV file or from two tables of
 * quoted fields, and tells a polling caller when it can be read. start_load waits out the last
 * run, empties the database, copies the source's targets and resolves the file paths before it
 * starts load_foods. The foods are read before their nutrient values, since each value row finds
 * its food by external id. Two flags under one mutex carry the progress between the threads;
 * load_status turns them and the thread's result into an answer.
 */
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/textstr/ZQText.h"
#include "LibComms/thread/ZQMutexLocker.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace ZQTarvel {

namespace {

ZQNuttab* s_instance = nullptr;
// Atomic because the loader's thread reads it as its load ends, while another thread sets it; null
// means no hook.
std::atomic<ZQNuttab::LoadEndHook> s_loadEndHook{nullptr};

// The exact number of quoted fields a row must have. Rows with any other count are skipped whole,
// which keeps fixed indexes such as fields[12] within range.
const int FoodFields = 15;
const int ValueFields = 7;
const int KindTotalFat = 1;
const int KindSaturatedFat = 2;

struct NutrientCode {
    const char* code;
    int kind;
};

// Links a nutrient code of the values table to the kind of a calorie target. A row whose code is
// not listed here is passed over.
const NutrientCode NutrientCodes[] = {
    {"ENERGY-04DF", 145}, {"FAT", KindTotalFat}, {"TOTAL_SATURAT-04", KindSaturatedFat}, {"CHOL", 4},
    {"AVAILCHOCNS", 5},   {"TOTALSUGARS", 6},    {"AOACDFTOTW", 7},                     {"PROT", 8},
    {"NA", 9},            {"CA", 10},            {"K", 11},                             {"ETOHM", 12},
    {"CAFFEINE", 13},     {"FE", 14},            {"MG", 15},                            {"P", 16},
    {"ZN", 17},           {"FOLATETOT", 18},     {"RET", 19},                           {"B1", 20},
    {"B2", 21},           {"B3", 22},            {"VITC", 23},                          {"VITE", 24},
};

// The match is exact, case included; -1 means no kind, and the caller tests for a negative answer.
int kind_of_code(const std::string& code)
{
    for (const NutrientCode& n : NutrientCodes)
        if (code == n.code)
            return n.kind;
    return -1;
}

// Opens only a regular file: a folder or a pipe there would never end a line.
bool open_regular(std::ifstream& in, const std::string& path)
{
    // Checked before the open, because opening a pipe for reading can itself block until something
    // writes to it. stat follows links, so a link to a regular file passes.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    in.open(path, std::ios::in | std::ios::binary);
    return in.is_open();
}

// The next line after the heading, cleaned and split; false at the end of the file.
bool next_fields(std::istream& in, std::string& line, std::vector<std::string>& fields)
{
    if (!std::getline(in, line))
        return false;
    (void)text_trim(line, ZQTrim::Tabs | ZQTrim::LineEnds); // It fails only on a null text.
    // The split empties the fields first, so a line without quotes gives none and falls to the
    // caller's count test.
    ZQNuttab::split_quoted_fields(line, fields);
    return true;
}

// True for an empty text as well as for one of spaces alone; a tab counts as content.
bool blank(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

} // namespace

ZQNuttab::ZQNuttab() : ZQZuvor(ZQZuvor::TypeName) {}

ZQNuttab::~ZQNuttab()
{
    // The loader works on this object, so it must have ended before the members go. Without the
    // request the wait would last for the rest of the load.
    m_loader.request_stop();
    m_loader.wait_finished();
}

ZQNuttab* ZQNuttab::instance()
{
    if (!s_instance) {
        s_instance = new ZQNuttab();
        if (ZQApplication::has_instance())
            ZQApplication::instance()->add_exit_step(&ZQNuttab::end_instance);
    }
    return s_instance;
}

bool ZQNuttab::has_instance() { return s_instance != nullptr; }

void ZQNuttab::end_instance()
{
    ZQNuttab* ending = s_instance;
    // Cleared before the delete, so has_instance answers false while the destructor waits for the
    // loader.
    s_instance = nullptr;
    delete ending;
}

std::ostream& ZQNuttab::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Nuttab", stream, indent);
    d.add_value("m_loaded", loaded());
    ZQZuvor::dump(d.section("Base Class"), indent + 1);
    return stream;
}

bool ZQNuttab::loaded() const
{
    ZQMutexLocker lock(&m_loadedLock);
    return m_loaded;
}

void ZQNuttab::set_loaded(bool on)
{
    ZQMutexLocker lock(&m_loadedLock);
    m_loaded = on;
}

bool ZQNuttab::working() const
{
    ZQMutexLocker lock(&m_loadedLock);
    return m_working;
}

void ZQNuttab::set_working(bool on)
{
    ZQMutexLocker lock(&m_loadedLock);
    m_working = on;
}

void ZQNuttab::set_load_end_hook(LoadEndHook hook) { s_loadEndHook.store(hook); }

// The application object must exist. When the file is in neither place the program's folder is
// still answered, so the failed open reports a full path.
std::string ZQNuttab::file_path(const std::string& name)
{
    const std::string inProgram = ZQApplication::instance()->program_dir() + "/" + name;
    if (QFileInfo(QString::fromStdString(inProgram)).isFile())
        return inProgram;
    const QString found = QStandardPaths::locate(QStandardPaths::AppDataLocation, QString::fromStdString(name));
    return found.isEmpty() ? inProgram : found.toStdString();
}

int ZQNuttab::start_load(const ZQZuvor& source, const std::string& path)
{
    // A load at work is not started twice; one whose work has ended (loaded
    // or failed) is only ending its thread, and the reload waits for that
    // rather than being dropped while answering success.
    if (m_loader.isRunning() && working())
        return ZQErrC_ok;
    // The last run's end is seen before its data are dropped.
    m_loader.request_stop();
    // From here to the thread's start no loader runs, so the database can be closed and refilled
    // without a lock.
    m_loader.wait_finished();
    // is_loaded is the base class's state of the database, not the m_loaded flag that loaded
    // reads.
    if (is_loaded() && error_is_failure(close()))
        return error_add_context(ZQ_HERE);
    if (!is_loaded() && error_is_failure(load(std::string(), ZQOpen::SkipLeftoverCheck, std::string())))
        return error_add_context(ZQ_HERE);
    ZQCalMgr& mgr = cal_mgr();
    // The ids are gathered first because deleting inside the walk could change the list being
    // indexed. Targets in state 'D' are left out here and in the copy below.
    std::vector<int> old;
    for (int i = 0; i < mgr.target_count(); ++i)
        if (const ZQDCalTarget* t = mgr.target_at(i))
            if (t->state() != 'D')
                old.push_back(t->id());
    for (int id : old)
        ZQ_CHECK(delete_object(id, std::string()));
    const ZQCalMgr& from = source.cal_mgr();
    for (int i = 0; i < from.target_count(); ++i) {
        const ZQDCalTarget* t = from.target_at(i);
        if (!t || t->state() == 'D')
            continue;
        // Set by add_target and used only after it succeeded; the assignment then overwrites the
        // new target with the source's values.
        ZQDCalTarget* made = nullptr;
        if (error_is_failure(mgr.add_target(made)))
            return error_add_context(ZQ_HERE);
        *made = *t;
    }
    // load_now chooses by this path: a non-empty one means the CSV file, an empty one the two
    // tables.
    cal_data().set_external(path);
    // Looked up here: the loader never reads the application's folders.
    m_foodPath = file_path(FoodFileName);
    m_valuesPath = file_path(ValuesFileName);
    // Cleared before the thread starts: a reload is not reported as loaded.
    set_loaded(false);
    // Set before the start: a quick loader could otherwise clear the flag first, and it would then
    // stay on after the work had ended.
    set_working(true);
    // The pointer is cast to ZQDatabase before it becomes void*, because load_foods casts it back
    // to that same type; the two casts must change together.
    if (error_is_failure(m_loader.start_function(static_cast<ZQDatabase*>(this), &ZQNuttab::load_foods, 0))) {
        // No load_foods ran to clear the flag, so it is cleared here.
        set_working(false);
        return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

int ZQNuttab::load_status()
{
    if (loaded())
        return ZQErrC_ok;
    if (m_loader.isRunning())
        return ZQErrC_okNotFinished;
    // The wait comes before the status and m_failure are read, so the loader can no longer be
    // writing them.
    m_loader.wait_finished();
    const int result = m_loader.status();
    if (error_is_failure(result)) {
        // Setting the flag is what makes the failure told once: the next call returns at the first
        // test.
        set_loaded(true);
        // The reports of the loader's thread went with it: its message is told again here.
        return error_push_report(result % 100000, error_severity(result), ZQ_HERE, m_failure);
    }
    // Also reached when the loader finishes between the first test and the isRunning test; the
    // next call then sees the flag.
    return ZQErrC_okNotFinished;
}

int ZQNuttab::load_foods(void* userData)
{
    ZQNuttab* nuttab = userData ? dynamic_cast<ZQNuttab*>(static_cast<ZQDatabase*>(userData)) : nullptr;
    if (!nuttab)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to NUTTAB.");
    // However the work ends, the thread has only its end left after it.
    struct WorkEnd {
        // A destructor, so it runs on a return and on an exception alike. The flag is cleared
        // before the hook, so a reload made while the hook holds the thread waits for it instead
        // of being dropped.
        ZQNuttab* nuttab;
        ~WorkEnd()
        {
            nuttab->set_working(false);
            if (LoadEndHook hook = s_loadEndHook.load())
                hook();
        }
    } workEnd{nuttab};
    // The reports of this thread go with it: the message is kept for load_status.
    nuttab->m_failure.clear();
    try {
        const int status = nuttab->load_now();
        if (!error_is_failure(status))
            return status;
        if (const ZQErrDetails* top = ZQError::instance()->top())
            nuttab->m_failure = top->detail(0);
        const int current = error_add_context(ZQ_HERE);
        // A zero from error_add_context must not hide the failure, so the load's own status is
        // returned then.
        return current != 0 ? current : status;
    } catch (const ZQErrDetails& caught) {
        nuttab->m_failure = caught.detail(0);
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
}

int ZQNuttab::load_now()
{
    int status;
    if (!cal_data().external().empty()) {
        status = cal_mgr().import_food_csv(cal_data().external(), true);
    } else {
        status = read_food_file();
        if (!error_is_failure(status) && status != ZQErrC_okShutdown)
            status = read_values_file();
    }
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    // Asked to stop: the load did not finish.
    if (status == ZQErrC_okShutdown || zq_current_thread_stop_requested())
        return ZQErrC_okShutdown;
    // The loaded flag comes last, after the refresh, because it is what lets the main thread read
    // the foods.
    ZQ_CHECK(refresh(0));
    set_loaded(true);
    return ZQErrC_ok;
}

int ZQNuttab::read_food_file()
{
    const std::string path = m_foodPath.empty() ? file_path(FoodFileName) : m_foodPath;
    std::ifstream in;
    if (!open_regular(in, path))
        return error_report_internal(ZQErrC_FileOpen, ZQ_HERE, "Could not open %s", path.c_str());
    ZQCalMgr& mgr = cal_mgr();
    // A new food's amounts as add_input leaves them; the other foods' lists
    // cannot change while the targets stay, so they are not redone per food.
    const std::vector<int> applying = mgr.target_ids_applying(ZQCalSide::Food, std::string());
    std::string line;
    std::vector<std::string> fields;
    // The first line is the heading and is dropped.
    std::getline(in, line);
    while (next_fields(in, line, fields)) {
        if (zq_current_thread_stop_requested())
            return ZQErrC_okShutdown;
        if (static_cast<int>(fields.size()) != FoodFields)
            continue;
        ZQDInput* food = new ZQDInput(true);
        // add_object receives the owning pointer by reference and may empty it, so the fields are
        // filled through the plain pointer.
        std::unique_ptr<ZQDBObject> object(food);
        if (error_is_failure(add_object(object, this, "i", std::string(), -1, std::string())))
            return error_add_context(ZQ_HERE);
        food->set_target_list(applying);
        food->zero_applying_amounts(mgr);
        food->set_name(fields[1]);
        food->set_ext_id(fields[0]);
        food->set_category(fields[12]);
        // The serving is the same for each food, 100 g; the row supplies only id, name, category
        // and specific weight.
        food->set_serving_size(100, false);
        food->set_serving_units("g");
        food->set_specific_weight(text_to_double(fields[8]));
    }
    return ZQErrC_ok;
}

int ZQNuttab::read_values_file()
{
    m_extIdSearches = 0;
    const std::string path = m_valuesPath.empty() ? file_path(ValuesFileName) : m_valuesPath;
    std::ifstream in;
    if (!open_regular(in, path))
        return error_report_internal(ZQErrC_FileOpen, ZQ_HERE, "Could not open %s", path.c_str());
    ZQCalMgr& mgr = cal_mgr();
    ZQDInput* food = nullptr;
    std::string foodId;
    bool searched = false;
    double totalFat = 0;
    std::string line;
    std::vector<std::string> fields;
    std::getline(in, line);
    while (next_fields(in, line, fields)) {
        if (zq_current_thread_stop_requested())
            return ZQErrC_okShutdown;
        if (static_cast<int>(fields.size()) != ValueFields)
            continue;
        // Neighbouring rows of one food share a search: rows A, A, B take two, while A, B, A take
        // three. The searched flag makes the first row search even if its id is empty.
        if (!searched || fields[0] != foodId) {
            food = mgr.find_input_by_ext_id(fields[0]);
            ++m_extIdSearches;
            searched = true;
            foodId = fields[0];
            // Another food's fat is no base for this one's saturated share.
            totalFat = 0;
        }
        // An id that was not found is remembered too, so its further rows are skipped without
        // another search.
        if (!food)
            continue;
        const int kind = kind_of_code(fields[1]);
        if (kind < 0)
            continue;
        const bool missing = blank(fields[4]);
        double value = ZQUnits::units_to_base(text_to_double(fields[4]), ZQUnits::units_parse(fields[3]));
        if (kind == KindTotalFat && !missing)
            totalFat = value;
        // The saturated figure is a percentage of the total fat: 40 with a totalFat of 20 is
        // stored as 40 * 20 / 100 = 8. The food's FAT row must come first, as totalFat is 0 until
        // then.
        if (kind == KindSaturatedFat)
            value = value * totalFat / 100;
        // Done after the percentage, so the -1 that marks a missing value is not scaled. A real 0
        // stays 0.
        if (missing)
            value = -1;
        if (const ZQDCalTarget* target = mgr.target_by_kind(kind))
            food->set_target_amount(target->id(), value, mgr, false);
    }
    return ZQErrC_ok;
}

void ZQNuttab::split_quoted_fields(const std::string& line, std::vector<std::string>& out)
{
    out.clear();
    size_t at = 0;
    for (;;) {
        const size_t open = line.find('"', at);
        if (open == std::string::npos)
            return;
        const size_t close = line.find('"', open + 1);
        if (close == std::string::npos)
            return;
        // Two quotes side by side give an empty field, which keeps the later fields at their
        // indexes. Commas between quotes stay in the text.
        out.push_back(line.substr(open + 1, close - open - 1));
        // Past the closing quote, or it would be taken as the next opening one.
        at = close + 1;
    }
}

} // namespace ZQTarvel
