#pragma once
// A note of the database, kept in its container "NO": a short text that can
// be made active, so that the next object added takes it.
#include "LibDatabase/db/ZQDBObject.h"

#include <string>

namespace ZQTarvel {

class ZQDBNote : public ZQDBObject
{
public:
    // m_active: 2 inactive, 1 active and kept after use, 0 active and deleted after use.
    static const int Inactive = 2;
    static const int ActiveKeep = 1;
    static const int ActiveDelete = 0;

    ZQDBNote();
    ZQDBNote(const ZQDBNote& other);
    ~ZQDBNote() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Only the text is stored: a note read back is inactive and for any kind.
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool uses_specs() const override { return false; }

    const std::string& text() const { return m_text; }
    void set_text(const std::string& text);
    int active() const { return m_active; }
    // Not a change of the stored note: nothing is marked.
    void set_active(int active) { m_active = active; }
    // The kind letter (as a character code) of the objects that may take the note; -1 any.
    int type() const { return m_type; }
    void set_type(int type);

private:
    std::string m_text;
    int m_active = Inactive;
    int m_type = -1;
};

} // namespace ZQTarvel
