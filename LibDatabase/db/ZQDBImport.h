#pragma once
// One import of another data file (or of the complete text of one) into a
// database: the other file is read into a scratch database; its specs are
// matched by name where all are the same, or else added under free names;
// its objects are renumbered to free ids here (one map applied at once, so
// that no replacement catches the result of another) and moved over.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;
class ZQObjectSpec;

class ZQDBImport
{
public:
    explicit ZQDBImport(ZQDatabase& db);
    ~ZQDBImport();
    ZQDBImport(const ZQDBImport&) = delete;
    ZQDBImport& operator=(const ZQDBImport&) = delete;

    [[nodiscard]] int run(const std::string& path, const std::string* text);

private:
    [[nodiscard]] int read_other(const std::string& path, const std::string* text);
    [[nodiscard]] int match_specs();
    // Their specs under names free here, then resolved; their "TopLevel" joins ours.
    [[nodiscard]] int add_specs(const std::vector<ZQObjectSpec*>& theirSpecs);
    // Which objects move and the ids they take; what names their records names nothing.
    void plan_ids();
    [[nodiscard]] int apply_id_map(const std::string& path);
    [[nodiscard]] int move_objects();

    ZQDatabase& m_db;
    std::unique_ptr<ZQDatabase> m_other;
    // From the other file's ids to ids here.
    std::map<int, int> m_idMap;
    std::vector<ZQDBObject*> m_moving;
    std::vector<int> m_newIds;
};

} // namespace ZQTarvel
