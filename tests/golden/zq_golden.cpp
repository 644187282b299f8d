// Runs one golden case of a small language: reads the case's input, writes
// what the program makes of it as text, and compares that with the case's
// reference file. With ZQ_UPDATE_GOLDEN=1 it rewrites the reference instead;
// on a difference it writes this run's text beside the reference (".actual").
//
//   zq_golden <language> <case.in> <case.out>
//
// Languages: repeat (repeat rule texts: their text form, description and
// occurrences), dateexp (date expressions against base dates), spec (object
// spec definitions), query (stored query texts), csv (the CSV export of an
// entry tree).
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorCsvExport.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Wednesday 15 January 2025, 10:20:30 UTC: the clock of every case.
const std::int64_t kNowSeconds = 1736936430;

// The input's lines as "key: value" pairs, in order; a line without a key
// continues the value before it.
struct Input {
    std::vector<std::pair<std::string, std::string>> items;
    std::string whole;

    std::string value(const std::string& key, const std::string& otherwise = "") const
    {
        for (const auto& kv : items)
            if (kv.first == key)
                return kv.second;
        return otherwise;
    }
    std::vector<std::string> values(const std::string& key) const
    {
        std::vector<std::string> out;
        for (const auto& kv : items)
            if (kv.first == key)
                out.push_back(kv.second);
        return out;
    }
};

Input read_input(const std::string& text)
{
    Input in;
    in.whole = text;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(": ");
        const bool keyed = colon != std::string::npos && colon > 0 &&
                           line.find_first_of(" \t") >= colon;
        if (keyed)
            in.items.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        else if (!in.items.empty())
            in.items.back().second += "\n" + line;
    }
    return in;
}

std::string date_text(const ZQDate& d)
{
    if (d.is_end_of_time())
        return "end of time";
    if (!d.is_valid())
        return "unset";
    return d.utc_text();
}

ZQDate read_date(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3)
        return ZQDate();
    return ZQDate(y, mo - 1, d - 1, h, mi, s, 0, 0);
}

// The failure's first detail (what went wrong, where the user message of
// a serious error says only "Internal program error."), or "ok".
std::string outcome(int status)
{
    if (!error_is_failure(status))
        return "ok";
    return "failed (" + std::to_string(status) + "): " + ZQError::instance()->detail_text(0);
}

// Work days Monday to Friday, Monday to Thursday on the calendar "Short", none on "Never".
class Owner : public ZQRepeatConfig
{
public:
    explicit Owner(int caps) : m_caps(caps) {}
    bool is_work_day(const ZQDateDetails& d, const std::string& calendar) const override
    {
        if (calendar == "Never")
            return false;
        if (calendar == "Short")
            return d.m_dayWeek >= 1 && d.m_dayWeek <= 4;
        return d.m_dayWeek >= 1 && d.m_dayWeek <= 5;
    }
    bool offers_work_days() const override { return true; }
    ZQIdString calendar_names() const override
    {
        ZQIdString names;
        names.add(ZQId(0), "Office");
        names.add(ZQId(1), "Short");
        names.add(ZQId(2), "Never");
        return names;
    }
    int capabilities() const override { return m_caps; }

private:
    int m_caps;
};

// rule:, optional caps: (what the owner allows), from:, count:.
std::string run_repeat(const Input& in)
{
    std::ostringstream out;
    Owner owner(std::stoi(in.value("caps", "0")));
    ZQDateRepeat rule;
    // An empty rule always prepares.
    (void)rule.set_config(&owner);
    const std::string text = in.value("rule");
    out << "rule: " << text << "\n";
    ZQError::instance()->clear();
    const int status = rule.parse(text);
    out << "parse: " << outcome(status) << "\n";
    if (error_is_failure(status))
        return out.str();
    out << "text: " << rule.to_text() << "\n";
    out << "describe: " << rule.describe(&owner) << "\n";
    out << "range: " << rule.describe_range(true) << "\n";
    ZQDate d = read_date(in.value("from", "2025-01-15 00:00:00"));
    const int count = std::stoi(in.value("count", "6"));
    for (int i = 0; i < count && d.is_valid() && !d.is_end_of_time(); ++i) {
        d = rule.next_occurrence(d, &owner);
        out << "next: " << date_text(d) << "\n";
    }
    return out.str();
}

// expression:, then one or more base: lines.
std::string run_dateexp(const Input& in)
{
    std::ostringstream out;
    Owner owner(0);
    const std::string text = in.value("expression");
    ZQError::instance()->clear();
    const ZQDateExp e = ZQDateExp::parse(text);
    out << "expression: " << text << "\n";
    out << "terms: " << e.size() << "\n";
    out << "text: " << e.to_text() << "\n";
    std::vector<std::string> bases = in.values("base");
    if (bases.empty())
        bases.push_back("2025-01-15 10:20:30");
    for (const std::string& b : bases) {
        ZQError::instance()->clear();
        out << "from " << b << ": " << date_text(e.evaluate(read_date(b), &owner)) << "\n";
    }
    return out.str();
}

// The whole input is one object spec's definition, as a user writes it.
std::string run_spec(const Input& in)
{
    std::ostringstream out;
    ZQObjectSpec spec("Golden_Spec");
    spec.set_definition_text(in.whole);
    ZQError::instance()->clear();
    int line = -2;
    const int status = spec.parse_definition(&line);
    out << "parse: " << outcome(status) << "\n";
    out << "line: " << line << "\n";
    spec.dump(out, 0);
    return out.str();
}

// The whole input is the query's text.
std::string run_query(const Input& in)
{
    std::ostringstream out;
    ZQQuery q;
    q.set_name("Q");
    q.set_text(in.whole);
    ZQError::instance()->clear();
    int line = -2;
    const int status = q.compile(false, &line);
    out << "compile: " << outcome(status) << "\n";
    out << "line: " << line << "\n";
    q.dump(out, 0);
    return out.str();
}

// depth:, an optional resource: (a user name), then the tree: one entry a line, "." per level, its kind letter,
// a blank and its title; "|" then its duration in hours, "|" its due date.
std::string run_csv(const Input& in)
{
    std::ostringstream out;
    PlannerTestZuvor planner;
    std::vector<ZuvorEntry*> levels;
    ZQIdList tops;
    std::istringstream lines(in.value("tree"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        size_t depth = 0;
        while (depth < line.size() && line[depth] == '.')
            ++depth;
        std::vector<std::string> parts;
        std::istringstream fields(line.substr(depth + 2));
        std::string part;
        while (std::getline(fields, part, '|'))
            parts.push_back(part);
        ZuvorEntry* parent = depth > 0 && depth <= levels.size() ? levels[depth - 1] : nullptr;
        ZuvorEntry* e = planner.entry_of_kind(parts.empty() ? "" : parts[0], line[depth], parent);
        if (!e)
            return "could not add " + line + "\n";
        if (parts.size() > 1 && !parts[1].empty())
            e->get_due().set_duration(ZQDuration(static_cast<std::int64_t>(std::stod(parts[1]) * 3600)));
        if (parts.size() > 2 && !parts[2].empty())
            e->get_due().set_due(read_date(parts[2]));
        levels.resize(depth);
        levels.push_back(e);
        if (depth == 0)
            tops.add_id(e->id());
    }
    // The columns show what the passes and the plan work out.
    if (!in.value("resource").empty() && !planner.resource(in.value("resource")))
        return "could not add the resource\n";
    ZQError::instance()->clear();
    out << "recalculate: " << outcome(planner.zuvor.recalculate_now()) << "\n";
    out << "refresh: " << outcome(planner.zuvor.refresh_entries(true)) << "\n";
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/tree.csv";
    ZQError::instance()->clear();
    const int status = export_tree_csv(planner.zuvor, tops, path, std::stoi(in.value("depth", "0")));
    out << "export: " << outcome(status) << "\n";
    out << test_read_file(QString::fromStdString(path)).toStdString();
    return out.str();
}

const std::map<std::string, std::function<std::string(const Input&)>> kLanguages = {
    {"repeat", run_repeat}, {"dateexp", run_dateexp}, {"spec", run_spec},
    {"query", run_query},   {"csv", run_csv},
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 || !kLanguages.count(argv[1])) {
        std::fprintf(stderr, "usage: zq_golden <repeat|dateexp|spec|query|csv> <case.in> <case.out>\n");
        return 2;
    }
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("golden")) {
        std::fprintf(stderr, "zq_golden: no test home\n");
        return 2;
    }
    ZQTestClock clock(kNowSeconds);
    // The reports go to the output, not to the error stream.
    ZQErrorCapture capture;
    QFile input(argv[2]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zq_golden: cannot read %s\n", argv[2]);
        return 2;
    }
    const std::string text = kLanguages.at(argv[1])(read_input(input.readAll().toStdString()));
    const QString refPath = QString::fromLocal8Bit(argv[3]);
    if (qgetenv("ZQ_UPDATE_GOLDEN") == "1") {
        QFile ref(refPath);
        if (!ref.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            ref.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
            std::fprintf(stderr, "zq_golden: cannot write %s\n", argv[3]);
            return 2;
        }
        return 0;
    }
    QFile ref(refPath);
    if (!ref.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s is missing; run scripts/golden-update to write it.\n", argv[3]);
        return 1;
    }
    const QByteArray expected = ref.readAll();
    const QByteArray actual(text.data(), static_cast<int>(text.size()));
    QFile got(refPath + ".actual");
    if (expected == actual) {
        got.remove();
        return 0;
    }
    if (got.open(QIODevice::WriteOnly | QIODevice::Truncate))
        got.write(actual);
    std::fprintf(stderr,
                 "The text differs from %s (this run's text is in %s.actual). When the change is intended, "
                 "run scripts/golden-update and review the diff of the reference.\n",
                 argv[3], argv[3]);
    return 1;
}
