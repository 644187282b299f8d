#pragma once
// One record of the transaction journal: its number, its state (0 done,
// 1 undone, 2 discarded) and the operation name that undo and redo show.
#include "LibObject/object/ZQObject.h"

#include <string>

namespace ZQTarvel {

class ZQDBTransaction : public ZQObject
{
public:
    ZQDBTransaction(int id = -1, const std::string& operation = std::string());
    ZQDBTransaction(const ZQDBTransaction& other);
    ZQDBTransaction& operator=(const ZQDBTransaction& other);
    ~ZQDBTransaction() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    enum State { Done = 0, Undone = 1, Discarded = 2 };

    int id() const { return m_id; }
    int status() const { return m_status; }
    void set_status(int status) { m_status = status; }
    const std::string& operation() const { return m_operation; }
    // Takes the id, state and name of another record of the same transaction.
    void take_record(const ZQDBTransaction& other);
    // The id, a colon and the operation name.
    std::string label() const;

private:
    int m_id;
    int m_status = 0;
    std::string m_operation;
};

} // namespace ZQTarvel
