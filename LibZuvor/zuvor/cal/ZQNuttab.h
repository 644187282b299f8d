#pragma once
// The food database the calorie screens search: a zuvor in memory only,
// filled on a loader thread of its own from the published NUTTAB tables
// ("NUTTABFood.txt" and "NUTTABVals.txt") or from the user's CSV food file.
// Only the loaded flag is shared; the foods are read on the main thread
// once load_status has answered ZQErrC_ok.
#include "LibComms/thread/ZQMutex.h"
#include "LibComms/thread/ZQThread.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQNuttab : public ZQZuvor
{
public:
    static constexpr const char* FoodFileName = "NUTTABFood.txt";
    static constexpr const char* ValuesFileName = "NUTTABVals.txt";

    ZQNuttab();
    // Stops the loader between two lines and waits for it.
    ~ZQNuttab() override;
    ZQNuttab(const ZQNuttab&) = delete;
    ZQNuttab& operator=(const ZQNuttab&) = delete;

    // The one food database of the run, made on the first call (on the main
    // thread). It goes with the application object, its loader stopped first.
    static ZQNuttab* instance();
    static bool has_instance();

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Rebuilds the database empty with the source zuvor's targets and starts
    // the loader: from the CSV file at path, or from the NUTTAB files when it
    // is empty. ZQErrC_ok and nothing done while a load runs; a load that has
    // done its work and is only ending is waited for and the reload carried out.
    [[nodiscard]] int start_load(const ZQZuvor& source, const std::string& path);
    // ZQErrC_ok once loaded; ZQErrC_okNotFinished while loading or before a
    // load; a failed load's status once, then ZQErrC_ok.
    [[nodiscard]] int load_status();
    // Whether the loader runs now (load_status also answers ZQErrC_okNotFinished before any load).
    bool is_loading() const { return m_loader.isRunning(); }
    // Called on the loader's thread once its load has ended, before the thread
    // does: a test holds the thread there. Set while no load runs.
    using LoadEndHook = void (*)();
    static void set_load_end_hook(LoadEndHook hook);
    // The loader's work; the user data is the NUTTAB database as a ZQDatabase.
    [[nodiscard]] static int load_foods(void* userData);
    [[nodiscard]] int read_food_file();
    [[nodiscard]] int read_values_file();
    // The texts between pairs of double quotes; anything outside them is
    // ignored and a quote left open drops its text.
    static void split_quoted_fields(const std::string& line, std::vector<std::string>& out);

    // Where a NUTTAB file is read from: the program's folder, else the data
    // folders; the program's folder when neither has it.
    static std::string file_path(const std::string& name);
    // The searches by external id the last nutrient read made.
    int ext_id_searches() const { return m_extIdSearches; }

private:
    static void end_instance();
    // load_foods on its database.
    [[nodiscard]] int load_now();
    bool loaded() const;
    void set_loaded(bool on);
    bool working() const;
    void set_working(bool on);

    ZQThread m_loader;
    bool m_loaded = false;
    // From start_load until the loader's work has ended (done or failed):
    // after it the thread only ends, and a reload waits for that.
    bool m_working = false;
    mutable ZQMutex m_loadedLock;
    int m_extIdSearches = 0;
    // Resolved by start_load on the calling thread.
    std::string m_foodPath;
    std::string m_valuesPath;
    // The failed load's message, written by the loader and read after it ended.
    std::string m_failure;
};

} // namespace ZQTarvel
